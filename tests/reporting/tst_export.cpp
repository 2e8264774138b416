// PDF export results: a file is complete or absent, errors come back as
// results with a message.

#include "ReportTestKit.h"

#include "reporting/Exporters.h"
#include "reporting/Generator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace karvo::reporting;
using namespace karvo::reporting::test;

class TestExport : public QObject {
    Q_OBJECT
private slots:
    void replacesExistingFileWholeAndLeavesNoTemporary();
    void unwritableFolderIsAFileError();
    void emptyDocumentHasNothingToPrint();

private:
    std::shared_ptr<Document> smallDocument()
    {
        auto report = smallReport(R"("detail": {"name": "detail", "height": 5, "items": [
            {"type": "dataText", "name": "dK", "left": 0, "top": 0, "width": 20, "height": 4, "field": "K"}]})");
        auto rows = table(QStringLiteral("K"), {"1", "2"});
        report->setRowSource(rows.get());
        return generate(*report);
    }
};

void TestExport::replacesExistingFileWholeAndLeavesNoTemporary()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    const ExportResult r = exportPdf(*smallDocument(), path);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QVERIFY(r.message.contains(QDir::toNativeSeparators(path)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
    const PdfText pdf = readPdf(path);
    QCOMPARE(pdf.pages, 1);
    QCOMPARE(pdf.wordsOnPage(1).mid(0, 3), (QStringList{"HDR", "1", "1"}));
}

void TestExport::unwritableFolderIsAFileError()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/report.pdf"));
    const ExportResult r = exportPdf(*smallDocument(), path);
    QCOMPARE(r.status, ExportResult::FileError);
    QVERIFY2(r.message.contains(QDir::toNativeSeparators(path)), qPrintable(r.message));
    QVERIFY(!QFile::exists(path));
}

void TestExport::emptyDocumentHasNothingToPrint()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const ExportResult r = exportPdf(Document(), path);
    QCOMPARE(r.status, ExportResult::NothingToPrint);
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
