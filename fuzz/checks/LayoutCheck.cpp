// The layout loader on arbitrary text.

#include "checks/FuzzChecks.h"

#include "reporting/LayoutLoader.h"
#include "reporting/ReportModel.h"

#include <QSet>

#include <typeinfo>

namespace karvo::fuzz {

namespace {

// Loads one JSON text as a report layout and accepts two outcomes: a LayoutError that names its
// file first, or a report that passes a walk over its tree. The walk goes from the report to its
// bands and their items, and from an item into its children and its child report. One set of names
// serves the whole walk, so a name may not recur even between a report and a report nested in it.
// The first broken rule becomes the result, and an empty text means none was broken.
const QString kSource = QStringLiteral("fuzz.json");

class LayoutWalk {
public:
    QString failure;

    void report(const karvo::reporting::Report &r)
    {
        name(r.name(), QStringLiteral("report"));
        for (karvo::reporting::Band *b : r.allBands())
            band(*b);
        for (const auto &g : r.groups)
            name(g->name(), QStringLiteral("group"));
    }

private:
    QSet<QString> names_;

    void fail(const QString &what)
    {
        // The walk goes on after a failure, so later ones must not overwrite the first.
        if (failure.isEmpty())
            failure = what;
    }

    void name(const QString &n, const QString &what)
    {
        if (n.isEmpty())
            fail(QStringLiteral("a %1 without a name was loaded").arg(what));
        else if (names_.contains(n))
            fail(QStringLiteral("the name \"%1\" was loaded twice").arg(n));
        names_.insert(n);
    }

    void band(const karvo::reporting::Band &b)
    {
        name(b.name(), QStringLiteral("band"));
        for (const auto &i : b.items)
            item(*i);
    }

    void item(const karvo::reporting::Item &i)
    {
        using karvo::reporting::ItemKind;
        name(i.name(), QStringLiteral("item"));
        if (i.width() < 0 || i.height() < 0)
            fail(QStringLiteral("\"%1\" was loaded with a negative size").arg(i.name()));
        if ((i.kind() == ItemKind::DataText || i.kind() == ItemKind::Calc) && i.field.isEmpty())
            fail(QStringLiteral("\"%1\" was loaded without its field").arg(i.name()));
        // Fails both ways: a SubReport without a child, and another kind that has one.
        if ((i.kind() == ItemKind::SubReport) != bool(i.child))
            fail(QStringLiteral("\"%1\" and its child report do not match").arg(i.name()));
        if (i.kind() != ItemKind::Region && !i.children.empty())
            fail(QStringLiteral("\"%1\" holds items but is no region").arg(i.name()));
        // Written as a negation so that NaN fails too; a test for <= 0 would let it through.
        if (!(i.font.pointSize > 0))
            fail(QStringLiteral("\"%1\" was loaded with the font size %2").arg(i.name()).arg(i.font.pointSize));
        for (const auto &c : i.children)
            item(*c);
        if (i.child)
            report(*i.child);
    }
};

} // namespace

QString checkLayout(const QByteArray &data, const QString &baseDir)
{
    std::unique_ptr<karvo::reporting::Report> report;
    try {
        report = karvo::reporting::LayoutLoader::loadJson(data, kSource, baseDir);
    } catch (const karvo::reporting::LayoutError &e) {
        // The message names the file at fault: this text or a base layout.
        const QString message = QString::fromUtf8(e.what());
        // baseDir must not be empty here, since every message starts with an empty text and would
        // pass.
        if (!message.startsWith(kSource + u':') && !message.startsWith(baseDir))
            return QStringLiteral("the error \"%1\" does not name its file").arg(message);
        return {};
    } catch (const std::exception &e) {
        return QStringLiteral("%1 instead of LayoutError: %2")
            .arg(QString::fromLatin1(typeid(e).name()), QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("an exception of unknown type instead of LayoutError");
    }
    if (!report)
        return QStringLiteral("no layout and no error");
    LayoutWalk walk;
    walk.report(*report);
    return walk.failure;
}

} // namespace karvo::fuzz
