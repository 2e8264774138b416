#pragma once

#include "reporting/DisplayList.h"

#include <vector>

namespace karvo::reporting::pdf {

class File;

// The outline entries that concern pages first..last (0-based, inclusive):
// an entry starting before the first page is kept while its group reaches
// into the range (until the next entry of its level or an outer one), and
// then points at the range's first page.
std::vector<OutlineEntry> entriesInRange(const std::vector<OutlineEntry> &all, int first, int last);

// The bookmark tree of a list of entries, found from their levels: an
// entry's parent is the nearest entry before it with a smaller level. Links
// are indexes into the entries, -1 for none.
struct OutlineTree {
    std::vector<int> parent, prev, next, firstChild, lastChild;
    std::vector<int> count; // the entry's /Count: its children, negative (closed) below the outermost level
    int first = -1, last = -1;
    int visible = 0; // the root's /Count: the outermost entries and their children
};
OutlineTree outlineTree(const std::vector<OutlineEntry> &entries);

// Writes the entries as the file's bookmark tree, each pointing at its
// place on its page (`pageObjects` are the objects of the pages written,
// the first of them page `first`); returns the tree's root object, 0 when
// there are no entries. The outermost entries show their children when
// the file opens; deeper ones are closed.
int writeOutline(File &file, const std::vector<OutlineEntry> &entries, const std::vector<int> &pageObjects, int first,
                 double pageHeightPt);

} // namespace karvo::reporting::pdf
