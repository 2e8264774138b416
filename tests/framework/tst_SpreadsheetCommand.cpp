// The preview's spreadsheet command: when it asks for a file, what it
// offers, when it writes, and the message that tells how the writing ended.
#include "framework/SaveFileDialog.h"
#include "framework/SpreadsheetCommand.h"
#include "support/MessageRecorder.h"

#include <QDir>
#include <QTest>

using namespace karvo;

// One data-driven test: exportGiven, chosen and failure set up a row, asked and message are its
// expected outcome.
class TestSpreadsheetCommand : public QObject {
    Q_OBJECT
private slots:
    // The runner captures locals of run() by reference, so it must not outlive a row. Qt Test
    // calls cleanup() even when a comparison left the test early.
    void cleanup() { SaveFileDialog::setRunner({}); }
    void run_data();
    void run();
};

void TestSpreadsheetCommand::run_data()
{
    QTest::addColumn<bool>("exportGiven");
    QTest::addColumn<QString>("chosen");  // the dialog's answer; empty: cancelled
    QTest::addColumn<QString>("failure"); // the export's error; empty: written
    QTest::addColumn<bool>("asked");      // the dialog was shown
    QTest::addColumn<int>("message");     // the kind of the one message, or -1 for none
    // Only a path to pass around: the export below records it and creates no file.
    const QString file = QDir::temp().filePath(QStringLiteral("mapa.csv"));
    // A file is chosen here too, so a dialog opened by mistake would get an answer and show up in
    // the comparison with asked.
    QTest::newRow("no export: no command") << false << file << "" << false << -1;
    QTest::newRow("cancelled: nothing written") << true << ""
                                                << "" << true << -1;
    QTest::newRow("written") << true << file << "" << true << int(MessageKind::Information);
    QTest::newRow("the export fails") << true << file << "disco cheio" << true << int(MessageKind::Error);
}

void TestSpreadsheetCommand::run()
{
    QFETCH(bool, exportGiven);
    QFETCH(QString, chosen);
    QFETCH(QString, failure);
    QFETCH(bool, asked);
    QFETCH(int, message);
    test::MessageRecorder messages;
    QString offered;
    QStringList filters;
    bool shown = false;
    SaveFileDialog::setRunner([&](QWidget *, const QString &, const QString &suggested, const QStringList &names) {
        shown = true;
        offered = suggested;
        filters = names;
        return chosen;
    });
    QStringList written;
    SpreadsheetCommand command;
    if (exportGiven) {
        command.setExport([&](const QString &path) {
            // Recorded before the outcome is decided, so a failing export still counts as called.
            written << path;
            reporting::ExportResult result;
            result.message = failure.isEmpty() ? QStringLiteral("Gravado em ") + path : failure;
            if (!failure.isEmpty())
                result.status = reporting::ExportResult::FileError;
            return result;
        });
    }
    QCOMPARE(command.available(), exportGiven);
    // Called even when no export is set; the command must then neither ask, write nor report.
    command.run(nullptr, QStringLiteral("Mapa 05-03-2026"));

    QCOMPARE(shown, asked);
    if (asked) {
        // The command adds ".xlsx" to the title it was given.
        QCOMPARE(offered, SaveFileDialog::inLastFolder(QStringLiteral("Mapa 05-03-2026.xlsx")));
        QCOMPARE(filters.size(), 2);
    }
    // Expects one call with the chosen path, also in the failing row, and none when the dialog was
    // cancelled or not shown.
    QCOMPARE(written, asked && !chosen.isEmpty() ? QStringList{chosen} : QStringList());
    if (message < 0) {
        QVERIFY(messages.messages().isEmpty());
    } else {
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(int(messages.messages().first().kind), message);
        // A success text must name the file, as "Gravado em " plus the path does; a failure must
        // carry the export's own error, "disco cheio".
        QVERIFY(messages.lastText().contains(failure.isEmpty() ? chosen : failure));
    }
}

// Creates only a QCoreApplication, so no real widget may be built here; the runner replaces the
// dialog and the parent passed is null.
QTEST_GUILESS_MAIN(TestSpreadsheetCommand)
#include "tst_SpreadsheetCommand.moc"
