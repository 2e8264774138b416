// The PDF bookmarks' tree: links and counts found from the entries' levels,
// and the entries a page range keeps.

#include "reporting/PdfOutline.h"

#include <QTest>

using namespace karvo::reporting;

namespace {

// Entries as "title page level", one per string.
std::vector<OutlineEntry> entriesOf(const QStringList &specs)
{
    std::vector<OutlineEntry> out;
    for (const QString &spec : specs) {
        const QStringList f = spec.split(QLatin1Char(' '));
        // Each spec needs exactly two single spaces, so a title can't hold one. Every entry gets
        // top 12.5: a kept entry that comes back with top 0 was moved, not copied.
        out.push_back(OutlineEntry{f[0], f[1].toInt(), 12.5f, f[2].toInt()});
    }
    return out;
}

// Only the level varies, as the links and counts are checked against nothing else.
std::vector<OutlineEntry> levels(const QList<int> &levelOf)
{
    std::vector<OutlineEntry> out;
    for (int level : levelOf)
        out.push_back(OutlineEntry{QStringLiteral("x"), 0, 0, level});
    return out;
}

QList<int> listOf(const std::vector<int> &v) { return QList<int>(v.begin(), v.end()); }

} // namespace

class TestPdfOutlineTree : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a _data slot with its test by name. Renaming one alone leaves QFETCH without
    // its columns.
    void linksAndCountsFollowTheLevels_data();
    void linksAndCountsFollowTheLevels();
    void pageRangeKeepsTheGroupsReachingIntoIt_data();
    void pageRangeKeepsTheGroupsReachingIntoIt();
};

void TestPdfOutlineTree::linksAndCountsFollowTheLevels_data()
{
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QList<int>>("parent");
    QTest::addColumn<QList<int>>("next");
    // Positive for an open entry, negative for a closed one, 0 for an entry without children.
    QTest::addColumn<QList<int>>("count");
    QTest::addColumn<int>("visible");
    QTest::newRow("one level") << QList<int>{0, 0, 0} << QList<int>{-1, -1, -1} << QList<int>{1, 2, -1}
                               << QList<int>{0, 0, 0} << 3;
    // Both level 0 entries are open, so visible is the two of them plus their 2 and 1 children, 5.
    QTest::newRow("outermost entries open") << QList<int>{0, 1, 1, 0, 1} << QList<int>{-1, 0, 0, -1, 3}
                                            << QList<int>{3, 2, -1, -1, -1} << QList<int>{2, 0, 0, 1, 0} << 5;
    // Entry 1 is closed over entries 2 and 3, hence -2. They add nothing to entry 0, whose 2 are
    // entries 1 and 4, and visible is 3: entries 0, 1 and 4.
    QTest::newRow("deeper entries closed") << QList<int>{0, 1, 2, 2, 1} << QList<int>{-1, 0, 1, 1, 0}
                                           << QList<int>{-1, 4, 3, -1, -1} << QList<int>{2, -2, 0, 0, 0} << 3;
    // A page range can start inside a group: its first entry is deeper
    // than a later one, and both are at the top.
    QTest::newRow("first entry deeper than a later one")
        << QList<int>{1, 2, 0} << QList<int>{-1, 0, -1} << QList<int>{2, -1, -1} << QList<int>{1, 0, 0} << 3;
    // The parent is the nearest earlier entry of a lower level, not of the level just above:
    // levels 2 and 1 both hang from entry 0 and are siblings.
    QTest::newRow("a skipped level") << QList<int>{0, 2, 1} << QList<int>{-1, 0, 0} << QList<int>{-1, 2, -1}
                                     << QList<int>{2, 0, 0} << 3;
}

void TestPdfOutlineTree::linksAndCountsFollowTheLevels()
{
    QFETCH(QList<int>, levels);
    QFETCH(QList<int>, parent);
    QFETCH(QList<int>, next);
    QFETCH(QList<int>, count);
    QFETCH(int, visible);
    // The fetched local hides the helper of the same name, so the call needs the :: prefix.
    const pdf::OutlineTree t = pdf::outlineTree(::levels(levels));
    QCOMPARE(listOf(t.parent), parent);
    QCOMPARE(listOf(t.next), next);
    QCOMPARE(listOf(t.count), count);
    QCOMPARE(t.visible, visible);
    // prev mirrors next; first and last children are the ends of each chain.
    for (qsizetype i = 0; i < next.size(); ++i)
        if (next[i] >= 0)
            QCOMPARE(t.prev[std::size_t(next[i])], int(i));
    for (qsizetype i = 0; i < parent.size(); ++i) {
        const int p = parent[i];
        const bool firstOfChain = t.prev[std::size_t(i)] < 0, lastOfChain = next[i] < 0;
        // Each comparison works both ways: an entry without a prev must be the recorded first, and
        // one with a prev must not be. The same holds for next and last.
        if (p < 0) {
            QCOMPARE(firstOfChain, t.first == int(i));
            QCOMPARE(lastOfChain, t.last == int(i));
        } else {
            QCOMPARE(firstOfChain, t.firstChild[std::size_t(p)] == int(i));
            QCOMPARE(lastOfChain, t.lastChild[std::size_t(p)] == int(i));
        }
    }
}

void TestPdfOutlineTree::pageRangeKeepsTheGroupsReachingIntoIt_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("kept"); // "title@page/top"
    const QStringList doc{"A 0 0", "a1 0 1", "a2 2 1", "B 5 0", "b1 6 1"};
    QTest::newRow("every page") << doc << 0 << 6
                                << QStringList{"A@0/12.5", "a1@0/12.5", "a2@2/12.5", "B@5/12.5", "b1@6/12.5"};
    // A runs until B on page 5 and a2 does too, so both reach page 3. a1 ends where a2 starts, on
    // page 2, and is dropped.
    QTest::newRow("groups begun earlier point at the first page")
        << doc << 3 << 6 << QStringList{"A@3/0", "a2@3/0", "B@5/12.5", "b1@6/12.5"};
    QTest::newRow("entries after the last page are left out") << doc << 0 << 1 << QStringList{"A@0/12.5", "a1@0/12.5"};
    // B starts somewhere on page 3: A's last rows may be above it.
    QTest::newRow("a group ending on the first page")
        << QStringList{"A 0 0", "B 3 0"} << 3 << 4 << QStringList{"A@3/0", "B@3/12.5"};
    // B starts on page 2, so A ends before page 3, while B itself runs on into the range and moves
    // to its top.
    QTest::newRow("a group ending before the first page")
        << QStringList{"A 0 0", "B 2 0"} << 3 << 4 << QStringList{"B@3/0"};
    QTest::newRow("the last group runs to the end") << QStringList{"A 0 0"} << 2 << 3 << QStringList{"A@2/0"};
}

void TestPdfOutlineTree::pageRangeKeepsTheGroupsReachingIntoIt()
{
    QFETCH(QStringList, entries);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, kept);
    QStringList got;
    // Pages keep the document's numbering: with first at 3, B stays on page 5.
    for (const OutlineEntry &e : pdf::entriesInRange(entriesOf(entries), first, last))
        got << QStringLiteral("%1@%2/%3").arg(e.title).arg(e.page).arg(double(e.top));
    QCOMPARE(got, kept);
}

QTEST_APPLESS_MAIN(TestPdfOutlineTree)
#include "tst_pdfoutlinetree.moc"
