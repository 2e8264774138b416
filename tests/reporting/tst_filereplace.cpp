// Finishing an exported file: the finished file replaces the destination
// in one step (also over an existing file, which a plain rename refuses on
// Windows), a failed replace leaves the destination as it was, and a
// second export to the same file replaces the first.
#include "ReportTestKit.h"

#include "reporting/Exporters.h"
#include "reporting/FileReplace.h"
#include "reporting/Generator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

using namespace karvo::reporting;
using namespace karvo::reporting::test;

namespace {

// Includes hidden files, since staging names start with a dot, and sorts by name so that the
// result can be compared with a fixed list.
QStringList filesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestFileReplace : public QObject {
    Q_OBJECT
private slots:
    void replaces_data();
    void replaces();
    void failedReplaceKeepsTheDestination();
    void stagedTemporaryFileReplacesTheTarget();
    void stagingNameBesideTheTarget_data();
    void stagingNameBesideTheTarget();
    void secondExportToTheSameFileReplacesTheFirst();

private:
    std::shared_ptr<Document> document(const QStringList &rows)
    {
        auto report = smallReport(R"("detail": {"name": "detail", "height": 5, "items": [
            {"type": "dataText", "name": "dK", "left": 0, "top": 0, "width": 20, "height": 4, "field": "K"}]})");
        // The qualified name is needed because the new variable, also called `table`, already
        // hides the function within its own initializer.
        auto table = karvo::reporting::test::table(QStringLiteral("K"), rows);
        report->setRowSource(table.get());
        return generate(*report);
    }
};

void TestFileReplace::replaces_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("new file") << false;
    QTest::newRow("over an existing file") << true;
}

void TestFileReplace::replaces()
{
    QFETCH(bool, targetExists);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("mapa.pdf"));
    const QString finished = dir.filePath(QStringLiteral(".mapa.pdf.abc123.pdf"));
    // The old text is longer on purpose: writing "new" over its start without cutting the rest
    // would leave a tail that the comparison finds.
    if (targetExists)
        writeFile(target, "old contents, longer than the new ones");
    writeFile(finished, "new");
    QString error;
    QVERIFY2(replaceFile(finished, target, &error), qPrintable(error));
    QCOMPARE(readFile(target), QByteArray("new"));
    // The finished file must be gone as well, so the replace has to move it and not copy it.
    QCOMPARE(filesIn(dir), QStringList{QStringLiteral("mapa.pdf")});
}

void TestFileReplace::failedReplaceKeepsTheDestination()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("mapa.pdf"));
    writeFile(target, "old");
    QString error;
    // The source does not exist, so the replace must fail, give a reason and leave the target
    // alone. An implementation that removed the target before moving the new file would lose "old"
    // here.
    QVERIFY(!replaceFile(dir.filePath(QStringLiteral("missing.pdf")), target, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(target), QByteArray("old"));
}

// A temporary file still holds its handle after close(); the replace must
// work all the same, and leave nothing beside the target.
void TestFileReplace::stagedTemporaryFileReplacesTheTarget()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("mapa.pdf"));
    writeFile(target, "old");
    {
        // QTemporaryFile puts its own characters in place of the pattern's XXXXXX. The block ends
        // its life before the checks, because by default its destructor removes the file: the
        // target must survive that, with no staging file left over.
        QTemporaryFile staged(stagingPattern(target));
        QVERIFY(staged.open());
        staged.write("new");
        staged.close();
        QString error;
        QVERIFY2(replaceWithStaged(staged, target, &error), qPrintable(error));
    }
    QCOMPARE(readFile(target), QByteArray("new"));
    QCOMPARE(filesIn(dir), QStringList{QStringLiteral("mapa.pdf")});
}

void TestFileReplace::stagingNameBesideTheTarget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("pdf") << QStringLiteral("mapa.pdf") << QStringLiteral(".pdf");
    QTest::newRow("two dots") << QStringLiteral("mapa.dia.xlsx") << QStringLiteral(".xlsx");
    // With no suffix to repeat, the pattern ends in the placeholder itself.
    QTest::newRow("no suffix") << QStringLiteral("mapa") << QStringLiteral(".XXXXXX");
}

// The temporary file is hidden, in the target's folder (the replace never
// crosses volumes) and ends with the target's suffix.
void TestFileReplace::stagingNameBesideTheTarget()
{
    QFETCH(QString, name);
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    const QString pattern = stagingPattern(dir.filePath(name));
    QVERIFY2(pattern.endsWith(suffix), qPrintable(pattern));
    QVERIFY2(pattern.contains(QStringLiteral("XXXXXX")), qPrintable(pattern));
    // No such file exists; QFileInfo is used only to split the path into folder and name.
    const QFileInfo staged(pattern);
    QCOMPARE(staged.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    // The whole target name follows the dot: for "mapa.dia.xlsx" the pattern starts with
    // ".mapa.dia.xlsx" and ends with ".xlsx", with the placeholder somewhere inside.
    QVERIFY(staged.fileName().startsWith(QLatin1Char('.') + name));
}

void TestFileReplace::secondExportToTheSameFileReplacesTheFirst()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mapa.pdf"));
    ExportResult r = exportPdf(*document({"1"}), path);
    QVERIFY2(r.ok(), qPrintable(r.message));
    const QByteArray first = readFile(path);
    // Forty rows must fill more than one page, because the message is checked for the plural
    // "páginas". The second file is thus larger than the first, the opposite of replaces(), where
    // the new contents are shorter.
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QString::number(i);
    r = exportPdf(*document(many), path);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("páginas")), qPrintable(r.message));
    const QByteArray second = readFile(path);
    QVERIFY(second.startsWith("%PDF-"));
    // The end marker may be followed by a line break, hence the trimming; finding it last shows
    // that the file was not cut short.
    QVERIFY(second.trimmed().endsWith("%%EOF"));
    QVERIFY(second.size() > first.size());
    QCOMPARE(filesIn(dir), QStringList{QStringLiteral("mapa.pdf")});
}

QTEST_MAIN(TestFileReplace)
#include "tst_filereplace.moc"
