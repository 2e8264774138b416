// The single-choice lookup dialog on the test cluster, driven through its
// controls while Open runs: searches with one, two and no rows, the letter
// cases and operators, words that look like SQL, the ROWID column, the
// preselections, title-click ordering kept across searches, re-opening,
// cancelling and the failure rules.
#include "lookup/C_PesquisaGlobal7.h"
#include "LookupTestSupport.h"
#include "session/Errors.h"
#include "support/MessageRecorder.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using namespace karvo;
using namespace karvo::test;

namespace {

// Families 101, 102, 103, 104 (inactive) and 200 (no traceability group).
const QString familias = QStringLiteral(
    "SELECT codigo_familia \"Código\", descricao \"Descrição\", referencia_rastreabilidade \"Referência\"\n"
    "  FROM karvo_pcp.familia");

// The values double as indexes into the button names in setLetterCase(), so both lists must keep
// the same order: Minusculas is 1 and picks "RadioMinuscula".
enum Case { Maiusculas, Minusculas, Identico };

} // namespace

// Lets Qt Test carry a Case in a data column and fetch it back with QFETCH; it has to stand at
// global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(Case)

class TestPesquisaGlobal7 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void search_data();
    void search();
    void searchWordNeverChangesTheDatabase();
    void rowIdHiddenButCounted();
    void preselectionOutsideTheListsFailsInTheDatabase_data();
    void preselectionOutsideTheListsFailsInTheDatabase();
    void titleClickOrderKeptBySearch();
    void searchConditionKeptByTitleClick();
    void reopeningStartsCleanButKeepsTheWord();
    void closingWithoutAChoice_data();
    void closingWithoutAChoice();
    void keys();
    void altLetterTypesNothing();
    void listOnlyStyle();
    void failingStatementLeavesOpenUnshown();
    void packingListSearch();

private:
    // One dialog serves all the tests, so whatever an opening leaves in its controls is still
    // there for the next test unless init() resets it.
    TF_PesquisaGlobal7 *m_dialog = nullptr;
    MessageRecorder *m_messages = nullptr;

    // Finds a control or action by its object name, which ties the tests to the names set in the
    // dialog. A missing name ends the whole run through qFatal, so callers use the result without
    // a null check.
    template <typename T>
    T *child(const char *name) const
    {
        T *widget = m_dialog->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("the dialog has no %s", name);
        return widget;
    }
    // Counts fields from 0, while the column numbers given to Open count from 1: column(1) reads
    // what Open calls column 2.
    QStringList column(int field) const;
    void setLetterCase(Case c) const;
    void clickTitle(const QString &title) const;
};

// The session is connected before the dialog exists and outlives it; cleanupTestCase() takes
// things down in the reverse order.
void TestPesquisaGlobal7::initTestCase()
{
    connectModuleSession();
    m_dialog = new TF_PesquisaGlobal7();
    m_messages = new MessageRecorder();
}

void TestPesquisaGlobal7::cleanupTestCase()
{
    delete m_messages;
    delete m_dialog;
    closeModuleSession();
}

// Qt Test runs this before every test function and also before every data row. The word and the
// letter case survive from one opening to the next, as reopeningStartsCleanButKeepsTheWord()
// shows, so without this reset a test would depend on the ones run before it.
void TestPesquisaGlobal7::init()
{
    m_messages->clear();
    child<QLineEdit>("Word_Search")->clear();
    setLetterCase(Maiusculas);
}

// Reads one field of every listed row, in list order. With no open list it gives an empty result,
// the same as for a list without rows, so tests that need to tell the two apart look at rows()
// itself.
QStringList TestPesquisaGlobal7::column(int field) const
{
    QStringList values;
    const RowSet *rows = m_dialog->rows();
    for (int row = 0; rows && row < rows->rowCount(); ++row)
        values << rows->text(row, field);
    return values;
}

// Goes through the radio button as a user would. It works with the dialog closed too, because the
// choice is kept when Open runs next.
void TestPesquisaGlobal7::setLetterCase(Case c) const
{
    const char *names[] = {"RadioMaiuscula", "RadioMinuscula", "RadioIdentico"};
    child<QRadioButton>(names[c])->setChecked(true);
}

// Finds the section by its title text and sends a real mouse click just inside its left edge, in
// viewport coordinates so that scrolling is allowed for. QFAIL returns from this helper only: with
// an unknown title the test is marked as failed, but the caller's action carries on.
void TestPesquisaGlobal7::clickTitle(const QString &title) const
{
    QHeaderView *header = m_dialog->grid()->horizontalHeader();
    for (int section = 0; section < header->count(); ++section) {
        if (m_dialog->grid()->model()->headerData(section, Qt::Horizontal).toString() == title) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no column titled ") + title));
}

// A row expects either a list or a returned code. Exactly one match closes the dialog, so such
// rows fill "returned" and leave "listed" empty; the others give the codes still listed and no
// returned value.
void TestPesquisaGlobal7::search_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("defaultField");
    QTest::addColumn<int>("defaultOperator");
    QTest::addColumn<Case>("letterCase");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("listed"); // codes listed while the dialog stays open
    QTest::addColumn<QVariant>("returned");  // the code returned when one row closes it

    // An invalid QVariant: search() tests isValid() on it to know that the dialog must stay open.
    const QVariant none;
    // The numbers are positions counted from 1: field 2 is "Descrição" and operator 3 is
    // "Contendo". The word is upper-cased to DIANTEIRO, which only family 103 contains.
    QTest::newRow("one row closes and returns it")
        << familias << 2 << 3 << Maiusculas << "dianteiro" << QStringList() << QVariant(103);
    // Families 101 and 104 both begin with TRASEIRO, so nothing is chosen for the user and the
    // first row becomes the current one.
    QTest::newRow("two rows stay on the first")
        << familias << 2 << 1 << Maiusculas << "traseiro" << QStringList{"101", "104"} << none;
    QTest::newRow("no row stays open and empty") << familias << 2 << 3 << Maiusculas << "xyz" << QStringList() << none;
    // Column and word are both lower-cased, so a word typed in capitals still matches; operator 2
    // compares the end of the text.
    QTest::newRow("minusculas finalizado")
        << familias << 2 << 2 << Minusculas << "AGULHA" << QStringList() << QVariant(102);
    QTest::newRow("identico equal") << familias << 2 << 4 << Identico << "DIANTEIRO" << QStringList() << QVariant(103);
    // With no case change on either side, "Dianteiro" is not equal to the stored DIANTEIRO.
    QTest::newRow("identico keeps the case") << familias << 2 << 4 << Identico << "Dianteiro" << QStringList() << none;
    QTest::newRow("numbers compare as numbers")
        << familias << 1 << 7 << Identico << "150" << QStringList() << QVariant(200);
    // No code is greater than 1030 as a number. Compared as text, 104 and 200 would be listed, as
    // the next row shows.
    QTest::newRow("numbers greater as numbers") << familias << 1 << 7 << Identico << "1030" << QStringList() << none;
    // Upper-casing turns the code into text, which is compared character by character: "104" beats
    // "1030" at the third character, "200" at the first, while "103" is only the start of "1030"
    // and so comes before it.
    QTest::newRow("upper compares the text")
        << familias << 1 << 7 << Maiusculas << "1030" << QStringList{"104", "200"} << none;
    QTest::newRow("not equal") << familias << 1 << 9 << Identico << "101" << QStringList{"102", "103", "104", "200"}
                               << none;
    // An empty word with "Contendo" matches any text but not a null, so family 200, which has no
    // reference, drops out of the five.
    QTest::newRow("empty word contendo skips nulls")
        << familias << 3 << 3 << Maiusculas << "" << QStringList{"101", "102", "103", "104"} << none;
    // The underscore stands for any one character, here the E of DIANTEIRO.
    QTest::newRow("underscore is a wildcard")
        << familias << 2 << 1 << Maiusculas << "diant_iro" << QStringList() << QVariant(103);
    // The percent sign spans whatever lies between TRASEIRO and "(DESC", which singles out 104
    // from the two families that begin with TRASEIRO.
    QTest::newRow("percent in the word is a wildcard")
        << familias << 2 << 3 << Maiusculas << "traseiro%(desc" << QStringList() << QVariant(104);
    // Pasted into the statement, this word would make the condition true for every row; passed as
    // a value it is plain text that no description contains.
    QTest::newRow("quotes and sql are only data")
        << familias << 2 << 3 << Maiusculas << "x' OR '1'='1" << QStringList() << none;
    // The operator is equality, so a single blank or tab left on the word would make the search
    // find nothing.
    QTest::newRow("blanks around the word are dropped")
        << familias << 2 << 4 << Identico << "  DIANTEIRO \t" << QStringList() << QVariant(103);
    // Only a to z change case: the accented letters of the word stay lower
    // case while the column is upper-cased in full.
    const QString habilitacao = catalog(QStringLiteral("PesquisaHabilitacao"));
    // The word becomes "UNIãO", which does not match "UNIÃO" in the upper-cased column.
    QTest::newRow("maiusculas with accents finds nothing")
        << habilitacao << 2 << 3 << Maiusculas << "união" << QStringList() << none;
    QTest::newRow("identico with the accents finds it")
        << habilitacao << 2 << 3 << Identico << "UNIÃO" << QStringList() << QVariant(1);
}

// The action runs inside the modal loop of Open, so the visibility, rows and current row have to
// be noted there; once Open has returned the dialog is closed and its rows are released. The
// checks come afterwards, on the noted values.
void TestPesquisaGlobal7::search()
{
    QFETCH(QString, sql);
    QFETCH(int, defaultField);
    QFETCH(int, defaultOperator);
    QFETCH(Case, letterCase);
    QFETCH(QString, word);
    QFETCH(QStringList, listed);
    QFETCH(QVariant, returned);

    bool stillOpen = false;
    QStringList seen;
    // Neither -1 (no current row) nor 0 (the first row), so a value that was not read from the
    // dialog cannot pass the check below.
    int current = -2;
    const QVariant result = whileOpen(
        m_dialog,
        [&] {
            setLetterCase(letterCase);
            child<QLineEdit>("Word_Search")->setText(word);
            child<QAction>("Pesquisar1")->trigger();
            stillOpen = m_dialog->isVisible();
            seen = column(0);
            current = m_dialog->currentRow();
        },
        [&] { return m_dialog->Open(sql, 1, defaultField, defaultOperator, pgWordSearch, QString()); });

    // Finding nothing is not an error: the empty list is the whole answer and no message is shown.
    QCOMPARE(m_messages->messages().size(), 0);
    if (returned.isValid()) {
        QVERIFY2(!stillOpen, "one row must close the dialog");
        QCOMPARE(result.toLongLong(), returned.toLongLong());
    } else {
        QVERIFY(stillOpen);
        QCOMPARE(seen, listed);
        QCOMPARE(current, listed.isEmpty() ? -1 : 0);
        QVERIFY(result.isNull());
    }
    QVERIFY2(!m_dialog->rows(), "the rows stay open after Open returned");
}

// Searches with a word made of a quote, a DELETE, a comment mark and both wildcards. It must match
// no family under each letter case, must find a row holding the same text, and must leave the
// number of families unchanged.
void TestPesquisaGlobal7::searchWordNeverChangesTheDatabase()
{
    const QString attack = QStringLiteral("'; DELETE FROM karvo_pcp.familia; --\"%_");
    const qint64 before = scalar(QStringLiteral("SELECT count(*) FROM karvo_pcp.familia")).toLongLong();
    // A literal row holding the same text is found by it, and only it.
    const QString sql = QStringLiteral("SELECT 1 \"Código\", 'nada' \"Texto\" UNION ALL SELECT 2, %1")
                            .arg(QStringLiteral("'''; DELETE FROM karvo_pcp.familia; --\"%_'"));
    for (const Case c : {Maiusculas, Minusculas, Identico}) {
        const QVariant result = whileOpen(
            m_dialog,
            [&] {
                setLetterCase(c);
                child<QLineEdit>("Word_Search")->setText(c == Identico ? attack : QStringLiteral("x") + attack);
                child<QAction>("Pesquisar1")->trigger();
            },
            [&] { return m_dialog->Open(familias, 1, 2, 3, pgWordSearch, QString()); });
        QVERIFY(result.isNull());
    }
    // Set before the dialog opens, since Open keeps the letter case. The row to be found has mixed
    // case and is compared for equality, where the percent sign and underscore of the word are
    // ordinary characters.
    setLetterCase(Identico);
    const QVariant found = whileOpen(
        m_dialog,
        [&] {
            child<QLineEdit>("Word_Search")->setText(attack);
            child<QAction>("Pesquisar1")->trigger();
        },
        [&] { return m_dialog->Open(sql, 1, 2, 4, pgWordSearch, QString()); });
    QCOMPARE(found.toInt(), 2);
    QCOMPARE(m_messages->messages().size(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM karvo_pcp.familia")).toLongLong(), before);
}

// A result column titled ROWID is hidden in the grid and left out of the field box, yet it still
// takes a place in the column numbers given to Open. Here column 1 is ROWID and field 3 is
// "Descrição", although that is only the second entry of the box.
void TestPesquisaGlobal7::rowIdHiddenButCounted()
{
    const QString sql = QStringLiteral("SELECT codigo_familia * 10 \"ROWID\", codigo_familia \"Código\", descricao "
                                       "\"Descrição\" FROM karvo_pcp.familia");
    QStringList entries;
    QString selected;
    bool hidden = false;
    const QVariant result = whileOpen(
        m_dialog,
        [&] {
            QComboBox *fields = child<QComboBox>("ComboBox1");
            for (int i = 0; i < fields->count(); ++i)
                entries << fields->itemText(i);
            selected = fields->currentText();
            hidden = m_dialog->grid()->isColumnHidden(0);
            child<QLineEdit>("Word_Search")->setText(QStringLiteral("dianteiro"));
            child<QAction>("Pesquisar1")->trigger();
        },
        [&] { return m_dialog->Open(sql, 1, 3, 3, pgWordSearch, QString()); });
    QCOMPARE(entries, (QStringList{"Código", "Descrição"}));
    QCOMPARE(selected, QStringLiteral("Descrição"));
    QVERIFY(hidden);
    // Family 103 is the single match, and its ROWID is 103 * 10.
    QCOMPARE(result.toInt(), 1030); // the ROWID column, counted first

    // Field 1 is now the ROWID column, which has no entry in the box, so nothing is preselected.
    // Starting from 0 makes sure the -1 was read from the box.
    int index = 0;
    whileOpen(
        m_dialog, [&] { index = child<QComboBox>("ComboBox1")->currentIndex(); },
        [&] { return m_dialog->Open(sql, 2, 1, 3, pgWordSearch, QString()); });
    QCOMPARE(index, -1);
}

// The statement has three columns and the last operator is 9, so 4, 0 and 10 each lie just outside
// their list.
void TestPesquisaGlobal7::preselectionOutsideTheListsFailsInTheDatabase_data()
{
    QTest::addColumn<int>("defaultField");
    QTest::addColumn<int>("defaultOperator");
    QTest::newRow("field past the end") << 4 << 3;
    QTest::newRow("field zero") << 0 << 3;
    QTest::newRow("operator past the end") << 2 << 10;
}

// Open accepts the bad position and shows the dialog; the failure comes only with the search. It
// must give one error message with a text, leave the dialog open over an empty grid and take back
// the wait cursor.
void TestPesquisaGlobal7::preselectionOutsideTheListsFailsInTheDatabase()
{
    QFETCH(int, defaultField);
    QFETCH(int, defaultOperator);
    bool stillOpen = false;
    bool emptyGrid = false;
    bool cursorBack = false;
    const QVariant result = whileOpen(
        m_dialog,
        [&] {
            child<QAction>("Pesquisar1")->trigger();
            stillOpen = m_dialog->isVisible();
            emptyGrid = m_dialog->rows() == nullptr && m_dialog->grid()->model()->rowCount() == 0;
            cursorBack = QGuiApplication::overrideCursor() == nullptr;
            child<QToolButton>("B_OK")->click(); // confirming without a list returns nothing
        },
        [&] { return m_dialog->Open(familias, 1, defaultField, defaultOperator, pgWordSearch, QString()); });
    QCOMPARE(m_messages->count(MessageKind::Error), 1);
    QVERIFY(!m_messages->lastText().isEmpty());
    QVERIFY(stillOpen);
    QVERIFY(emptyGrid);
    QVERIFY(cursorBack);
    QVERIFY(result.isNull());
}

// The click on "Descrição" replaces the order by "Código" given to Open, and the search that
// follows adds its condition without losing the new order. Family 102 is the one without an R, so
// the searched list is the ordered one less 102.
void TestPesquisaGlobal7::titleClickOrderKeptBySearch()
{
    QStringList ordered;
    QStringList searched;
    QStringList lines;
    whileOpen(
        m_dialog,
        [&] {
            clickTitle(QStringLiteral("Descrição"));
            ordered = column(0);
            child<QLineEdit>("Word_Search")->setText(QStringLiteral("r"));
            child<QAction>("Pesquisar1")->trigger();
            searched = column(0);
            lines = m_dialog->statement();
        },
        [&] { return m_dialog->Open(familias, 1, 2, 3, pgWordSearch, QStringLiteral("Código")); });
    QCOMPARE(ordered, (QStringList{"103", "102", "200", "104", "101"}));
    QCOMPARE(searched, (QStringList{"103", "200", "104", "101"}));
    // The first three lines wrap the caller's statement as a subquery, so the condition and the
    // order start at index 3.
    QCOMPARE(lines.mid(3), (QStringList{"/* Clausula WHERE */", "WHERE UPPER(\"Descrição\") LIKE :PALAVRA",
                                        "/* Clausula ORDER BY */", "ORDER BY \"Descrição\""}));
}

// The reverse order of steps: the click must order the four rows already found, not bring back all
// five.
void TestPesquisaGlobal7::searchConditionKeptByTitleClick()
{
    QStringList ordered;
    whileOpen(
        m_dialog,
        [&] {
            child<QLineEdit>("Word_Search")->setText(QStringLiteral("r"));
            child<QAction>("Pesquisar1")->trigger();
            clickTitle(QStringLiteral("Descrição"));
            ordered = column(0);
        },
        [&] { return m_dialog->Open(familias, 1, 2, 3, pgWordSearch, QString()); });
    QCOMPARE(ordered, (QStringList{"103", "200", "104", "101"}));
}

// The first opening leaves a condition, a title order, a word and a letter case behind. The second
// must drop the condition and the order but keep the word, selected and focused so that typing
// replaces it, and the letter case.
void TestPesquisaGlobal7::reopeningStartsCleanButKeepsTheWord()
{
    whileOpen(
        m_dialog,
        [&] {
            setLetterCase(Minusculas);
            child<QLineEdit>("Word_Search")->setText(QStringLiteral("R"));
            child<QAction>("Pesquisar1")->trigger();
            clickTitle(QStringLiteral("Descrição"));
        },
        [&] { return m_dialog->Open(familias, 1, 2, 3, pgWordSearch, QString()); });

    QStringList lines;
    QStringList codes;
    QString selectedText;
    bool wordHasFocus = false;
    whileOpen(
        m_dialog,
        [&] {
            lines = m_dialog->statement();
            codes = column(0);
            selectedText = child<QLineEdit>("Word_Search")->selectedText();
            wordHasFocus = m_dialog->focusWidget() == child<QLineEdit>("Word_Search");
        },
        [&] { return m_dialog->Open(familias, 1, 2, 3, pgWordSearch, QStringLiteral(" Código ")); });
    // The caller's statement is one entry although it spans two lines, and the heading of the
    // condition stays even with no condition under it. The order column was given as " Código "
    // and is trimmed before it is quoted.
    QCOMPARE(lines, (QStringList{"SELECT * FROM (", familias, ") PESQUISA", "/* Clausula WHERE */",
                                 "/* Clausula ORDER BY */", "ORDER BY \"Código\""}));
    QCOMPARE(codes, (QStringList{"101", "102", "103", "104", "200"}));
    QCOMPARE(selectedText, QStringLiteral("R"));
    QVERIFY(wordHasFocus);
    QVERIFY(child<QRadioButton>("RadioMinuscula")->isChecked());
}

// The text is both the row name and the switch in the test below; anything but the first three
// falls into its last branch, which confirms an empty list.
void TestPesquisaGlobal7::closingWithoutAChoice_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"B_Cancela", "Esc", "close", "confirm an empty list"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TestPesquisaGlobal7::closingWithoutAChoice()
{
    QFETCH(QString, how);
    bool closed = false;
    const QVariant result = whileOpen(
        m_dialog,
        [&] {
            if (how == QLatin1String("B_Cancela")) {
                child<QToolButton>("B_Cancela")->click();
            } else if (how == QLatin1String("Esc")) {
                QVERIFY(activate(m_dialog));
                // The key goes to the grid rather than the dialog, so Esc has to work from where
                // the focus may rest after a search.
                QTest::keyClick(m_dialog->grid(), Qt::Key_Escape);
            } else if (how == QLatin1String("close")) {
                m_dialog->close();
            } else {
                child<QLineEdit>("Word_Search")->setText(QStringLiteral("xyz"));
                child<QAction>("Pesquisar1")->trigger();
                child<QToolButton>("B_OK")->click();
            }
            closed = !m_dialog->isVisible();
        },
        [&] { return m_dialog->Open(familias, 1, 2, 3, pgWordSearch, QString()); });
    QVERIFY(closed);
    QVERIFY(result.isNull());
}

// Enter in the word box searches and moves to the grid; Enter in the grid
// confirms; F3 searches even with an empty word box (Localizar disabled).
void TestPesquisaGlobal7::keys()
{
    bool searchedAndOpen = false;
    bool gridFocused = false;
    bool localizarEnabled = true;
    int listedByF3 = 0;
    const QVariant result = whileOpen(
        m_dialog,
        [&] {
            QVERIFY(activate(m_dialog));
            QLineEdit *word = child<QLineEdit>("Word_Search");
            // Read while the word box is still empty from init(), because the text set further
            // down would enable the button.
            localizarEnabled = child<QToolButton>("B_Localiza")->isEnabled();
            QTest::keyClick(word, Qt::Key_F3);
            listedByF3 = m_dialog->rows() ? m_dialog->rows()->rowCount() : -1;
            // Two families match, which keeps the dialog open; with a single match it would close
            // and the focus could not be seen moving to the grid.
            word->setText(QStringLiteral("traseiro"));
            word->setFocus();
            QTest::keyClick(word, Qt::Key_Return);
            searchedAndOpen = m_dialog->isVisible() && m_dialog->rows() && m_dialog->rows()->rowCount() == 2;
            gridFocused = m_dialog->focusWidget() == m_dialog->grid();
            // Rows count from 0, so this is the second of 101 and 104, and Enter must return 104
            // rather than the first row.
            m_dialog->setCurrentRow(1);
            QTest::keyClick(m_dialog->grid(), Qt::Key_Return);
        },
        [&] { return m_dialog->Open(familias, 1, 2, 1, pgWordSearch, QString()); });
    QVERIFY(!localizarEnabled);
    QCOMPARE(listedByF3, 5);
    QVERIFY(searchedAndOpen);
    QVERIFY(gridFocused);
    QCOMPARE(result.toInt(), 104);
}

// Alt+L with the word box empty ("Localizar" disabled) types no "l": Enter
// then searches for the empty word, lists every family and confirms none.
void TestPesquisaGlobal7::altLetterTypesNothing()
{
    child<QLineEdit>("Word_Search")->clear();
    // These starting values are the opposite of what is expected, so the checks pass only if the
    // action really ran to its end.
    QString word = QStringLiteral("?");
    bool localizarEnabled = true;
    int listed = 0;
    bool openAfterEnter = false;
    const QVariant result = whileOpen(
        m_dialog,
        [&] {
            QVERIFY(activate(m_dialog));
            QLineEdit *box = child<QLineEdit>("Word_Search");
            QTest::keyClick(box, Qt::Key_L, Qt::AltModifier);
            word = box->text();
            localizarEnabled = child<QToolButton>("B_Localiza")->isEnabled();
            QTest::keyClick(box, Qt::Key_Return);
            openAfterEnter = m_dialog->isVisible();
            listed = m_dialog->rows() ? m_dialog->rows()->rowCount() : -1;
        },
        [&] { return m_dialog->Open(familias, 1, 2, 3, pgWordSearch, QString()); });
    QCOMPARE(word, QString());
    QVERIFY(!localizarEnabled);
    QVERIFY(openAfterEnter);
    QCOMPARE(listed, 5);
    QVERIFY(result.isNull());
}

// With pgSingle the search controls are hidden, F3 is off and the focus starts in the grid. No
// search can run, so field and operator are given as 0, and the choice is made by double click.
void TestPesquisaGlobal7::listOnlyStyle()
{
    bool searchRowHidden = false;
    bool f3Disabled = false;
    bool gridFocused = false;
    const QVariant result = whileOpen(
        m_dialog,
        [&] {
            QVERIFY(activate(m_dialog));
            searchRowHidden = child<QWidget>("Panel1")->isHidden() && child<QWidget>("B_Localiza")->isHidden();
            f3Disabled = !child<QAction>("Pesquisar1")->isEnabled();
            gridFocused = m_dialog->focusWidget() == m_dialog->grid();
            QTableView *grid = m_dialog->grid();
            // Row 2 counted from 0 is family 103 in code order. The rectangle is in viewport
            // coordinates, so the clicks go to the viewport and not to the grid. Open was asked
            // for column 2, hence the description comes back and not the code.
            const QRect cell = grid->visualRect(grid->model()->index(2, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        },
        [&] { return m_dialog->Open(familias, 2, 0, 0, pgSingle, QStringLiteral("Código")); });
    QVERIFY(searchRowHidden);
    QVERIFY(f3Disabled);
    QVERIFY(gridFocused);
    QCOMPARE(result.toString(), QStringLiteral("DIANTEIRO"));
}

// The statement names a column that does not exist, so it fails as Open runs it. The error reaches
// the caller as a DatabaseError, and the dialog must be left neither visible nor holding rows.
void TestPesquisaGlobal7::failingStatementLeavesOpenUnshown()
{
    bool shown = true;
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             whileOpen(
                                 m_dialog, [] {},
                                 [&] {
                                     return m_dialog->Open(QStringLiteral("SELECT nada FROM karvo_pcp.familia"), 1, 1,
                                                           3, pgWordSearch, QString());
                                 },
                                 &shown));
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(!m_dialog->rows());
}

// As the packing-list filter calls it: result column 1, the column "Data"
// and "Contendo" preselected; the dates are searched as the user reads them.
void TestPesquisaGlobal7::packingListSearch()
{
    const QString sql = catalog(QStringLiteral("PesquisaRomaneio"));
    QString preselected;
    QStringList all;
    const QVariant result = whileOpen(
        m_dialog,
        [&] {
            preselected = child<QComboBox>("ComboBox1")->currentText() + u' '
                          + child<QComboBox>("ComboBox2")->currentText();
            // The whole list is read before the search, since the single match then closes the
            // dialog. Column 1 from 0 is the same column as field 2 in the call to Open.
            all = column(1);
            child<QLineEdit>("Word_Search")->setText(QStringLiteral("06/03/2026"));
            child<QAction>("Pesquisar1")->trigger();
        },
        [&] { return m_dialog->Open(sql, 1, 2, 3, pgWordSearch, QString()); });
    QCOMPARE(preselected, QStringLiteral("Data Contendo"));
    QVERIFY2(all.contains(QStringLiteral("06/03/2026")), qPrintable(all.join(u',')));
    QCOMPARE(result.toInt(), 16);
}

// Provides a main() with a QApplication, which widgets need. The include after it brings in the
// meta-object code, as the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestPesquisaGlobal7)
#include "tst_PesquisaGlobal7.moc"
