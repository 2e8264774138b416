/*
 * Builds a Report tree from a JSON layout and throws a LayoutError, naming the source and the
 * place in the layout, when the text does not fit the expected form. loadFile and loadJson both
 * end in load(), which parses the text, checks format and version, and then either lets a Reader
 * build the report or, for a layout that extends another, loads the base first and applies the
 * changes to it. The Reader descends from report to bands and groups, then to items, and a
 * sub-report item leads back into report(). Every step hands down a textual path for messages.
 * During one descent the Reader keeps the names already used and the sub-report depth, so a Reader
 * serves a single layout.
 */
#include "reporting/LayoutLoader.h"

#include "reporting/LayoutReader.h"
#include "reporting/OutlineTitle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>

namespace karvo::reporting {

namespace {
// Layout files are small; a device or an endless file is refused rather
// than read into memory.
constexpr qint64 kMaxLayoutFileBytes = 16 * 1024 * 1024;

// Failure is told through `problem` alone: an empty file also returns empty data but leaves
// `problem` untouched. Callers therefore pass in an empty string and test that, not the data.
QByteArray readLayoutFile(const QString &path, QString &problem)
{
    // Tested before opening, because opening a pipe for reading can wait until someone writes to
    // it. A path that does not exist ends here too, with the same text.
    if (!QFileInfo(path).isFile()) {
        problem = QStringLiteral("not a regular file");
        return {};
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problem = f.errorString();
        return {};
    }
    // Asking for one byte more than the limit tells a file of exactly 16777216 bytes, which is
    // accepted, from a longer one, without ever holding more than that one extra byte.
    QByteArray data = f.read(kMaxLayoutFileBytes + 1);
    if (data.size() > kMaxLayoutFileBytes) {
        problem = QStringLiteral("larger than %1 bytes").arg(kMaxLayoutFileBytes);
        return {};
    }
    return data;
}

// Counts links, not files: layouts at depth 0 to 7 may extend another, and the one at depth 8 must
// be complete, so a chain has at most nine layouts. The limit also ends a circle of layouts that
// extend each other.
constexpr int kMaxExtendsDepth = 8;
} // namespace

namespace layout {

// Being noreturn, it can stand as the last statement of a function that must return a value, as in
// choice().
[[noreturn]] void fail(const QString &source, const QString &path, const QString &what)
{
    // The three texts go into one arg() call so that they are replaced in a single pass; with
    // chained calls a "%2" inside a key or file name would itself be taken for a placeholder.
    throw LayoutError(QStringLiteral("%1: %2: %3").arg(source, path, what).toStdString());
}

// Turns a misspelt key into an error instead of a setting silently ignored. It says nothing about
// keys that are absent; those are left to the code that reads them, so a newly supported key must
// be added to the list as well as read.
void Reader::checkKeys(const QJsonObject &o, const QString &path, std::initializer_list<const char *> allowed) const
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = false;
        for (const char *k : allowed)
            known = known || it.key() == QLatin1String(k);
        if (!known)
            fail(source_, path, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }
}

double Reader::number(const QJsonValue &v, const QString &path) const
{
    if (!v.isDouble())
        fail(source_, path, QStringLiteral("a number is expected"));
    return v.toDouble();
}

bool Reader::boolean(const QJsonValue &v, const QString &path) const
{
    if (!v.isBool())
        fail(source_, path, QStringLiteral("true or false is expected"));
    return v.toBool();
}

// A key that is absent arrives as an undefined value and fails here too. Reading a key without
// asking contains() first is thus how the callers make it required.
QString Reader::string(const QJsonValue &v, const QString &path) const
{
    if (!v.isString())
        fail(source_, path, QStringLiteral("a text is expected"));
    return v.toString();
}

QColor Reader::color(const QJsonValue &v, const QString &path) const
{
    // Null and "none" both give an invalid QColor, the same value item() uses for a region's
    // outline. For a value that is not a text toString() is empty, so a number passes this test
    // and is refused by string() below.
    if (v.isNull() || v.toString() == QLatin1String("none"))
        return {};
    const QColor c = QColor::fromString(string(v, path));
    if (!c.isValid())
        fail(source_, path, QStringLiteral("not a colour: \"%1\"").arg(v.toString()));
    return c;
}

QJsonObject Reader::object(const QJsonValue &v, const QString &path) const
{
    if (!v.isObject())
        fail(source_, path, QStringLiteral("an object is expected"));
    return v.toObject();
}

QJsonArray Reader::array(const QJsonValue &v, const QString &path) const
{
    if (!v.isArray())
        fail(source_, path, QStringLiteral("a list is expected"));
    return v.toArray();
}

// Maps a word to its enum value by exact, case-sensitive comparison. The names gathered on the way
// serve the message: "Left" as an alignment gives "Left" is not one of left, center, right.
template <typename E>
E Reader::choice(const QJsonValue &v, const QString &path,
                 std::initializer_list<std::pair<const char *, E>> options) const
{
    const QString s = string(v, path);
    QStringList names;
    for (const auto &[name, value] : options) {
        if (s == QLatin1String(name))
            return value;
        names << QLatin1String(name);
    }
    fail(source_, path, QStringLiteral("\"%1\" is not one of %2").arg(s, names.join(QLatin1String(", "))));
}

// Names share one set per Reader, whatever they belong to: a band cannot have the name of an item,
// nor can anything inside a sub-report repeat a name of the main report.
void Reader::claim(const QString &name, const QString &path)
{
    if (name.isEmpty())
        fail(source_, path, QStringLiteral("a name is required"));
    if (names_.contains(name))
        fail(source_, path, QStringLiteral("the name \"%1\" is used twice").arg(name));
    names_.insert(name);
}

// Starts from `base` and changes just what the value mentions. With a 10-point regular base, "bold
// 9" gives the same family in bold at 9 points, and the object {"italic": true} keeps the size at
// 10.
FontSpec Reader::font(const QJsonValue &v, const FontSpec &base, const QString &path) const
{
    FontSpec f = base;
    if (v.isString()) {
        // Shorthand: "bold italic 9"
        for (const QString &word : v.toString().split(u' ', Qt::SkipEmptyParts)) {
            // Words apply from left to right, so "bold regular" ends up regular and "regular bold"
            // ends up bold. A size of "0" or "-3" is a number but not a positive one, so it falls
            // through and is reported as an unknown word.
            bool isNumber = false;
            const double size = word.toDouble(&isNumber);
            if (isNumber && size > 0)
                f.pointSize = size;
            else if (word == QLatin1String("bold"))
                f.bold = true;
            else if (word == QLatin1String("italic"))
                f.italic = true;
            else if (word == QLatin1String("regular"))
                f.bold = f.italic = false;
            else
                fail(source_, path, QStringLiteral("unknown font word \"%1\"").arg(word));
        }
        return f;
    }
    const QJsonObject o = object(v, path);
    checkKeys(o, path, {"family", "size", "bold", "italic"});
    if (o.contains(QLatin1String("family")))
        f.family = string(o[QLatin1String("family")], path + QLatin1String("/family"));
    if (o.contains(QLatin1String("size")))
        f.pointSize = number(o[QLatin1String("size")], path + QLatin1String("/size"));
    if (o.contains(QLatin1String("bold")))
        f.bold = boolean(o[QLatin1String("bold")], path + QLatin1String("/bold"));
    if (o.contains(QLatin1String("italic")))
        f.italic = boolean(o[QLatin1String("italic")], path + QLatin1String("/italic"));
    // The shorthand form has returned by now, having taken positive sizes only. This test looks at
    // the resulting size, so it also covers one inherited from `base`.
    if (f.pointSize <= 0)
        fail(source_, path, QStringLiteral("the font size must be positive"));
    return f;
}

// Settings that are absent keep the value `p` came with, so a page object may hold a single key.
void Reader::page(PageSetup &p, const QJsonObject &o, const QString &path) const
{
    checkKeys(o, path, {"paper", "orientation", "margins", "printer", "bin", "documentName"});
    if (o.contains(QLatin1String("paper"))) {
        const QJsonValue paper = o[QLatin1String("paper")];
        if (paper.isString()) {
            if (paper.toString() != QLatin1String("A4"))
                fail(source_, path + QLatin1String("/paper"), QStringLiteral("only \"A4\" or [width, height] in mm"));
            p.paperWidth = 210;
            p.paperHeight = 297;
        } else {
            const QJsonArray a = array(paper, path + QLatin1String("/paper"));
            if (a.size() != 2)
                fail(source_, path + QLatin1String("/paper"), QStringLiteral("[width, height] is expected"));
            p.paperWidth = number(a[0], path + QLatin1String("/paper"));
            p.paperHeight = number(a[1], path + QLatin1String("/paper"));
        }
    }
    // Sets the flag alone; paperWidth and paperHeight stay as written, also for landscape.
    if (o.contains(QLatin1String("orientation")))
        p.landscape = choice<bool>(o[QLatin1String("orientation")], path + QLatin1String("/orientation"),
                                   {{"portrait", false}, {"landscape", true}});
    if (o.contains(QLatin1String("margins"))) {
        const QJsonValue m = o[QLatin1String("margins")];
        const QString mp = path + QLatin1String("/margins");
        if (m.isDouble()) {
            p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = m.toDouble();
        } else {
            const QJsonArray a = array(m, mp);
            if (a.size() != 4)
                fail(source_, mp, QStringLiteral("[left, top, right, bottom] is expected"));
            p.marginLeft = number(a[0], mp);
            p.marginTop = number(a[1], mp);
            p.marginRight = number(a[2], mp);
            p.marginBottom = number(a[3], mp);
        }
    }
    // Run on the combined result, even when one of the three settings was given, because margins
    // that suited the earlier paper may leave nothing on a new one. Negative margins are caught
    // here as well, so the assignments above need no test of their own.
    checkPageGeometry(p, path);
    if (o.contains(QLatin1String("printer")))
        p.printerName = string(o[QLatin1String("printer")], path + QLatin1String("/printer"));
    if (o.contains(QLatin1String("bin")))
        p.paperBin = string(o[QLatin1String("bin")], path + QLatin1String("/bin"));
    if (o.contains(QLatin1String("documentName")))
        p.documentName = string(o[QLatin1String("documentName")], path + QLatin1String("/documentName"));
}

// Generation divides the page by what is left inside the margins: a paper
// or margins that leave nothing to print on would lay out nothing, or
// break pages without end.
void Reader::checkPageGeometry(const PageSetup &p, const QString &path) const
{
    // This test and those below are written as "not greater" rather than "less or equal" so that a
    // NaN, which compares false with everything, is refused too.
    if (!(p.paperWidth > 0 && p.paperHeight > 0))
        fail(source_, path + QLatin1String("/paper"), QStringLiteral("width and height must be positive"));
    const QString mp = path + QLatin1String("/margins");
    for (const double m : {p.marginLeft, p.marginTop, p.marginRight, p.marginBottom})
        if (!(m >= 0))
            fail(source_, mp, QStringLiteral("margins cannot be negative"));
    // Zero is refused as well: left and right margins of 105 mm on a page 210 mm wide leave no
    // width to print on.
    if (!(p.printableWidth() > 0 && p.printableHeight() > 0))
        fail(source_, mp,
             QStringLiteral("the margins leave no printable area on a %1 x %2 mm page")
                 .arg(p.pageWidth())
                 .arg(p.pageHeight()));
}

// Also reads the reports inside sub-report items, through itemProperties(), so it must work while
// an outer call is still in progress.
std::unique_ptr<Report> Reader::report(const QJsonObject &o, const QString &path)
{
    ++depth_;
    // Lowers the depth on every way out, exceptions included; otherwise later groups would be
    // taken for those of a sub-report.
    const auto leave = qScopeGuard([this] { --depth_; });
    checkKeys(o, path, {"name", "page", "title", "pageHeader", "detail", "summary", "pageFooter", "groups"});
    const QString name = string(o[QLatin1String("name")], path + QLatin1String("/name"));
    claim(name, path);
    auto r = std::make_unique<Report>(name);
    if (o.contains(QLatin1String("page")))
        page(r->page, object(o[QLatin1String("page")], path + QLatin1String("/page")), path + QLatin1String("/page"));
    // A band missing from the object comes in as an undefined value, for which band() returns
    // null. The pointer then stays empty, and code using the report has to test it.
    r->title = band(BandKind::Title, o[QLatin1String("title")], path + QLatin1String("/title"));
    r->pageHeader = band(BandKind::PageHeader, o[QLatin1String("pageHeader")], path + QLatin1String("/pageHeader"));
    r->detail = band(BandKind::Detail, o[QLatin1String("detail")], path + QLatin1String("/detail"));
    r->summary = band(BandKind::Summary, o[QLatin1String("summary")], path + QLatin1String("/summary"));
    r->pageFooter = band(BandKind::PageFooter, o[QLatin1String("pageFooter")], path + QLatin1String("/pageFooter"));
    if (o.contains(QLatin1String("groups"))) {
        const QJsonArray groups = array(o[QLatin1String("groups")], path + QLatin1String("/groups"));
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QString gp = QStringLiteral("%1/groups[%2]").arg(path).arg(i);
            const QJsonObject g = object(groups[i], gp);
            checkKeys(g, gp,
                      {"name", "field", "keepTogether", "newPage", "reprintHeader", "outline", "header", "footer"});
            const QString gname = string(g[QLatin1String("name")], gp + QLatin1String("/name"));
            claim(gname, gp);
            // A group needs both its header and its footer, each with a name, even if they are to
            // print nothing: object() and string() refuse what is absent.
            const QJsonObject h = object(g[QLatin1String("header")], gp + QLatin1String("/header"));
            const QJsonObject f = object(g[QLatin1String("footer")], gp + QLatin1String("/footer"));
            const QString hn = string(h[QLatin1String("name")], gp + QLatin1String("/header/name"));
            const QString fn = string(f[QLatin1String("name")], gp + QLatin1String("/footer/name"));
            claim(hn, gp + QLatin1String("/header"));
            claim(fn, gp + QLatin1String("/footer"));
            // The constructor needs the field, so it is required here; groupProperties() treats it
            // as optional, like the other properties it reads.
            auto group = std::make_unique<Group>(gname, string(g[QLatin1String("field")], gp + QLatin1String("/field")),
                                                 hn, fn);
            groupProperties(*group, g, gp);
            // depth_ is 1 while the main report's own groups are read and higher inside a
            // sub-report. The test follows groupProperties() because that is what fills in the
            // outline; an empty or null outline is accepted at any depth.
            if (depth_ > 1 && !group->outline.isEmpty())
                fail(source_, gp + QLatin1String("/outline"),
                     QStringLiteral("only the main report's groups make outline levels"));
            bandProperties(group->header, h, QStringLiteral("%1/header (%2)").arg(gp, hn));
            bandProperties(group->footer, f, QStringLiteral("%1/footer (%2)").arg(gp, fn));
            r->groups.push_back(std::move(group));
        }
    }
    return r;
}

// Changes the properties present in `o` and leaves the others alone. It does not check for unknown
// keys; report() does that before calling it.
void Reader::groupProperties(Group &g, const QJsonObject &o, const QString &path)
{
    if (o.contains(QLatin1String("field")))
        g.field = string(o[QLatin1String("field")], path + QLatin1String("/field"));
    if (o.contains(QLatin1String("keepTogether")))
        g.keepTogether = boolean(o[QLatin1String("keepTogether")], path + QLatin1String("/keepTogether"));
    if (o.contains(QLatin1String("newPage")))
        g.newPage = boolean(o[QLatin1String("newPage")], path + QLatin1String("/newPage"));
    if (o.contains(QLatin1String("reprintHeader")))
        g.reprintHeader = boolean(o[QLatin1String("reprintHeader")], path + QLatin1String("/reprintHeader"));
    if (o.contains(QLatin1String("outline"))) {
        const QJsonValue v = o[QLatin1String("outline")];
        g.outline = v.isNull() ? QString() : string(v, path + QLatin1String("/outline"));
        // The object is built for its constructor's check alone and then dropped. A title it
        // refuses thus fails while loading, and the error is thrown again with the source and path
        // that OutlineTitle is not given.
        try {
            OutlineTitle check(g.outline);
        } catch (const LayoutError &e) {
            fail(source_, path + QLatin1String("/outline"), QString::fromStdString(e.what()));
        }
    }
}

// Absent and null both mean that there is no band; any other value must be an object with a name.
std::unique_ptr<Band> Reader::band(BandKind kind, const QJsonValue &v, const QString &path)
{
    if (v.isUndefined() || v.isNull())
        return nullptr;
    const QJsonObject o = object(v, path);
    const QString name = string(o[QLatin1String("name")], path + QLatin1String("/name"));
    claim(name, path);
    auto b = std::make_unique<Band>(kind, name);
    // The name joins the path so that messages can be matched to the layout without counting, as
    // in "report/detail (Body)/height".
    bandProperties(*b, o, QStringLiteral("%1 (%2)").arg(path, name));
    return b;
}

// Shared by the plain bands and by group headers and footers, whose names are read and claimed
// before the call. "name" is allowed in the list for that reason, though it is not read here.
void Reader::bandProperties(Band &b, const QJsonObject &o, const QString &path)
{
    checkKeys(o, path, {"name", "height", "visible", "stretch", "items"});
    if (o.contains(QLatin1String("height")))
        b.height = number(o[QLatin1String("height")], path + QLatin1String("/height"));
    if (o.contains(QLatin1String("visible")))
        b.visible = boolean(o[QLatin1String("visible")], path + QLatin1String("/visible"));
    if (o.contains(QLatin1String("stretch")))
        b.stretch = boolean(o[QLatin1String("stretch")], path + QLatin1String("/stretch"));
    if (o.contains(QLatin1String("items")))
        items(b.items, o[QLatin1String("items")], path + QLatin1String("/items"));
}

// Appends in list order, keeping what `out` already holds. If an item fails, the exception leaves
// the earlier ones in `out`.
void Reader::items(std::vector<std::unique_ptr<Item>> &out, const QJsonValue &v, const QString &path)
{
    const QJsonArray a = array(v, path);
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString ip = QStringLiteral("%1[%2]").arg(path).arg(i);
        out.push_back(item(object(a[i], ip), ip));
    }
}

// Kind and name are read first because the Item is constructed from them. The tests that depend on
// the kind come last, once itemProperties() has filled in the fields they look at.
std::unique_ptr<Item> Reader::item(const QJsonObject &o, const QString &path)
{
    const ItemKind kind = choice<ItemKind>(o[QLatin1String("type")], path + QLatin1String("/type"),
                                           {{"label", ItemKind::Label},
                                            {"dataText", ItemKind::DataText},
                                            {"memo", ItemKind::Memo},
                                            {"calc", ItemKind::Calc},
                                            {"systemVariable", ItemKind::SystemVariable},
                                            {"rectangle", ItemKind::Rectangle},
                                            {"line", ItemKind::Line},
                                            {"image", ItemKind::Image},
                                            {"region", ItemKind::Region},
                                            {"subReport", ItemKind::SubReport}});
    const QString name = string(o[QLatin1String("name")], path + QLatin1String("/name"));
    claim(name, path);
    auto it = std::make_unique<Item>(kind, name);
    // These starting values for rectangles and regions must be set before itemProperties(), so
    // that a "pen" or "outline" in the layout replaces them.
    if (kind == ItemKind::Rectangle)
        it->penWidth = 0.75;
    if (kind == ItemKind::Region)
        it->outline = QColor();
    itemProperties(*it, o, QStringLiteral("%1 (%2)").arg(path, name));
    if (kind == ItemKind::SubReport && !it->child)
        fail(source_, path, QStringLiteral("a sub-report needs its \"report\""));
    if ((kind == ItemKind::DataText || kind == ItemKind::Calc) && it->field.isEmpty())
        fail(source_, path, QStringLiteral("a \"field\" is required"));
    return it;
}

// The list of keys is the same for every kind of item, so a "pen" on a label is accepted and
// stored. Just "items" and "report" are tied to a kind, further down. Absent keys leave the item
// as it was.
void Reader::itemProperties(Item &it, const QJsonObject &o, const QString &path)
{
    checkKeys(o, path,
              {"type",
               "name",
               "left",
               "top",
               "width",
               "height",
               "visible",
               "text",
               "field",
               "format",
               "font",
               "color",
               "background",
               "align",
               "autoSize",
               "blankWhenZero",
               "stretch",
               "wrap",
               "stretchWithParent",
               "calc",
               "resetGroup",
               "variable",
               "outline",
               "fill",
               "pen",
               "side",
               "image",
               "items",
               "relativeTo",
               "report",
               "keepTogether"});
    auto has = [&o](const char *k) { return o.contains(QLatin1String(k)); };
    // Builds the path for messages from the same key, giving for instance "report/detail
    // (Body)/items[0] (Total)/font".
    auto at = [&](const char *k) { return path + u'/' + QLatin1String(k); };
    if (has("left"))
        it.setLeft(number(o[QLatin1String("left")], at("left")));
    if (has("top"))
        it.setTop(number(o[QLatin1String("top")], at("top")));
    if (has("width"))
        it.setWidth(number(o[QLatin1String("width")], at("width")));
    if (has("height"))
        it.setHeight(number(o[QLatin1String("height")], at("height")));
    // Tested on the item after both values are set, so sizes it already had are covered too.
    if (it.width() < 0 || it.height() < 0)
        fail(source_, path, QStringLiteral("width and height cannot be negative"));
    if (has("visible"))
        it.visible = boolean(o[QLatin1String("visible")], at("visible"));
    if (has("text"))
        it.text = string(o[QLatin1String("text")], at("text"));
    if (has("field"))
        it.field = string(o[QLatin1String("field")], at("field"));
    if (has("format"))
        it.displayFormat = string(o[QLatin1String("format")], at("format"));
    // The item's present font is the base, so "bold" alone keeps its family and size.
    if (has("font"))
        it.font = font(o[QLatin1String("font")], it.font, at("font"));
    if (has("color"))
        it.color = color(o[QLatin1String("color")], at("color"));
    if (has("background"))
        it.background = color(o[QLatin1String("background")], at("background"));
    if (has("align"))
        it.align = choice<HAlign>(o[QLatin1String("align")], at("align"),
                                  {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}});
    if (has("autoSize"))
        it.autoSize = boolean(o[QLatin1String("autoSize")], at("autoSize"));
    if (has("blankWhenZero"))
        it.blankWhenZero = boolean(o[QLatin1String("blankWhenZero")], at("blankWhenZero"));
    if (has("stretch"))
        it.stretch = boolean(o[QLatin1String("stretch")], at("stretch"));
    if (has("wrap"))
        it.wrap = choice<WrapMode>(o[QLatin1String("wrap")], at("wrap"),
                                   {{"words", WrapMode::Words}, {"anywhere", WrapMode::Anywhere}});
    if (has("stretchWithParent"))
        it.stretchWithParent = boolean(o[QLatin1String("stretchWithParent")], at("stretchWithParent"));
    if (has("calc"))
        it.calc = choice<CalcKind>(o[QLatin1String("calc")], at("calc"),
                                   {{"count", CalcKind::Count}, {"sum", CalcKind::Sum}});
    if (has("resetGroup"))
        it.resetGroup = string(o[QLatin1String("resetGroup")], at("resetGroup"));
    if (has("variable"))
        it.systemVariable = choice<SystemVariableKind>(o[QLatin1String("variable")], at("variable"),
                                                       {{"pageNofM", SystemVariableKind::PageNofM},
                                                        {"pageNumber", SystemVariableKind::PageNumber},
                                                        {"dateTime", SystemVariableKind::DateTime}});
    if (has("outline"))
        it.outline = color(o[QLatin1String("outline")], at("outline"));
    if (has("fill"))
        it.fill = color(o[QLatin1String("fill")], at("fill"));
    if (has("pen"))
        it.penWidth = number(o[QLatin1String("pen")], at("pen"));
    if (has("side"))
        it.side = choice<LineSide>(o[QLatin1String("side")], at("side"),
                                   {{"top", LineSide::Top},
                                    {"bottom", LineSide::Bottom},
                                    {"left", LineSide::Left},
                                    {"right", LineSide::Right}});
    if (has("image")) {
        const QString file = string(o[QLatin1String("image")], at("image"));
        // Absolute paths and Qt resource paths, which start with a colon, are taken as they stand.
        // Others are relative to the layout's folder: "logo.png" with base folder "/srv/layouts"
        // becomes "/srv/layouts/logo.png".
        const QString full = QDir::isAbsolutePath(file) || file.startsWith(u':') ? file : baseDir_ + u'/' + file;
        // The picture is read now, so an unreadable one fails the load and not the printing.
        if (!it.image.load(full))
            fail(source_, at("image"), QStringLiteral("cannot read the image \"%1\"").arg(full));
    }
    if (has("items")) {
        if (it.kind() != ItemKind::Region)
            fail(source_, at("items"), QStringLiteral("only a region holds items"));
        // Goes through items() and item() back to this function, so regions may hold regions.
        items(it.children, o[QLatin1String("items")], at("items"));
    }
    if (has("relativeTo"))
        it.relativeTo = string(o[QLatin1String("relativeTo")], at("relativeTo"));
    if (has("keepTogether"))
        it.keepTogether = boolean(o[QLatin1String("keepTogether")], at("keepTogether"));
    if (has("report")) {
        if (it.kind() != ItemKind::SubReport)
            fail(source_, at("report"), QStringLiteral("only a sub-report holds a report"));
        // The inner report is read by the same Reader: its names must differ from those outside,
        // and its groups cannot make outline levels.
        it.child = report(object(o[QLatin1String("report")], at("report")), at("report"));
    }
}

} // namespace layout

namespace {

using layout::fail;
using layout::Reader;

// Turns the parser's byte offset into a 1-based line and column. UTF-8 continuation bytes
// (10xxxxxx) are not counted, so "é", two bytes, takes one column. For an opening brace, a
// newline, two spaces and a stray x, the offset 4 gives 2:3.
QString lineAndColumn(const QByteArray &json, int offset)
{
    int line = 1, column = 1;
    for (int i = 0; i < offset && i < json.size(); ++i) {
        if (json[i] == '\n') {
            ++line;
            column = 1;
        } else if ((uchar(json[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return QStringLiteral("%1:%2").arg(line).arg(column);
}

// `depth` is the number of extends links followed so far. `baseDir` is where this layout's
// relative files, images and base alike, are looked for.
std::unique_ptr<Report> load(const QByteArray &json, const QString &source, const QString &baseDir, int depth)
{
    QJsonParseError err;
    const QJsonDocument d = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError)
        throw LayoutError(
            QStringLiteral("%1:%2: %3").arg(source, lineAndColumn(json, err.offset), err.errorString()).toStdString());
    if (!d.isObject())
        fail(source, QStringLiteral("(top)"), QStringLiteral("the layout must be an object"));
    const QJsonObject root = d.object();
    // Each layout in a chain gets its own Reader, so messages name the file at fault and relative
    // images are found beside the layout that mentions them.
    Reader reader(source, baseDir);
    const QString format = root[QLatin1String("format")].toString();
    if (format != QLatin1String("karvo-report-layout"))
        fail(source, QStringLiteral("format"), QStringLiteral("\"karvo-report-layout\" is expected"));
    // toInt() gives 0 for a missing version, for a quoted "1" and for 1.5, so all of these are
    // refused along with other versions.
    if (root[QLatin1String("version")].toInt() != 1)
        fail(source, QStringLiteral("version"), QStringLiteral("only version 1 is known"));

    // A layout that extends another describes changes and not a report of its own, so "report" is
    // an unknown key here.
    if (root.contains(QLatin1String("extends"))) {
        for (auto it = root.begin(); it != root.end(); ++it)
            if (!QStringList{"format", "version", "extends", "page", "overrides", "add", "remove"}.contains(it.key()))
                fail(source, it.key(), QStringLiteral("unknown key in a layout that extends another"));
        if (depth >= kMaxExtendsDepth)
            fail(source, QStringLiteral("extends"), QStringLiteral("layouts extend each other too deeply"));
        const QString baseFile = root[QLatin1String("extends")].toString();
        const QString basePath = QDir::isAbsolutePath(baseFile) || baseFile.startsWith(u':')
                                     ? baseFile
                                     : baseDir + u'/' + baseFile;
        QString problem;
        const QByteArray baseJson = readLayoutFile(basePath, problem);
        if (!problem.isEmpty())
            fail(source, QStringLiteral("extends"), QStringLiteral("cannot read \"%1\": %2").arg(basePath, problem));
        // The base is finished first, including whatever it extends itself. If A extends B and B
        // extends C, C is built, then B's changes are applied and then A's, so A has the last
        // word. The base is read with its own path and folder, not those of this layout.
        auto base = load(baseJson, basePath, QFileInfo(basePath).absolutePath(), depth + 1);
        reader.applyOverrides(*base, root);
        return base;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!QStringList{"format", "version", "report"}.contains(it.key()))
            fail(source, it.key(), QStringLiteral("unknown key"));
    if (!root[QLatin1String("report")].isObject())
        fail(source, QStringLiteral("report"), QStringLiteral("an object is expected"));
    // "report" is the root of the paths seen in messages.
    return reader.report(root[QLatin1String("report")].toObject(), QStringLiteral("report"));
}

} // namespace

// `source` is the name messages give the text; it need not be a file. Relative images and base
// layouts are looked for in `baseDir`.
std::unique_ptr<Report> LayoutLoader::loadJson(const QByteArray &json, const QString &source, const QString &baseDir)
{
    return load(json, source, baseDir, 0);
}

std::unique_ptr<Report> LayoutLoader::loadFile(const QString &path)
{
    QString problem;
    const QByteArray json = readLayoutFile(path, problem);
    // `problem` is tested and not the data, so an empty file goes on to the parser and is reported
    // as faulty JSON with its position.
    if (!problem.isEmpty())
        throw LayoutError(QStringLiteral("%1: cannot read the layout: %2").arg(path, problem).toStdString());
    // The folder is made absolute here, so a layout given by a relative path still finds its
    // images and base layout beside it.
    return load(json, path, QFileInfo(path).absolutePath(), 0);
}

} // namespace karvo::reporting
