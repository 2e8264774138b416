/*
 * Turns a base report into the report of a layout that extends it, editing the given Report in
 * place. Control runs through fixed stages: the base's names go into names_, then page, removals,
 * overrides and additions are applied. Each stage looks elements up in the report as the earlier
 * ones left it, so an addition cannot target a region that was removed. The first error ends the
 * work through fail, and the changes made until then stay in the report.
 */
#include "reporting/LayoutReader.h"

#include <QJsonArray>

#include <algorithm>
#include <functional>

namespace karvo::reporting::layout {

// Names of the base are taken before anything is added, so that an
// addition cannot reuse one; removals come before overrides, so that an
// override of a removed item is an error.
void Reader::applyOverrides(Report &r, const QJsonObject &root)
{
    for (const auto &n : r.allBands())
        names_.insert(n->name());
    // Names of the base layout are taken: additions must use new ones.
    std::function<void(const std::vector<std::unique_ptr<Item>> &)> take = [&](const auto &items) {
        // Nested items count as well: children are visited to any depth, and so are the bands of
        // an embedded report. The lambda is held in a std::function because it has to call itself.
        for (const auto &i : items) {
            names_.insert(i->name());
            take(i->children);
            if (i->child) {
                names_.insert(i->child->name());
                for (Band *b : i->child->allBands()) {
                    names_.insert(b->name());
                    take(b->items);
                }
            }
        }
    };
    for (Band *b : r.allBands())
        take(b->items);
    for (const auto &g : r.groups)
        names_.insert(g->name());

    if (root.contains(QLatin1String("page")))
        page(r.page, object(root[QLatin1String("page")], QStringLiteral("page")), QStringLiteral("page"));

    const QJsonArray removals = root.contains(QLatin1String("remove"))
                                    ? array(root[QLatin1String("remove")], QStringLiteral("remove"))
                                    : QJsonArray();
    for (qsizetype i = 0; i < removals.size(); ++i) {
        const QString rp = QStringLiteral("remove[%1]").arg(i);
        const QString name = string(removals[i], rp);
        bool removed = false;
        // Searches depth first and stops at the first match. Erasing invalidates the iterator, so
        // the lambda must return at once rather than go on with the loop. The item owns its
        // children, so they go with it and a later entry can no longer find them.
        std::function<bool(std::vector<std::unique_ptr<Item>> &)> drop = [&](auto &items) {
            for (auto it = items.begin(); it != items.end(); ++it) {
                if ((*it)->name() == name) {
                    items.erase(it);
                    return true;
                }
                if (drop((*it)->children))
                    return true;
            }
            return false;
        };
        // Once removed is true, || skips drop, so an entry takes out one item at most. With a
        // single item Total in the base, naming it in both remove[0] and remove[1] fails at
        // remove[1].
        for (Band *b : r.allBands())
            removed = removed || drop(b->items);
        if (!removed)
            fail(source_, rp, QStringLiteral("no item named \"%1\" to remove").arg(name));
    }

    const QJsonObject overrides = root.contains(QLatin1String("overrides"))
                                      ? object(root[QLatin1String("overrides")], QStringLiteral("overrides"))
                                      : QJsonObject();
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const QString op = QStringLiteral("overrides/%1").arg(it.key());
        const QJsonObject props = object(it.value(), op);
        if (Item *item = r.findItem(it.key())) {
            // Additions find their target by name afterwards, and names_ already holds the base's
            // names, so a name must not change here.
            for (const char *fixed : {"type", "name"})
                if (props.contains(QLatin1String(fixed)))
                    fail(source_, op, QStringLiteral("\"%1\" cannot be overridden").arg(QLatin1String(fixed)));
            itemProperties(*item, props, op);
        } else if (Group *g = r.findGroup(it.key())) {
            checkKeys(props, op, {"field", "keepTogether", "newPage", "reprintHeader", "outline"});
            groupProperties(*g, props, op);
            // Compares addresses, since r.groups holds the main report's own groups and findGroup
            // may return another. The test follows groupProperties because it judges the outline
            // the group ends up with.
            const bool mainGroup = std::any_of(r.groups.begin(), r.groups.end(),
                                               [g](const std::unique_ptr<Group> &m) { return m.get() == g; });
            if (!mainGroup && !g->outline.isEmpty())
                fail(source_, op + QLatin1String("/outline"),
                     QStringLiteral("only the main report's groups make outline levels"));
        } else if (Band *b = r.findBand(it.key())) {
            if (props.contains(QLatin1String("name")))
                fail(source_, op, QStringLiteral("\"name\" cannot be overridden"));
            bandProperties(*b, props, op);
        } else {
            fail(source_, op, QStringLiteral("nothing named \"%1\" in the base layout").arg(it.key()));
        }
    }

    const QJsonObject additions = root.contains(QLatin1String("add"))
                                      ? object(root[QLatin1String("add")], QStringLiteral("add"))
                                      : QJsonObject();
    for (auto it = additions.begin(); it != additions.end(); ++it) {
        const QString ap = QStringLiteral("add/%1").arg(it.key());
        // The report is searched anew for each key, and QJsonObject yields its keys sorted, not in
        // file order: "add/A" is applied before "add/B".
        if (Item *region = r.findItem(it.key())) {
            if (region->kind() != ItemKind::Region)
                fail(source_, ap, QStringLiteral("\"%1\" is not a region").arg(it.key()));
            items(region->children, it.value(), ap);
        } else if (Band *b = r.findBand(it.key())) {
            items(b->items, it.value(), ap);
        } else {
            fail(source_, ap, QStringLiteral("no band or region named \"%1\"").arg(it.key()));
        }
    }
}

} // namespace karvo::reporting::layout
