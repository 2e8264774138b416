#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace karvo::reporting {

class RowSource;
class Report;
class Band;

// A fault in a layout: malformed file, unknown item, bad value. The message
// names the place (file line/column or item path).
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    // Size and style first: fonts are looked up for every printed text, and
    // most candidates differ in those before their family is compared.
    bool operator==(const FontSpec &o) const
    {
        return pointSize == o.pointSize && bold == o.bold && italic == o.italic && family == o.family;
    }
};

enum class ItemKind { Label, DataText, Memo, Calc, SystemVariable, Rectangle, Line, Image, Region, SubReport };
enum class HAlign { Left, Center, Right };
enum class WrapMode { Words, Anywhere };
enum class CalcKind { Count, Sum };
enum class SystemVariableKind { PageNumber, PageNofM, DateTime };
enum class LineSide { Top, Bottom, Left, Right };

// One printable element of a band. All lengths are millimetres from the
// band's top-left corner, also for the children of a region.
class Item {
public:
    Item(ItemKind kind, QString name) : kind_(kind), name_(std::move(name)) {}
    Item(const Item &other);
    Item &operator=(const Item &) = delete;

    ItemKind kind() const { return kind_; }
    const QString &name() const { return name_; }

    double left() const { return left_; }
    double top() const { return top_; }
    double width() const { return width_; }
    double height() const { return height_; }
    // Moving a region moves the items it holds with it.
    void setLeft(double mm);
    void setTop(double mm);
    void setWidth(double mm) { width_ = mm; }
    void setHeight(double mm) { height_ = mm; }
    void setGeometry(double left, double top, double width, double height);

    bool visible = true;

    // Text items (label, data text, memo, calculation, system variable).
    QString text;          // label caption, memo text, page-number caption pattern
    QString field;         // data text, calculation
    QString displayFormat; // "#,0.000;-#,0.000", "0", "dd/mm/yyyy hh:mm"
    FontSpec font;
    QColor color = Qt::black;
    QColor background; // invalid = transparent
    HAlign align = HAlign::Left;
    bool autoSize = false; // width follows the text; right-aligned items grow to the left
    bool blankWhenZero = false;
    bool stretch = false; // memo: grows downwards with its lines; region: grows with its items
    WrapMode wrap = WrapMode::Words;
    bool stretchWithParent = false; // height follows the band's (or region's) final height

    CalcKind calc = CalcKind::Sum;
    QString resetGroup; // empty: never reset
    SystemVariableKind systemVariable = SystemVariableKind::PageNofM;

    // Shapes.
    QColor outline = Qt::black; // invalid = no outline
    QColor fill;                // invalid = no fill
    double penWidth = 0.75;     // points; for lines, the thickness
    LineSide side = LineSide::Top;

    QImage image;

    // Region: the items it holds; relativeTo names a sub-report of the same
    // band below which the region moves as the sub-report grows.
    std::vector<std::unique_ptr<Item>> children;
    QString relativeTo;

    // Sub-report: its child report, which prints over its own row source.
    std::unique_ptr<Report> child;
    bool keepTogether = false;

    Item *addChild(std::unique_ptr<Item> item);

private:
    ItemKind kind_;
    QString name_;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

enum class BandKind { Title, PageHeader, GroupHeader, GroupFooter, Detail, Summary, PageFooter };

class Band {
public:
    Band(BandKind kind, QString name) : kind_(kind), name_(std::move(name)) {}
    Band(const Band &other);
    Band &operator=(const Band &) = delete;

    BandKind kind() const { return kind_; }
    const QString &name() const { return name_; }

    double height = 0; // mm
    bool visible = true;
    bool stretch = false;
    std::vector<std::unique_ptr<Item>> items;

    Item *addItem(std::unique_ptr<Item> item);

private:
    BandKind kind_;
    QString name_;
};

class Group {
public:
    Group(QString name, QString field, QString headerName, QString footerName);
    Group(const Group &other);
    Group &operator=(const Group &) = delete;

    const QString &name() const { return name_; }
    QString field;
    bool keepTogether = false;
    bool newPage = false;
    bool reprintHeader = false;
    // Empty: the group makes no level of the document's outline. Otherwise
    // each start of the group is an entry named by this text (fields in
    // braces, see OutlineTitle), pointing where the group starts.
    QString outline;
    bool outlineEnabled = true; // code may drop the level for a run and keep its text
    Band header;
    Band footer;

private:
    QString name_;
};

struct PageSetup {
    double paperWidth = 210; // mm
    double paperHeight = 297;
    bool landscape = false;
    double marginLeft = 6.35, marginTop = 6.35, marginRight = 6.35, marginBottom = 6.35;
    QString printerName = QStringLiteral("Default");
    QString paperBin = QStringLiteral("Default");
    QString documentName = QStringLiteral("Report");

    double pageWidth() const { return landscape ? paperHeight : paperWidth; }
    double pageHeight() const { return landscape ? paperWidth : paperHeight; }
    double printableWidth() const { return pageWidth() - marginLeft - marginRight; }
    double printableHeight() const { return pageHeight() - marginTop - marginBottom; }
};

// What files saved from a report say of it: the PDF's title and subject,
// and the name (without suffix) offered when one is saved.
struct DocumentInfo {
    QString title;
    QString subject;
    QString fileName;
};

// A banded report: page set-up, bands, groups (outermost first) and the
// events code hooks by name. Child reports of sub-reports are Reports too.
class Report {
public:
    using ReportHandler = std::function<void(Report &)>;
    using BandHandler = std::function<void(Band &)>;

    explicit Report(QString name = {});
    Report(const Report &other); // copies layout, not row source nor handlers
    Report &operator=(const Report &) = delete;
    ~Report();

    const QString &name() const { return name_; }
    PageSetup page;
    DocumentInfo info;
    QLocale locale{QLocale::Portuguese, QLocale::Brazil};

    std::unique_ptr<Band> title, pageHeader, detail, summary, pageFooter;
    std::vector<std::unique_ptr<Group>> groups;

    void setRowSource(RowSource *rows) { rows_ = rows; }
    RowSource *rowSource() const { return rows_; }

    // Look-ups by name over the whole layout, sub-reports included.
    Item *findItem(const QString &name) const;
    Band *findBand(const QString &name) const;
    Group *findGroup(const QString &name) const;
    Item &item(const QString &name) const; // throws LayoutError when absent
    Band &band(const QString &name) const;
    Group &group(const QString &name) const;

    // Events: before generation starts, and before each printing of a band.
    void onBeforeReport(ReportHandler handler) { beforeReport_.push_back(std::move(handler)); }
    void onBeforePrint(const QString &bandName, BandHandler handler);
    void fireBeforeReport();
    void fireBeforePrint(Band &band);
    bool hasBandHandlers() const { return !beforePrint_.isEmpty(); }

    // Every band in print order, group bands included (for tools and tests).
    std::vector<Band *> allBands() const;

private:
    QString name_;
    RowSource *rows_ = nullptr;
    std::vector<ReportHandler> beforeReport_;
    QHash<QString, std::vector<BandHandler>> beforePrint_;
};

} // namespace karvo::reporting
