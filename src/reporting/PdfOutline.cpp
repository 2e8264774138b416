/*
 * Cuts a flat list of levelled bookmarks down to a page range, links it into a tree by index, and
 * writes that tree as PDF outline objects. writeOutline() builds the tree itself but needs entries
 * already cut by entriesInRange() for the same first page, because it finds each page object at
 * the entry's page minus `first`. Nothing is kept between calls.
 */
#include "reporting/PdfOutline.h"

#include "reporting/PdfFile.h"

#include <limits>

namespace karvo::reporting::pdf {

std::vector<OutlineEntry> entriesInRange(const std::vector<OutlineEntry> &all, int first, int last)
{
    std::vector<OutlineEntry> kept;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const OutlineEntry &e = all[i];
        // Stopping here relies on the entries being in page order.
        if (e.page > last)
            break;
        if (e.page < first) {
            // A group that no later entry closes runs to the document's end.
            int end = std::numeric_limits<int>::max();
            for (std::size_t j = i + 1; j < all.size(); ++j)
                if (all[j].level <= e.level) {
                    end = all[j].page;
                    break;
                }
            // A group closed on the first page itself is kept: with first 5, a closing entry on
            // page 5 keeps it, one on page 4 drops it.
            if (end < first)
                continue;
            kept.push_back(OutlineEntry{e.title, first, 0, e.level});
            continue;
        }
        kept.push_back(e);
    }
    return kept;
}

OutlineTree outlineTree(const std::vector<OutlineEntry> &entries)
{
    const std::size_t n = entries.size();
    OutlineTree t;
    t.parent.assign(n, -1);
    t.prev.assign(n, -1);
    t.next.assign(n, -1);
    t.firstChild.assign(n, -1);
    t.lastChild.assign(n, -1);
    std::vector<int> children(n, 0);
    std::vector<int> open; // the chain of entries an entry may belong to
    int tops = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Equal levels are popped too, so siblings share a parent; levels 0, 2, 1 make both later
        // entries children of the first.
        while (!open.empty() && entries[std::size_t(open.back())].level >= entries[i].level)
            open.pop_back();
        const int p = open.empty() ? -1 : open.back();
        t.parent[i] = p;
        // A reference into the tree, so setting it below moves the tail of this sibling list.
        int &last = p < 0 ? t.last : t.lastChild[std::size_t(p)];
        if (last >= 0) {
            t.next[std::size_t(last)] = int(i);
            t.prev[i] = last;
        } else if (p < 0) {
            t.first = int(i);
        } else {
            t.firstChild[std::size_t(p)] = int(i);
        }
        last = int(i);
        if (p < 0)
            ++tops;
        else
            ++children[std::size_t(p)];
        open.push_back(int(i));
    }
    // Levels 0, 1, 2, 1 give visible 3 (one top, two children) and counts 2, -1, 0, 0.
    t.visible = tops;
    t.count.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (t.parent[i] < 0)
            t.visible += children[i];
        t.count[i] = t.parent[i] < 0 ? children[i] : -children[i];
    }
    return t;
}

int writeOutline(File &file, const std::vector<OutlineEntry> &entries, const std::vector<int> &pageObjects, int first,
                 double pageHeightPt)
{
    if (entries.empty())
        return 0;
    const std::size_t n = entries.size();
    const OutlineTree t = outlineTree(entries);
    const int root = file.newObject();
    // All numbers are taken before writing, since entries refer ahead to their next sibling and
    // children.
    std::vector<int> ids(n);
    for (int &id : ids)
        id = file.newObject();

    Buffer b;
    file.beginObject(root, b);
    b << "<< /Type /Outlines /First " << ids[std::size_t(t.first)] << " 0 R /Last " << ids[std::size_t(t.last)]
      << " 0 R /Count " << t.visible << " >>\n";
    for (std::size_t i = 0; i < n; ++i) {
        const OutlineEntry &e = entries[i];
        file.beginObject(ids[i], b);
        b << "<< /Title ";
        b.text(e.title);
        b << " /Parent " << (t.parent[i] < 0 ? root : ids[std::size_t(t.parent[i])]) << " 0 R";
        if (t.prev[i] >= 0)
            b << " /Prev " << ids[std::size_t(t.prev[i])] << " 0 R";
        if (t.next[i] >= 0)
            b << " /Next " << ids[std::size_t(t.next[i])] << " 0 R";
        if (t.firstChild[i] >= 0)
            b << " /First " << ids[std::size_t(t.firstChild[i])] << " 0 R /Last " << ids[std::size_t(t.lastChild[i])]
              << " 0 R /Count " << t.count[i];
        b << " /Dest [" << pageObjects[std::size_t(e.page - first)] << " 0 R /XYZ 0 ";
        // PDF heights run up from the page's bottom edge, so `top` is subtracted; null leaves the
        // viewer's zoom unchanged.
        b.real(pageHeightPt - e.top, 2) << " null] >>\n";
        if (b.data.size() > 65536)
            file.flush(b);
    }
    file.flush(b);
    return root;
}

} // namespace karvo::reporting::pdf
