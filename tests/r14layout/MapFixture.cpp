/*
 * Builds the input rows of a report, works out which total lines they must lead to, and reads the
 * generated PDF back as text lines so that both can be compared. One row list feeds both sides:
 * reportTable turns it into the table the report reads, and expectedFooters adds it up
 * independently. On the way back, render generates the PDF and groups its words into lines, from
 * which printedFooters picks the totals. Weights are added as whole grams and become kilograms
 * only in tables and texts, so the expected sums are exact.
 */
#include "MapFixture.h"

#include "reporting/Exporters.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace karvo::r14::test {

using reporting::MemoryTable;
using reporting::test::PdfText;
using reporting::test::PdfWord;

// Rows depend only on the blocks, so each run gives the same data. The sequence starts at 1 and
// continues across blocks. Row 1 weighs 40000 + 7919 = 47919 g; for row 12, 95028 % 90000 = 5028
// gives 45028 g; row 37 gets -1500 g. A block with zero rows adds nothing.
std::vector<MapRow> makeRows(const std::vector<Block> &blocks)
{
    std::vector<MapRow> rows;
    qlonglong sequencia = 1;
    for (const Block &b : blocks)
        for (int i = 0; i < b.rows; ++i, ++sequencia) {
            // Quarter weights of 40 to 130 kg, with one light negative correction now and then.
            const qlonglong grams = sequencia % 37 == 0 ? -1500 : 40000 + (sequencia * 7919) % 90000;
            // Every eleventh row carries a long list of destinations, so short and long texts are
            // mixed within a block once it has eleven rows or more.
            const QString status =
                sequencia % 11 == 0
                    ? QStringLiteral("UE, CHILE, HILTON, CHINA, RUSSIA, ARABIA SAUDITA, EGITO, IRA, ISRAEL, HONG KONG")
                    : QStringLiteral("UE");
            rows.push_back(
                MapRow{b, sequencia, QStringLiteral("BR%1").arg(sequencia, 9, 10, QLatin1Char('0')), grams, status});
        }
    return rows;
}

// The values in addRow are matched to these names by position alone, so a column added, removed or
// moved here needs the same change in the row below.
std::unique_ptr<MemoryTable> reportTable(const std::vector<MapRow> &rows)
{
    auto t = std::make_unique<MemoryTable>(QStringList{"NUMERO_PEDIDO",
                                                       "SEQUENCIAL_PEDIDO",
                                                       "NOTA_SAIDA",
                                                       "GRUPO",
                                                       "DATA_SAIDA",
                                                       "CODIGO_CLIENTE",
                                                       "CLIENTE",
                                                       "CAMARA",
                                                       "DESCRICAO_CAMARA",
                                                       "CODIGO_CAMARA",
                                                       "CODIGO_PRODUTO",
                                                       "DESCRICAO_PRODUTO",
                                                       "LOTE",
                                                       "SEQUENCIA_ABATE",
                                                       "BANDA",
                                                       "NUMERO_DIA",
                                                       "CLASSE",
                                                       "PESO",
                                                       "ID_LOTE_ENTRADA",
                                                       "HABILITACAO",
                                                       "ID_LINHA_PRODUCAO",
                                                       "USUARIO",
                                                       "SIF",
                                                       "LINHA_PRODUCAO",
                                                       "TOTAL_ABATIDO",
                                                       "P_DATA_ABATE",
                                                       "rastreabilidade",
                                                       "RESULTADO_CLASSIFICACAO",
                                                       "CODIGO_SIF",
                                                       "STATUS",
                                                       "HORARIO_EXPEDICAO",
                                                       "ORDEM"});
    for (const MapRow &r : rows) {
        const Block &b = r.block;
        const QDateTime saida(b.dataSaida, QTime(0, 0));
        // Only some values vary by row; client, chamber and lot are constants. Odd sequences are
        // side A and even ones B, and the loading minute wraps at 60, so row 61 gets 08:01:00
        // again.
        t->addRow({qlonglong(b.pedido),
                   qlonglong(b.pedido * 10),
                   b.notaSaida,
                   b.grupo,
                   saida,
                   101LL,
                   QStringLiteral("101 - FRIGORIFICO CLIENTE LTDA"),
                   3LL,
                   QStringLiteral("3 - CAMARA 3"),
                   30LL,
                   b.produto,
                   QStringLiteral("QUARTO PRODUTO %1").arg(b.produto),
                   7LL,
                   r.sequencia,
                   QString(r.sequencia % 2 ? "A" : "B"),
                   r.sisbov,
                   QStringLiteral("UE"),
                   r.gramas / 1000.0,
                   r.sequencia * 3,
                   QStringLiteral("UE"),
                   1LL,
                   QStringLiteral("KARVO"),
                   QStringLiteral("Serviço de Inspeção Federal - 1234 - PLANTA SUL"),
                   QStringLiteral("(1) LINHA BOVINOS"),
                   0LL,
                   QVariant(),
                   QStringLiteral("1234-%1-ØØ-Ø-Ø").arg(b.dataSaida.toString(QStringLiteral("dd/MM/yyyy"))),
                   QStringLiteral("OK"),
                   1234LL,
                   r.status,
                   QStringLiteral("08:%1:00").arg(r.sequencia % 60, 2, 10, QLatin1Char('0')),
                   r.sequencia});
    }
    return t;
}

// Writes grams as kilograms in Brazilian style, always with three decimals: 47919 becomes "47,919"
// and 1234500 becomes "1.234,500". The printed text must match it character for character.
QString weightText(qlonglong grams)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br.toString(double(grams) / 1000.0, 'f', 3);
}

// Walks the rows once and compares each with the one before, so they must arrive in print order. A
// group that comes back later counts as a new group with its own footer.
QList<FooterLine> expectedFooters(const std::vector<MapRow> &rows, bool invoiceFooters, bool weights)
{
    // Group keys, outermost first: quarter type, date, order, invoice, product.
    auto key = [](const MapRow &r, int level) -> QString {
        const Block &b = r.block;
        switch (level) {
        case 0: return b.grupo;
        case 1: return b.dataSaida.toString(Qt::ISODate);
        case 2: return QString::number(b.pedido);
        case 3: return b.notaSaida;
        default: return QString::number(b.produto);
        }
    };
    // The empty name marks the order level: a new order closes the groups inside it but prints no
    // total of its own.
    static const QStringList names{"Família", "Data", QString(), "NF", "Produto"};
    QList<FooterLine> out;
    std::vector<qlonglong> pieces(5, 0), grams(5, 0);
    qlonglong allPieces = 0, allGrams = 0;
    // Closes the innermost group first, as the footers are printed, and works outwards to the
    // given level.
    auto close = [&](int from) {
        for (int level = 4; level >= from; --level) {
            const bool prints = !names[level].isEmpty() && (level != 3 || invoiceFooters);
            if (prints)
                out << FooterLine{names[level], pieces[level], weights ? weightText(grams[level]) : QString()};
            // The reset happens even for a level that prints nothing; otherwise its counts would
            // run on into the next group.
            pieces[level] = grams[level] = 0;
        }
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            // Finds the outermost level that changed; 5 means none did. If only the date differs,
            // level is 1 and close(1) ends product, invoice, order and date, while the quarter
            // type keeps adding up.
            int level = 5;
            for (int l = 0; l < 5 && level == 5; ++l)
                if (key(rows[i], l) != key(rows[i - 1], l))
                    level = l;
            if (level < 5)
                close(level);
        }
        for (int l = 0; l < 5; ++l) {
            ++pieces[l];
            grams[l] += rows[i].gramas;
        }
        ++allPieces;
        allGrams += rows[i].gramas;
    }
    // The last groups have no following row to close them. With no rows at all, this still yields
    // footers with zero pieces, followed by a zero "Geral".
    close(0);
    out << FooterLine{QStringLiteral("Geral"), allPieces, weights ? weightText(allGrams) : QString()};
    return out;
}

std::unique_ptr<MemoryTable> legendTable(const std::vector<LegendRow> &rows)
{
    auto t = std::make_unique<MemoryTable>(
        QStringList{"QUANTIDADE_TRASEIRO", "QUANTIDADE_DIANTEIRO", "QUANTIDADE_PA", "PESO_TRASEIRO", "PESO_DIANTEIRO",
                    "PESO_PA", "QUANTIDADE_CLASSIFICACAO", "PESO_CLASSIFICACAO", "CLASSIFICACAO_RASTREABILIDADE",
                    "DESCRICAO_DESTINO", "RESULTADO_CLASSIFICACAO"});
    // The classification totals are added here from the three parts, so they can't disagree with
    // them. The short code is the first word of the destination: "UE - UNIAO EUROPEIA" gives "UE".
    for (const LegendRow &r : rows)
        t->addRow({r.traseiro, r.dianteiro, r.pa, r.gTraseiro / 1000.0, r.gDianteiro / 1000.0, r.gPa / 1000.0,
                   r.traseiro + r.dianteiro + r.pa, (r.gTraseiro + r.gDianteiro + r.gPa) / 1000.0,
                   r.destino.section(u' ', 0, 0), r.destino, r.resultado});
    return t;
}

QString PdfLine::text() const
{
    QStringList parts;
    for (const PdfWord &w : words)
        parts << w.text;
    return parts.join(u' ');
}

QList<PdfLine> linesOf(const PdfText &pdf)
{
    QList<PdfWord> words = pdf.words;
    // Words of one printed line can differ slightly in height, so this puts them in page and
    // height order only; their order from left to right is settled after grouping.
    std::stable_sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
        return a.page != b.page ? a.page < b.page : a.top < b.top;
    });
    QList<PdfLine> lines;
    for (const PdfWord &w : words) {
        // The height is measured against the first word of the line, not the previous word, so
        // small steps can't chain lines together: with tops 100.0, 100.4 and 100.7, the third word
        // starts a new line.
        if (lines.isEmpty() || lines.last().page != w.page || w.top - lines.last().top > 0.6)
            lines << PdfLine{w.page, w.top, {}};
        lines.last().words << w;
    }
    for (PdfLine &l : lines)
        std::sort(l.words.begin(), l.words.end(), [](const PdfWord &a, const PdfWord &b) { return a.left < b.left; });
    return lines;
}

QList<FooterLine> printedFooters(const QList<PdfLine> &lines)
{
    // Anchored at both ends, so a total that shares its line with other text isn't counted. "Total
    // Data 12 Peças 512,300 kg" gives Data, 12 and "512,300"; without a weight the third capture
    // is empty, which equals the empty text from expectedFooters.
    static const QRegularExpression footer(
        QStringLiteral("^Total (Produto|NF|Data|Família|Geral) (-?\\d+) Peças(?: (\\S+) kg)?$"));
    QList<FooterLine> out;
    for (const PdfLine &l : lines) {
        const auto m = footer.match(l.text());
        if (m.hasMatch())
            out << FooterLine{m.captured(1), m.captured(2).toLongLong(), m.captured(3)};
    }
    return out;
}

// A part with no pieces also has no weight. The weights go down to single grams, such as 49999, so
// a total rounded too early would differ.
std::vector<LegendRow> legendRows()
{
    return {{"UE - UNIAO EUROPEIA", "1", 10, 0, 2, 812345, 0, 95000},
            {"CH - CHILE", "2", 3, 4, 0, 250500, 1201750, 0},
            {"MI - MERCADO INTERNO", "3", 0, 7, 1, 0, 700250, 49999}};
}

Rendered render(reporting::Report &report, const QString &keepName)
{
    Rendered r;
    r.pdf = reporting::test::generateAndRead(report, &r.doc);
    r.lines = linesOf(r.pdf);
    const QString keep = qEnvironmentVariable("KARVO_KEEP_PDF");
    // A copy is kept only if the KARVO_KEEP_PDF folder is set and the caller gave a name. Two
    // calls with the same name write to the same file.
    if (!keep.isEmpty() && !keepName.isEmpty()) {
        QDir().mkpath(keep);
        reporting::exportPdf(*r.doc, QDir(keep).filePath(keepName + QStringLiteral(".pdf")));
    }
    return r;
}

QList<PdfWord> wordsOn(const PdfText &pdf, int page, const QString &text)
{
    QList<PdfWord> out;
    for (const PdfWord &w : pdf.find(text))
        if (w.page == page)
            out << w;
    return out;
}

// Returns the first match in reading order, so a start shared by several lines finds the topmost
// one. -1 means there is no such line, and callers must rule that out before comparing positions.
double lineTop(const QList<PdfLine> &lines, int page, const QString &start)
{
    for (const PdfLine &l : lines)
        if (l.page == page && l.text().startsWith(start))
            return l.top;
    return -1;
}

} // namespace karvo::r14::test
