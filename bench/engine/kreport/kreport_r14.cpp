// The shipping-map-shaped benchmark report drawn with KReport, for comparison.
//
// Reads the layout the engine benchmark uses (r14-shape.json) and turns it
// into a KReport document: page header and footer, the five nested groups
// with their headers and footers, the detail line and the grand total. Reads
// the rows the engine benchmark wrote (tab-separated, header line first),
// renders them with KReport's pre-renderer and writes the PDF through its
// print renderer (QPrinter, PDF output). Prints the processor time (and wall
// time) of generation and PDF writing, pages and peak memory; reading the rows
// and building the KReport document are not timed.
//
// What KReport has no counterpart for, and how it is drawn here:
// - counts and weight sums per group: KReport 3 has no aggregate items (the
//   host application supplies them), so the data source offers running
//   counts and sums per group as extra columns, computed when it is opened
//   (inside the timed part); a group footer is rendered on the group's last
//   row, so the running figure there is the total of a group that ends;
// - formatted numbers: the data source formats the weight (pt-BR, three
//   decimals), as the field items print values as they come;
// - the destination memo is a field that grows with its text, wrapped at
//   word boundaries (not at any character); KReport's own text item was
//   tried and printed most rows a word to a line; the row's boxes do not
//   stretch with the memo;
// - nested groups: at each change of any group KReport prints the footers
//   and then the headers of all groups, not only of those that changed, so
//   its document has several times the pages of the others;
// - for the same reason a page break after the shipping date's footer would
//   start a page at every change of product: there is none; neither is the
//   quarter type kept with its first rows nor the invoice header repeated on
//   a new page.
//
// Usage: kreport_r14 layout.json rows.tsv out.pdf

#include "ProcessFigures.h"

#include <KReportDataSource>
#include <KReportPreRenderer>
#include <KReportRenderObjects>
#include <KReportRendererBase>

#include <QApplication>
#include <QDateTime>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTextStream>
#include <QVector>

#include <cstdio>
#include <ctime>
#include <memory>

using namespace karvo::bench;

namespace {

const QString kFont = QStringLiteral("Liberation Sans");

QString pt(double mm) { return QString::number(mm * 72.0 / 25.4, 'f', 3) + QStringLiteral("pt"); }

// The rows with, after their own columns, the running count and weight sum
// of each group ("count:<group>", "sum:<group>"; an empty group name is the
// whole report) and the formatted weight ("PESO|fmt").
class TsvSource : public KReportDataSource {
public:
    TsvSource(QStringList columns, QVector<QStringList> rows, QVector<QString> groupFields, QStringList groupNames)
        : m_columns(std::move(columns)), m_rows(std::move(rows)), m_groupFields(std::move(groupFields)),
          m_groupNames(std::move(groupNames))
    {
        for (int i = 0; i < m_columns.size(); ++i)
            m_index.insert(m_columns[i], i);
        m_weight = m_index.value(QStringLiteral("PESO"), -1);
        const int base = m_columns.size();
        for (int g = 0; g <= m_groupNames.size(); ++g) {
            const QString name = g < m_groupNames.size() ? m_groupNames[g] : QString();
            m_index.insert(QStringLiteral("count:") + name, base + 2 * g);
            m_index.insert(QStringLiteral("sum:") + name, base + 2 * g + 1);
        }
        m_formattedWeight = base + 2 * (m_groupNames.size() + 1);
        m_index.insert(QStringLiteral("PESO|fmt"), m_formattedWeight);
    }

    bool open() override
    {
        // Running figures per group level, the last level being the report.
        const int levels = m_groupNames.size() + 1;
        m_counts.assign(size_t(m_rows.size()) * levels, 0);
        m_sums.assign(size_t(m_rows.size()) * levels, 0.0);
        QVector<int> keys;
        for (const QString &f : m_groupFields)
            keys << m_index.value(f, -1);
        for (int r = 0; r < m_rows.size(); ++r) {
            int changed = r == 0 ? 0 : int(keys.size());
            for (int k = 0; r > 0 && k < keys.size(); ++k)
                if (m_rows[r].value(keys[k]) != m_rows[r - 1].value(keys[k])) {
                    changed = k;
                    break;
                }
            const double w = m_rows[r].value(m_weight).toDouble();
            for (int g = 0; g < levels; ++g) {
                const size_t at = size_t(r) * levels + g;
                const bool restart = r == 0 || (g < keys.size() && g >= changed);
                m_counts[at] = restart ? 1 : m_counts[at - levels] + 1;
                m_sums[at] = restart ? w : m_sums[at - levels] + w;
            }
        }
        m_at = 0;
        return true;
    }
    bool close() override { return true; }
    bool moveNext() override
    {
        if (m_at + 1 >= m_rows.size())
            return false;
        ++m_at;
        return true;
    }
    bool movePrevious() override
    {
        if (m_at <= 0)
            return false;
        --m_at;
        return true;
    }
    bool moveFirst() override
    {
        m_at = 0;
        return !m_rows.isEmpty();
    }
    bool moveLast() override
    {
        m_at = m_rows.size() - 1;
        return !m_rows.isEmpty();
    }
    qint64 at() const override { return m_at; }
    qint64 recordCount() const override { return m_rows.size(); }
    int fieldNumber(const QString &field) const override { return m_index.value(field, -1); }
    QStringList fieldNames() const override { return m_columns; }
    QVariant value(int pos) const override
    {
        if (pos < 0 || m_at < 0 || m_at >= m_rows.size())
            return QVariant();
        if (pos < m_columns.size())
            return m_rows[int(m_at)].value(pos);
        if (pos == m_formattedWeight)
            return weight(m_rows[int(m_at)].value(m_weight).toDouble());
        const int levels = m_groupNames.size() + 1;
        const int g = (pos - m_columns.size()) / 2;
        const size_t at = size_t(m_at) * levels + g;
        return (pos - m_columns.size()) % 2 == 0 ? QVariant(QString::number(m_counts[at]))
                                                 : QVariant(weight(m_sums[at]));
    }
    QVariant value(const QString &field) const override { return value(fieldNumber(field)); }
    QStringList dataSourceNames() const override { return {QStringLiteral("rows")}; }

private:
    QString weight(double v) const { return m_locale.toString(v, 'f', 3); }

    QStringList m_columns;
    QVector<QStringList> m_rows;
    QVector<QString> m_groupFields;
    QStringList m_groupNames;
    QHash<QString, int> m_index;
    std::vector<int> m_counts;
    std::vector<double> m_sums;
    int m_weight = -1;
    int m_formattedWeight = -1;
    qint64 m_at = 0;
    QLocale m_locale{QLocale::Portuguese, QLocale::Brazil};
};

// Builds the KReport document from the layout file.
class Translator {
public:
    explicit Translator(QString emitted) : m_emitted(std::move(emitted)) {}

    QDomDocument build(const QJsonObject &report, QVector<QString> *groupFields, QStringList *groupNames)
    {
        QDomElement root = m_doc.createElement(QStringLiteral("kexireport"));
        m_doc.appendChild(root);
        QDomElement content = m_doc.createElement(QStringLiteral("report:content"));
        content.setAttribute(QStringLiteral("xmlns:report"), QStringLiteral("http://kexi-project.org/report/2.0"));
        content.setAttribute(QStringLiteral("xmlns:fo"),
                             QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"));
        content.setAttribute(QStringLiteral("xmlns:svg"),
                             QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"));
        root.appendChild(content);
        const QJsonObject page = report.value(QStringLiteral("page")).toObject();
        QDomElement title = m_doc.createElement(QStringLiteral("report:title"));
        title.appendChild(m_doc.createTextNode(page.value(QStringLiteral("documentName")).toString()));
        content.appendChild(title);
        QDomElement style = m_doc.createElement(QStringLiteral("report:page-style"));
        style.setAttribute(QStringLiteral("report:page-size"), page.value(QStringLiteral("paper")).toString());
        style.setAttribute(QStringLiteral("report:print-orientation"), QStringLiteral("portrait"));
        const QString margin = pt(page.value(QStringLiteral("margins")).toDouble());
        for (const char *side : {"fo:margin-left", "fo:margin-right", "fo:margin-top", "fo:margin-bottom"})
            style.setAttribute(QLatin1String(side), margin);
        style.appendChild(m_doc.createTextNode(QStringLiteral("predefined")));
        content.appendChild(style);

        QDomElement body = m_doc.createElement(QStringLiteral("report:body"));
        content.appendChild(body);
        body.appendChild(
            section(report.value(QStringLiteral("pageHeader")).toObject(), QStringLiteral("header-page-any")));
        body.appendChild(
            section(report.value(QStringLiteral("pageFooter")).toObject(), QStringLiteral("footer-page-any")));
        QDomElement detail = m_doc.createElement(QStringLiteral("report:detail"));
        for (const QJsonValue &gv : report.value(QStringLiteral("groups")).toArray()) {
            const QJsonObject g = gv.toObject();
            QDomElement group = m_doc.createElement(QStringLiteral("report:group"));
            group.setAttribute(QStringLiteral("report:group-column"), g.value(QStringLiteral("field")).toString());
            const QJsonObject header = g.value(QStringLiteral("header")).toObject();
            if (!header.isEmpty() && header.value(QStringLiteral("visible")).toBool(true))
                group.appendChild(section(header, QStringLiteral("group-header")));
            const QJsonObject footer = g.value(QStringLiteral("footer")).toObject();
            if (!footer.isEmpty())
                group.appendChild(section(footer, QStringLiteral("group-footer")));
            detail.appendChild(group);
            groupFields->append(g.value(QStringLiteral("field")).toString());
            groupNames->append(g.value(QStringLiteral("name")).toString());
        }
        detail.appendChild(section(report.value(QStringLiteral("detail")).toObject(), QStringLiteral("detail")));
        body.appendChild(detail);
        body.appendChild(section(report.value(QStringLiteral("summary")).toObject(), QStringLiteral("footer-report")));
        return m_doc;
    }

private:
    QDomElement section(const QJsonObject &band, const QString &type)
    {
        QDomElement s = m_doc.createElement(QStringLiteral("report:section"));
        s.setAttribute(QStringLiteral("report:section-type"), type);
        s.setAttribute(QStringLiteral("svg:height"), pt(band.value(QStringLiteral("height")).toDouble()));
        s.setAttribute(QStringLiteral("fo:background-color"), QStringLiteral("#ffffff"));
        for (const QJsonValue &iv : band.value(QStringLiteral("items")).toArray())
            s.appendChild(item(iv.toObject()));
        return s;
    }

    QDomElement item(const QJsonObject &it)
    {
        const QString type = it.value(QStringLiteral("type")).toString();
        const double left = it.value(QStringLiteral("left")).toDouble(),
                     top = it.value(QStringLiteral("top")).toDouble();
        const double width = it.value(QStringLiteral("width")).toDouble(),
                     height = it.value(QStringLiteral("height")).toDouble();
        if (type == QLatin1String("line")) {
            const QString side = it.value(QStringLiteral("side")).toString();
            double x1 = left, y1 = top, x2 = left + width, y2 = top;
            if (side == QLatin1String("bottom"))
                y1 = y2 = top + height;
            else if (side == QLatin1String("left"))
                x2 = left, y2 = top + height;
            else if (side == QLatin1String("right"))
                x1 = x2 = left + width, y2 = top + height;
            QDomElement e = m_doc.createElement(QStringLiteral("report:line"));
            e.setAttribute(QStringLiteral("report:name"), it.value(QStringLiteral("name")).toString());
            e.setAttribute(QStringLiteral("report:z-index"), ++m_z);
            e.setAttribute(QStringLiteral("svg:x1"), pt(x1));
            e.setAttribute(QStringLiteral("svg:y1"), pt(y1));
            e.setAttribute(QStringLiteral("svg:x2"), pt(x2));
            e.setAttribute(QStringLiteral("svg:y2"), pt(y2));
            e.appendChild(lineStyle(it.value(QStringLiteral("pen")).toDouble(0.75)));
            return e;
        }
        QString tag = QStringLiteral("report:field");
        QString source;
        QString caption;
        bool grow = false;
        if (type == QLatin1String("label") || type == QLatin1String("rectangle")) {
            tag = QStringLiteral("report:label");
            caption = it.value(QStringLiteral("text")).toString();
        } else if (type == QLatin1String("dataText")) {
            source = it.value(QStringLiteral("field")).toString();
            if (it.contains(QStringLiteral("format")))
                source += QStringLiteral("|fmt");
        } else if (type == QLatin1String("memo")) {
            source = it.value(QStringLiteral("field")).toString();
            grow = true;
        } else if (type == QLatin1String("calc")) {
            source = it.value(QStringLiteral("calc")).toString() + QLatin1Char(':')
                     + it.value(QStringLiteral("resetGroup")).toString();
        } else if (type == QLatin1String("systemVariable")) {
            if (it.value(QStringLiteral("variable")).toString() == QLatin1String("pageNofM")) {
                source = QStringLiteral("=\"Página \" + constants.PageNumber() + \" de \" + constants.PageTotal()");
            } else {
                tag = QStringLiteral("report:label");
                caption = m_emitted;
            }
        }
        QDomElement e = m_doc.createElement(tag);
        e.setAttribute(QStringLiteral("report:name"), it.value(QStringLiteral("name")).toString());
        e.setAttribute(QStringLiteral("report:z-index"), ++m_z);
        e.setAttribute(QStringLiteral("svg:x"), pt(left));
        e.setAttribute(QStringLiteral("svg:y"), pt(top));
        e.setAttribute(QStringLiteral("svg:width"), pt(width));
        e.setAttribute(QStringLiteral("svg:height"), pt(height));
        e.setAttribute(QStringLiteral("report:horizontal-align"),
                       it.value(QStringLiteral("align")).toString(QStringLiteral("left")));
        e.setAttribute(QStringLiteral("report:vertical-align"), QStringLiteral("top"));
        if (tag == QLatin1String("report:label"))
            e.setAttribute(QStringLiteral("report:caption"), caption);
        else
            e.setAttribute(QStringLiteral("report:item-data-source"), source);
        if (tag == QLatin1String("report:field")) {
            e.setAttribute(QStringLiteral("report:can-grow"), grow ? 1 : 0);
            e.setAttribute(QStringLiteral("report:word-wrap"), grow ? 1 : 0);
        }

        QDomElement text = m_doc.createElement(QStringLiteral("report:text-style"));
        const QStringList font = it.value(QStringLiteral("font")).toString(QStringLiteral("8")).split(QLatin1Char(' '));
        text.setAttribute(QStringLiteral("fo:font-family"), kFont);
        text.setAttribute(QStringLiteral("fo:font-size"), font.last());
        text.setAttribute(QStringLiteral("fo:font-weight"),
                          font.contains(QStringLiteral("bold")) ? QStringLiteral("bold") : QStringLiteral("normal"));
        if (font.contains(QStringLiteral("italic")))
            text.setAttribute(QStringLiteral("fo:font-style"), QStringLiteral("italic"));
        text.setAttribute(QStringLiteral("fo:foreground-color"), QStringLiteral("#000000"));
        const QJsonValue fill = it.value(QStringLiteral("fill"));
        text.setAttribute(QStringLiteral("fo:background-color"),
                          fill.isString() ? fill.toString() : QStringLiteral("#ffffff"));
        text.setAttribute(QStringLiteral("fo:background-opacity"),
                          fill.isString() ? QStringLiteral("100%") : QStringLiteral("0%"));
        e.appendChild(text);
        const bool outlined = type == QLatin1String("rectangle")
                              && !(it.contains(QStringLiteral("outline"))
                                   && it.value(QStringLiteral("outline")).isNull());
        e.appendChild(lineStyle(outlined ? 0.75 : 0.0));
        return e;
    }

    // KReport's line weights are screen pixels at 96 dots an inch.
    QDomElement lineStyle(double pen)
    {
        QDomElement l = m_doc.createElement(QStringLiteral("report:line-style"));
        l.setAttribute(QStringLiteral("report:line-style"),
                       pen > 0 ? QStringLiteral("solid") : QStringLiteral("nopen"));
        l.setAttribute(QStringLiteral("report:line-weight"), QString::number(pen / 0.75, 'f', 3));
        l.setAttribute(QStringLiteral("report:line-color"), QStringLiteral("#000000"));
        return l;
    }

    QDomDocument m_doc;
    QString m_emitted;
    int m_z = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s layout.json rows.tsv out.pdf\n", argv[0]);
        return 2;
    }
    QFile layoutFile(QString::fromLocal8Bit(argv[1]));
    if (!layoutFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QJsonObject report =
        QJsonDocument::fromJson(layoutFile.readAll()).object().value(QStringLiteral("report")).toObject();
    QFile tsv(QString::fromLocal8Bit(argv[2]));
    if (!tsv.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    QTextStream in(&tsv);
    in.setCodec("UTF-8");
    const QStringList columns = in.readLine().split(QLatin1Char('\t'));
    QVector<QStringList> rows;
    while (!in.atEnd())
        rows.append(in.readLine().split(QLatin1Char('\t')));
    if (rows.isEmpty()) {
        std::fprintf(stderr, "no rows in %s\n", argv[2]);
        return 1;
    }
    const int count = rows.size();

    QVector<QString> groupFields;
    QStringList groupNames;
    Translator translator(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    const QDomDocument design = translator.build(report, &groupFields, &groupNames);
    KReportPreRenderer renderer(design.documentElement().firstChildElement(QStringLiteral("report:content")));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "KReport does not accept the document\n");
        return 1;
    }
    renderer.setDataSource(new TsvSource(columns, std::move(rows), groupFields, groupNames));

    const long baselineKb = statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = cpuSeconds();
    if (!renderer.generateDocument() || !renderer.document()) {
        std::fprintf(stderr, "KReport generated no document\n");
        return 1;
    }
    ORODocument *doc = renderer.document();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(argv[3]));
    QPainter painter;
    KReportRendererContext context;
    context.setPrinter(&printer);
    context.setPainter(&painter);
    KReportRendererFactory factory;
    std::unique_ptr<KReportRendererBase> print(factory.createInstance(QStringLiteral("print")));
    if (!print || !print->render(context, doc)) {
        std::fprintf(stderr, "KReport's print renderer failed\n");
        return 1;
    }
    const double cpu = cpuSeconds() - cpuStart;
    const double aboveKb = double(statusKb("VmHWM:") - baselineKb);
    std::printf(
        "kreport %d rows: cpu %.3f s (wall %.3f s), %d pages, peak %.0f KB above a baseline of %.0f MB (%.3f KB/row)\n",
        count, cpu, wall.nsecsElapsed() / 1e9, doc->pageCount(), aboveKb, baselineKb / 1024.0, aboveKb / count);
    return 0;
}
