// The base form: Enter moves on through the tab order (wrapping), a data
// grid takes Enter as "next column", and the provider-flag routines.

#include "FixtureReady.h"
#include "framework/C_Global_Form7.h"
#include "session/Errors.h"
#include "support/MessageRecorder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace karvo;

// Lets QVariant carry the flags, which addColumn and QFETCH need for the columns of
// setFlagKey_data. It has to stand outside the namespaces and before the first use.
Q_DECLARE_METATYPE(karvo::ProviderFlags)

namespace {

// A grid that records the keys it receives.
class RecordingGrid : public QTableView {
public:
    using QTableView::QTableView;
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Noted first and then passed on, so the grid still behaves as a plain QTableView.
        keys << event->key();
        QTableView::keyPressEvent(event);
    }
};

// A derived window as the report windows are: its controls in the client
// area, in tab order first, second, check box, grid.
class FormFixture : public TCF_Global_Form7, public karvo::test::FixtureReady {
public:
    // The base class is complete before these members are set, so clientArea() can be called here.
    // Qt's default tab order follows the order of creation, which makes the order of these
    // declarations part of the tests.
    QLineEdit *first = new QLineEdit(clientArea());
    QLineEdit *second = new QLineEdit(clientArea());
    QCheckBox *check = new QCheckBox(QStringLiteral("opção"), clientArea());
    RecordingGrid *grid = new RecordingGrid(clientArea());
    // Three rows and four columns, so the last column is 3.
    QStandardItemModel model{3, 4};

    FormFixture()
    {
        auto *layout = new QVBoxLayout(clientArea());
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second), static_cast<QWidget *>(check),
                           static_cast<QWidget *>(grid)})
            layout->addWidget(w);
        grid->setModel(&model);
        show();
        activateWindow();
        // hasFocus() is only true in the active window; without this wait the focus checks could
        // fail by chance.
        expect(QTest::qWaitForWindowActive(this), "the window never became active");
    }
};

// Three fields with different starting flags: ID keeps the defaults, NOME is hidden and required,
// VALOR is required and lacks pfInWhere. The tests can so tell flags that were replaced from flags
// that were kept.
RowSet sampleFields()
{
    FieldDef id{QStringLiteral("ID"), FieldType::Int32};
    FieldDef nome{QStringLiteral("NOME"), FieldType::Text};
    nome.providerFlags = ProviderFlags(pfInUpdate) | pfInWhere | pfHidden;
    nome.required = true;
    FieldDef valor{QStringLiteral("VALOR"), FieldType::Double};
    valor.providerFlags = pfInUpdate;
    valor.required = true;
    return RowSet({id, nome, valor});
}

// The exact flags expected of a key field after SetFlagKey.
const ProviderFlags kKey = ProviderFlags(pfInUpdate) | pfInWhere | pfInKey;

} // namespace

// The Enter tests build a shown FormFixture and check it with VERIFY_READY first. The flag tests
// need only a form that is never shown, and a fresh RowSet that its methods change in place.
class TestGlobalForm : public QObject {
    Q_OBJECT
private slots:
    void enterMovesToTheNextControl();
    void enterWrapsAfterTheLastControl();
    void enterWithoutFocusedControlFocusesTheFirst();
    void otherKeysReachTheControl();
    void enterOnGridSelectsNextColumn_data();
    void enterOnGridSelectsNextColumn();
    void enterInAnotherWindowIsLeftAlone();
    void escapeDoesNotClose();
    void setFlagKey_data();
    void setFlagKey();
    void setFlagField();
    void setFlagFieldStopsAtAnUnknownName();
};

void TestGlobalForm::enterMovesToTheNextControl()
{
    FormFixture form;
    VERIFY_READY(form);
    QSignalSpy returnPressed(form.first, &QLineEdit::returnPressed);
    form.first->setFocus();
    form.first->setText(QStringLiteral("abc"));
    QTest::keyClick(form.first, Qt::Key_Return);
    QVERIFY(form.second->hasFocus());
    // returnPressed stays silent because the form takes the key before the edit sees it.
    QCOMPARE(returnPressed.count(), 0);          // the edit never got the key
    QTest::keyClick(form.second, Qt::Key_Enter); // keypad Enter too
    QVERIFY(form.check->hasFocus());
}

void TestGlobalForm::enterWrapsAfterTheLastControl()
{
    FormFixture form;
    VERIFY_READY(form);
    form.grid->setFocusPolicy(Qt::NoFocus); // the check box is now the last
    form.check->setFocus();
    QTest::keyClick(form.check, Qt::Key_Return);
    QVERIFY(form.first->hasFocus());
}

void TestGlobalForm::enterWithoutFocusedControlFocusesTheFirst()
{
    FormFixture form;
    VERIFY_READY(form);
    form.first->setFocus();
    form.first->clearFocus();
    // Makes sure of the starting point: were a control still focused, the key would test the
    // ordinary move to the next one.
    QVERIFY(!form.focusWidget() || !form.focusWidget()->hasFocus());
    // Sent to the form itself, as no control is there to receive it.
    QTest::keyClick(&form, Qt::Key_Return);
    QVERIFY(form.first->hasFocus());
}

void TestGlobalForm::otherKeysReachTheControl()
{
    FormFixture form;
    VERIFY_READY(form);
    form.first->setFocus();
    QTest::keyClicks(form.first, QStringLiteral("a1"));
    // Tab is checked with the letters, since Qt's own focus change must go on working beside the
    // handling of Enter.
    QTest::keyClick(form.first, Qt::Key_Tab);
    QCOMPARE(form.first->text(), QStringLiteral("a1"));
    QVERIFY(form.second->hasFocus());
}

void TestGlobalForm::enterOnGridSelectsNextColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expected");
    QTest::newRow("first column") << 0 << 1;
    QTest::newRow("middle column") << 2 << 3;
    // Column 3 is the last of four, so Enter goes back to column 0.
    QTest::newRow("last column") << 3 << 0;
}

void TestGlobalForm::enterOnGridSelectsNextColumn()
{
    QFETCH(int, column);
    FormFixture form;
    VERIFY_READY(form);
    form.grid->setFocus();
    form.grid->setCurrentIndex(form.model.index(1, column));
    QTest::keyClick(form.grid, Qt::Key_Return);
    // The focus stays in the grid: here Enter moves the current cell and not on to the next
    // control.
    QVERIFY(form.grid->hasFocus());
    // The row stays the same, also when the column wraps.
    QCOMPARE(form.grid->currentIndex().row(), 1);
    QTEST(form.grid->currentIndex().column(), "expected");
    QCOMPARE(form.grid->keys, QList<int>{Qt::Key_Return}); // the grid still gets Enter
}

void TestGlobalForm::enterInAnotherWindowIsLeftAlone()
{
    FormFixture form;
    VERIFY_READY(form);
    QWidget other;
    auto *edit = new QLineEdit(&other);
    QSignalSpy returnPressed(edit, &QLineEdit::returnPressed);
    other.show();
    QTest::keyClick(edit, Qt::Key_Return);
    // One signal shows that the edit handled the key itself: the form must take Enter only from
    // its own controls.
    QCOMPARE(returnPressed.count(), 1);
}

void TestGlobalForm::escapeDoesNotClose()
{
    FormFixture form;
    VERIFY_READY(form);
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_Escape);
    // A plain QDialog is hidden by Escape; this window has to stay.
    QVERIFY(form.isVisible());
}

void TestGlobalForm::setFlagKey_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<ProviderFlags>("id");
    QTest::addColumn<ProviderFlags>("nome");
    QTest::addColumn<ProviderFlags>("valor");

    const ProviderFlags update(pfInUpdate);
    const ProviderFlags updateHidden = ProviderFlags(pfInUpdate) | pfHidden;
    // Without keys each field loses pfInWhere, while NOME keeps pfHidden.
    QTest::newRow("no keys") << QStringList{} << update << updateHidden << update;
    QTest::newRow("one key") << QStringList{QStringLiteral("ID")} << kKey << updateHidden << update;
    // As a key NOME also loses pfHidden: a key field gets exactly kKey, whatever it had before.
    QTest::newRow("two keys") << QStringList{QStringLiteral("ID"), QStringLiteral("NOME")} << kKey << kKey << update;
    QTest::newRow("two keys reversed") << QStringList{QStringLiteral("NOME"), QStringLiteral("ID")} << kKey << kKey
                                       << update;
    // SetFlagKey compares names with their case, so `id` does not find ID, and all fields are
    // treated as not being keys.
    QTest::newRow("letter case differs") << QStringList{QStringLiteral("id")} << update << updateHidden << update;
    // A name that no field has is passed over without an error, unlike in SetFlagField.
    QTest::newRow("unknown name") << QStringList{QStringLiteral("XX")} << update << updateHidden << update;
    QTest::newRow("key without pfInWhere before")
        << QStringList{QStringLiteral("VALOR")} << update << updateHidden << kKey;
}

void TestGlobalForm::setFlagKey()
{
    QFETCH(QStringList, keys);
    TCF_Global_Form7 form;
    RowSet rows = sampleFields();
    form.SetFlagKey(rows, keys);
    QTEST(rows.fieldDef(0).providerFlags, "id");
    QTEST(rows.fieldDef(1).providerFlags, "nome");
    QTEST(rows.fieldDef(2).providerFlags, "valor");
    QVERIFY(rows.fieldDef(1).required); // required flags untouched
    QVERIFY(rows.fieldDef(2).required);
}

void TestGlobalForm::setFlagField()
{
    TCF_Global_Form7 form;
    RowSet rows = sampleFields();
    // Here letter case does not matter: `valor` and `Nome` find their fields. The given flags
    // replace the old ones, and `required` is cleared.
    form.SetFlagField(rows, {QStringLiteral("valor"), QStringLiteral("Nome")}, ProviderFlags(pfInKey));
    // ID was not named and still has the default flags.
    QCOMPARE(rows.fieldDef(0).providerFlags, ProviderFlags(pfInUpdate) | pfInWhere);
    QCOMPARE(rows.fieldDef(1).providerFlags, ProviderFlags(pfInKey));
    QCOMPARE(rows.fieldDef(2).providerFlags, ProviderFlags(pfInKey));
    QVERIFY(!rows.fieldDef(1).required);
    QVERIFY(!rows.fieldDef(2).required);
}

void TestGlobalForm::setFlagFieldStopsAtAnUnknownName()
{
    TCF_Global_Form7 form;
    RowSet rows = sampleFields();
    // The names are handled in the order given, and nothing is undone on an error: VALOR, before
    // the unknown XX, stays changed, while NOME, after it, is never reached.
    QVERIFY_THROWS_EXCEPTION(karvo::Error,
                             form.SetFlagField(rows,
                                               {QStringLiteral("VALOR"), QStringLiteral("XX"), QStringLiteral("NOME")},
                                               ProviderFlags()));
    QCOMPARE(rows.fieldDef(2).providerFlags, ProviderFlags());
    QVERIFY(!rows.fieldDef(2).required);
    QCOMPARE(rows.fieldDef(1).providerFlags, ProviderFlags(pfInUpdate) | pfInWhere | pfHidden);
    QVERIFY(rows.fieldDef(1).required);
}

// Creates a QApplication, which widgets need; the guiless variant would give only a
// QCoreApplication.
QTEST_MAIN(TestGlobalForm)
#include "tst_GlobalForm.moc"
