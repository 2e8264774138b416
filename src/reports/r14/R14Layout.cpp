/*
 * Fits a loaded shipping-map layout to the choices of a run by looking its items up by name and
 * rewriting their positions, widths, texts and visibility. The column captions' boxes are placed
 * first and act as the master: captions, row boxes, values and footer weights then copy their
 * geometry, so those steps can't be reordered. The legend gets widths only, from a table of its
 * own. The remaining functions put filters, dates, logo, observation and order breakdown into the
 * same report object, which keeps what they set between runs.
 */
#include "reports/r14/R14Layout.h"

#include "reporting/LayoutLoader.h"
#include "reporting/Units.h"

#include <algorithm>
#include <array>

// Qt resources of a static library must be registered by name, outside any namespace.
static void registerLayoutResources() { Q_INIT_RESOURCE(r14layouts); }

namespace karvo::r14 {

using reporting::inchToMm;
using reporting::Item;
using reporting::mmToInch;
using reporting::Report;

namespace {

// Report geometry is worked out in inches, the unit the column constants
// are defined in, and stored in the model's millimetres.
constexpr double kBorderIn = 0.0104;       // overlap of neighbouring boxes
constexpr double kCaptionInsetIn = 0.0313; // caption inside its box, on each side

// What decides whether a column prints: Always needs no choice, the others each follow one flag of
// ColunasEscolhidas.
enum class Toggle { Always, Camara, ConformePara, Horario, Peso };

// One column of the map, as the names of its items in the layout. A column with a single caption
// leaves the second entry of captions null, which readers of the array must skip.
struct Column {
    const char *captionBox;
    std::array<const char *, 2> captions; // the loading-time caption has two lines
    const char *rowBox;
    const char *value;
    double share; // of the printable width, before the hidden columns' shares are spread
    Toggle toggle;
};

// The columns from left to right; this order sets their positions on the page. The shares add up
// to about 0.9965 rather than 1, and neighbouring boxes overlap as well, so the last shown column
// is widened afterwards to close the gap. A share that changes here moves each column to its
// right.
const std::array<Column, 10> &columns()
{
    static const std::array<Column, 10> table{{
        {"ppreclblcamaCamara",
         {"pplblcamaCamara"},
         "pprecdbtcamaCamara",
         "ppdbtcamaCamara",
         0.0675550255,
         Toggle::Camara},
        {"ppreclblcamaLote", {"pplblcamaLote"}, "pprecdbtcamaLote", "ppdbtcamaLote", 0.0423792376, Toggle::Always},
        {"ppreclblcamaSequencial",
         {"pplblcamaSequencial"},
         "pprecdbtcamaSequencial",
         "ppdbtcamaSequencial",
         0.0933830139,
         Toggle::Always},
        {"ppreclblcamaBanda", {"pplblcamaBanda"}, "pprecdbtcamaBanda", "ppdbtcamaBanda", 0.0569633946, Toggle::Always},
        {"ppreclblcamaSisbov",
         {"pplblcamaSisbov"},
         "pprecdbtcamaSisbov",
         "ppdbtcamaSisbov",
         0.1682073186,
         Toggle::Always},
        {"ppreclblcamaPeso", {"pplblcamaPeso"}, "pprecdbtcamaPeso", "ppdbtcamaPeso", 0.0962711940, Toggle::Peso},
        {"ppreclblcamaSif", {"pplblcamaSif"}, "pprecdbtcamaSif", "ppdbtccamaSif", 0.0410568743, Toggle::Always},
        {"ppreclblcamaHorarioExpedicao",
         {"pplblcamaHorario", "pplblcamaExpedicao"},
         "pprecdbtcamaExpedicao",
         "ppdbtcamaExpedicao",
         0.1099342631,
         Toggle::Horario},
        {"ppreclblcamaHabilitacao",
         {"pplblcamaHabilitacao"},
         "pprecdbtcamaHabilitacao",
         "ppdbtcamaHabilitacao",
         0.0953628236,
         Toggle::Always},
        {"ppreclblcamaComformePara",
         {"pplblcamaComformePara"},
         "pprecdbtcamaComformePara",
         "ppdbtcamaComformePara",
         0.2253868549,
         Toggle::ConformePara},
    }};
    return table;
}

// Positions in the table above, counted from 0. They must follow when a column is inserted,
// removed or moved, since the right edge is closed on one of these two.
constexpr int kHabilitacao = 8;
constexpr int kConformePara = 9;

// The order in which hidden columns hand their shares over.
constexpr std::array<Toggle, 4> kOptionalOrder{Toggle::Camara, Toggle::ConformePara, Toggle::Horario, Toggle::Peso};

// The return after the switch is reached only by a value outside the enumeration, which counts as
// shown.
bool shown(Toggle t, const ColunasEscolhidas &c)
{
    switch (t) {
    case Toggle::Always: return true;
    case Toggle::Camara: return c.camara;
    case Toggle::ConformePara: return c.conformePara;
    case Toggle::Horario: return c.horarioExpedicao;
    case Toggle::Peso: return c.pesoExpedicao;
    }
    return true;
}

// Gives the first column with this toggle. Each optional toggle belongs to exactly one column, so
// its share is found without doubt; Always would give just the first of several.
const Column &columnOf(Toggle t)
{
    for (const Column &c : columns())
        if (c.toggle == t)
            return c;
    return columns().front();
}

double leftIn(const Item &i) { return mmToInch(i.left()); }
double widthIn(const Item &i) { return mmToInch(i.width()); }
void setLeftIn(Item &i, double in) { i.setLeft(inchToMm(in)); }
// A switched-off column's inset caption would come out negative: it gets no width.
void setWidthIn(Item &i, double in) { i.setWidth(inchToMm(std::max(0.0, in))); }

// Footer weight sums and their "kg" labels, one pair per group footer.
constexpr std::array<std::pair<const char *, const char *>, 4> kFooterWeights{{
    {"ppcalccamaProdutoPeso", "pplblcamaProdutoPeso"},
    {"ppcalccamaNfPeso", "pplblcamaNfPeso"},
    {"ppcalccamaDataPeso", "pplblcamaDataPeso"},
    {"ppcalccamaFamiliaPeso", "pplblcamaFamiliaPeso"},
}};

// Sets left and width of each caption box. The shares of hidden columns are pooled and split
// equally among the shown ones, not in proportion to their size. With Camara and Peso off, the
// pool is 0.0676 + 0.0963 = 0.1638 over 8 columns, so each gains 0.0205 and the Lote column grows
// from 0.0424 to 0.0629 of the width.
void placeCaptionBoxes(Report &r, const ColunasEscolhidas &choices, double widthW)
{
    double spread = 0;
    int count = int(columns().size());
    for (Toggle t : kOptionalOrder)
        if (!shown(t, choices)) {
            // Count starts at all ten columns and loses one for each hidden one. At most four can
            // be hidden, so the division by it below never meets zero.
            spread += columnOf(t).share;
            --count;
        }
    double left = 0, prevWidth = 0;
    for (std::size_t i = 0; i < columns().size(); ++i) {
        const Column &c = columns()[i];
        if (i > 0)
            left += prevWidth - kBorderIn;
        // A hidden column stays in the walk with width 0 instead of being skipped, so the items
        // that copy its box collapse with it.
        const double width = shown(c.toggle, choices) ? widthW * (c.share + spread / count) : 0;
        Item &box = r.item(QLatin1String(c.captionBox));
        setLeftIn(box, left);
        setWidthIn(box, width);
        prevWidth = width;
    }
    // The last shown column is ComformePara, or Habilitacao, which can't be switched off. Its
    // width is worked out again from its left edge so that it ends one border short of the full
    // width, whatever the shares and overlaps added up to: with 7.5 inches it ends at 7.4896.
    const Column &last = columns()[choices.conformePara ? kConformePara : kHabilitacao];
    Item &lastBox = r.item(QLatin1String(last.captionBox));
    setWidthIn(lastBox, widthW - leftIn(lastBox) - kBorderIn);
}

// Lines up the rest of each column with its caption box, so placeCaptionBoxes must have run.
// Captions sit inset on both sides: a box 1 inch wide gives a caption of 0.9374.
void placeColumnItems(Report &r)
{
    for (const Column &c : columns()) {
        const Item &box = r.item(QLatin1String(c.captionBox));
        for (const char *name : c.captions) {
            // The unused second caption of most columns; without this test a null name would be
            // looked up.
            if (!name)
                continue;
            Item &caption = r.item(QLatin1String(name));
            setLeftIn(caption, leftIn(box) + kCaptionInsetIn);
            setWidthIn(caption, widthIn(box) - 2 * kCaptionInsetIn);
        }
        // The value copies the first caption, already inset by the loop above, so headings and
        // data share the same edges.
        const Item &caption = r.item(QLatin1String(c.captions.front()));
        Item &rowBox = r.item(QLatin1String(c.rowBox));
        // Copied in the model's millimetres, with no trip through inches, so the row's frame
        // matches the heading's exactly.
        rowBox.setLeft(box.left());
        rowBox.setWidth(box.width());
        Item &value = r.item(QLatin1String(c.value));
        value.setLeft(caption.left());
        value.setWidth(caption.width());
    }
}

// Puts each group's weight sum under the Peso column and its "kg" label at the start of the Sif
// column, the next one to the right. Both are read from items that placeColumnItems has already
// moved or sized.
void placeFooterWeights(Report &r, bool pesoShown)
{
    const Item &pesoCaption = r.item(QStringLiteral("pplblcamaPeso"));
    const Item &sifBox = r.item(QStringLiteral("ppreclblcamaSif"));
    for (const auto &[sum, kg] : kFooterWeights) {
        Item &s = r.item(QLatin1String(sum));
        s.setLeft(pesoCaption.left());
        // With Peso off this width is 0, so the sum collapses with its column; the label keeps its
        // own width and has to be hidden instead.
        s.setWidth(pesoCaption.width());
        Item &k = r.item(QLatin1String(kg));
        k.setLeft(sifBox.left());
        k.visible = pesoShown;
    }
    // The grand total is only shown or hidden; its position stays as the layout has it.
    r.item(QStringLiteral("pplblcamaTotalPeso")).visible = pesoShown;
    r.item(QStringLiteral("ppcalccamaTotalPeso")).visible = pesoShown;
}

// The items of one legend cell, from its caption in the title band down to
// its sum in the total band.
struct LegendCell {
    const char *captionBox, *caption, *rowBox, *value, *totalBox, *sum;
};

// One block of the legend: the heading's box and caption, which span the block, and below them a
// pieces cell and a weight cell.
struct QuarterType {
    const char *box, *caption;
    LegendCell pieces, weight;
};

// The names follow the field order of LegendCell and must match the layout letter for letter,
// irregular spellings included; they can't be derived from one another by a pattern.
constexpr std::array<QuarterType, 4> kQuarterTypes{{
    {"pprctLegTraseiro",
     "pplblLegendaTraseiro",
     {"ppreclblcamalegPecaTra", "pplblcamalegPecaTra", "pprecdbtcamalegPecaTra", "ppcdbtcamalegPecaTra",
      "ppreccalccamalegPecaTra", "ppcalccamalegPecaTra"},
     {"ppreclblcamalegTraseiro", "pplblcamalegTraseiro", "pprecdbtcamalegPesoTraseiro", "ppdbtcamalegPesoTraseiro",
      "ppreccalccamalegTraseiro", "ppcalccamalegTraseiro"}},
    {"pprctLegDianteiro",
     "pplblLegendaDianteiro",
     {"ppreclblcamalegPecaDia", "pplblcamalegPecaDia", "pprecdbtcamalegPecaDian", "ppdbtcamalegPecaDian",
      "ppreccalccamalegPecaDia", "ppcalccamalegPecaDia"},
     {"ppreclblcamalegdianteiro", "pplblcamalegDianteiro", "pprecdbtcamalegPesoDianteiro", "ppdbtcamalegPesoDianteiro",
      "ppreccalccamalegDianteiro", "ppdbtcamalegDianteiro"}},
    {"pprctLegPA",
     "pplblLegendaPA",
     {"ppreclblcamalegPecaAgulha", "pplblcamalegPecaAgulha", "pprecdbtcamalegPecaAgulha", "ppdbtcamalegPecaAgulha",
      "ppreccalccamalegPecaAgulha", "ppcalccamalegPecaAgulha"},
     {"ppreclblcamalegAgulha", "pplblcamalegAgulha", "pprecdbtcamalegPesoAgulha", "ppdbtcamalegPesoAgulha",
      "ppreccalccamalegAgulha", "ppcaclcamalegAgulha"}},
    {"pprctLegTotalGeral",
     "pplblLegendaTotalGeral",
     {"ppreclblcamalegPecasTotal", "pplblcamalegPesoTotal", "pprecdbtcamalegPecaTotal", "ppdbtcamalegPecaTotal",
      "ppreccalccamalegPecaTotal", "ppcalccamalegPecaTotal"},
     {"ppreclblcamalegGeral", "pplblcamalegTotal", "pprecdbtcamalegPesoGeral", "ppdbtcamalegPesoTotal",
      "ppreccalccamalegTotal", "ppcalccamalegTotal"}},
}};

constexpr double kLegendPiecesBoxIn = 0.5;
constexpr double kLegendWeightBoxIn = 0.6563;
constexpr double kLegendPiecesCaptionIn = 0.4168;
constexpr double kLegendWeightCaptionIn = 0.6042;

// Changes widths only, giving the three boxes one width and the three texts another, so heading,
// row and total stay aligned. The left edges remain the layout's.
void sizeCell(Report &r, const LegendCell &cell, double boxIn, double captionIn)
{
    for (const char *name : {cell.captionBox, cell.rowBox, cell.totalBox})
        setWidthIn(r.item(QLatin1String(name)), boxIn);
    for (const char *name : {cell.caption, cell.value, cell.sum})
        setWidthIn(r.item(QLatin1String(name)), captionIn);
}

// Delphi's Trim: blanks and control characters at both ends.
QString trimControls(const QString &text)
{
    // Text of blanks alone moves begin up to end, the second loop then stops at once, and the
    // result is empty. A no-break space lies above the blank in code order and is kept.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// Any version other than V6 gets the version 8 layout.
QString caminhoDoLayout(VersaoLayout version)
{
    return version == VersaoLayout::V6 ? QStringLiteral(":/r14/layouts/R14MapeamentoV6.json")
                                       : QStringLiteral(":/r14/layouts/R14MapeamentoV8.json");
}

std::unique_ptr<Report> carregaLayout(VersaoLayout version)
{
    // Must come before the load: the path starts with ":/", and the layout is found there only
    // once the resources are registered.
    registerLayoutResources();
    return reporting::LayoutLoader::loadFile(caminhoDoLayout(version));
}

// Can be repeated with other choices on the same report: positions are worked out from the filter
// frame's width, which this code doesn't change, and not from the previous result.
void AjustaColunasRelatorio(Report &report, const ColunasEscolhidas &choices)
{
    const double widthW = widthIn(report.item(QStringLiteral("ppShapeFiltro")));
    placeCaptionBoxes(report, choices, widthW);

    // The flags are set both ways, so a later run with the column on gets it back. Stretching goes
    // off with the column, leaving a hidden text no say in the row's height.
    Item &conforme = report.item(QStringLiteral("ppdbtcamaComformePara"));
    conforme.visible = choices.conformePara;
    conforme.stretch = choices.conformePara;

    placeColumnItems(report);
    placeFooterWeights(report, choices.pesoExpedicao);
}

// Without weights each weight cell shrinks to nothing and the pieces cell takes the whole width of
// its block's heading. The headings themselves are never resized, so switching weights on and off
// again gives the same widths.
void AjustaColunasLegenda(Report &report, bool pesoExpedicao)
{
    for (const QuarterType &q : kQuarterTypes) {
        const double piecesBox = pesoExpedicao ? kLegendPiecesBoxIn : widthIn(report.item(QLatin1String(q.box)));
        const double piecesCaption = pesoExpedicao ? kLegendPiecesCaptionIn
                                                   : widthIn(report.item(QLatin1String(q.caption)));
        sizeCell(report, q.pieces, piecesBox, piecesCaption);
        sizeCell(report, q.weight, pesoExpedicao ? kLegendWeightBoxIn : 0, pesoExpedicao ? kLegendWeightCaptionIn : 0);
    }
}

// A filter of 0 counts as not set and prints its label's text instead of the number. For the
// family, 0 with the default label prints "<Todas>", while 2 prints "2 - " and the label. The
// habilitacao line prints its label in both cases.
void aplicaFiltrosCabecalho(Report &report, const FiltrosCabecalho &f)
{
    report.item(QStringLiteral("ppLabel3")).visible = f.imprimirDataEmissao;
    report.item(QStringLiteral("ppSystemVariable1")).visible = f.imprimirDataEmissao;
    report.item(QStringLiteral("ppLbProcedencia")).text = f.lblHabilitacao;
    report.item(QStringLiteral("ppLbRomaneio")).text = f.romaneio == 0 ? f.lblRomaneioIni : f.romaneioTexto;
    report.item(QStringLiteral("ppLbPedidoRel")).text = f.pedido == 0 ? f.lblDescricaoPedido : f.pedidoTexto;
    report.item(QStringLiteral("ppLbFamilia")).text = f.familia == 0
                                                          ? f.lblFamilia
                                                          : f.familiaTexto + QStringLiteral(" - ") + f.lblFamilia;
}

// A date filter that is off hides its region. The slaughter texts are cleared as well, while the
// loading text keeps its last value unseen in the hidden region. Slaughter dates are formatted
// here; loading moments arrive as text and are joined as they are.
void aplicaLinhasDatas(Report &report, const LinhasDatas &lines)
{
    const QString shortDate = QStringLiteral("dd/MM/yyyy");
    Item &inicial = report.item(QStringLiteral("ppLabelDataInicial"));
    Item &final = report.item(QStringLiteral("ppLabelDataFinal"));
    inicial.text = lines.abate ? lines.abate->first.toString(shortDate) : QString();
    final.text = lines.abate ? lines.abate->second.toString(shortDate) : QString();
    if (lines.carregamento)
        report.item(QStringLiteral("ppLblCarregaIniFimRel")).text = lines.carregamento->first + QStringLiteral(" a ")
                                                                    + lines.carregamento->second;
    report.item(QStringLiteral("ppRegionDataAbate")).visible = lines.abate.has_value();
    report.item(QStringLiteral("ppRegionDataCarregamento")).visible = lines.carregamento.has_value();
}

void aplicaLogoUmaVez(Report &report, bool &fetched, const std::function<QImage()> &fetchLogo)
{
    Item &image = report.item(QStringLiteral("ppImage1"));
    // A hidden picture costs no fetch and leaves the flag unset, so a later run that shows it
    // still gets the logo.
    if (!image.visible || fetched)
        return;
    // A company without a logo gives an empty picture and the map prints
    // without it; an error of the fetch goes on to the run and is shown,
    // and the next run fetches again.
    image.image = fetchLogo();
    // Set only once the fetch has returned, so an exception leaves it false.
    fetched = true;
}

// Trimming decides only whether the region shows: an observation of blanks and line breaks hides
// it, but any other is printed with its outer blanks intact.
void aplicaObservacao(Report &report, const QString &observacao)
{
    report.item(QStringLiteral("ppRegionObservacao")).visible = !trimControls(observacao).isEmpty();
    report.item(QStringLiteral("ppMemoObservacao")).text = observacao;
}

// Shows or removes the order level of the map: its footer, its outline entry and its header row.
// With the order row gone, the caption row moves to the top of the header.
void aplicaQuebraPorPedido(Report &report, bool quebrarPorPedido)
{
    constexpr double kCaptionRowTopIn = 0.2673;
    report.band(QStringLiteral("ppGroupFooterBand3")).visible = quebrarPorPedido;
    // Without orders the document's outline has no order level either.
    report.group(QStringLiteral("ppGroup1")).outlineEnabled = quebrarPorPedido;
    report.item(QStringLiteral("ppRegion1")).visible = quebrarPorPedido;
    Item &captionRow = report.item(QStringLiteral("ppRegion2"));
    const double top = quebrarPorPedido ? inchToMm(kCaptionRowTopIn) : 0.0;
    // The header's height follows what it shows: it loses what the caption row moves up.
    reporting::Band &header = report.band(QStringLiteral("ppGroupHeaderBand3"));
    // The height changes by the distance the row really moves, so this must read the old top
    // before it is set below. Switching off from 0.2673 inch takes 6.79 mm away, a second run with
    // the same choice takes nothing, and switching on again restores it.
    header.height += top - captionRow.top();
    captionRow.setTop(top);
}

} // namespace karvo::r14
