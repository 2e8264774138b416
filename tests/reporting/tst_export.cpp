// PDF export results: a file is complete or absent, errors come back as
// results with a message.

#include "ReportTestKit.h"

#include "reporting/Exporters.h"
#include "reporting/Generator.h"
#include "reporting/PdfWriter.h"

#include <QBuffer>

#include <QDir>
#include <QFile>
#include <QProcess>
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
    void pdfWriterPageRangeOfAnEmptyDocument_data();
    void pdfWriterPageRangeOfAnEmptyDocument();

private:
    // The report and its rows are local and end with this method, so the tests can use the result
    // only because a generated document needs neither of them any more.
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
    // Listing hidden files too makes a leftover temporary file with a leading dot fail the
    // comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
    const PdfText pdf = readPdf(path);
    QCOMPARE(pdf.pages, 1);
    QCOMPARE(pdf.wordsOnPage(1).mid(0, 3), (QStringList{"HDR", "1", "1"}));
}

void TestExport::unwritableFolderIsAFileError()
{
    QTemporaryDir dir;
    // The folder "missing" is never made, and the export is expected to report that and not to
    // create it.
    const QString path = dir.filePath(QStringLiteral("missing/report.pdf"));
    const ExportResult r = exportPdf(*smallDocument(), path);
    QCOMPARE(r.status, ExportResult::FileError);
    QVERIFY2(r.message.contains(QDir::toNativeSeparators(path)), qPrintable(r.message));
    QVERIFY(!QFile::exists(path));
}

// An empty document gets a status of its own, apart from FileError, and must not leave even an
// empty file behind.
void TestExport::emptyDocumentHasNothingToPrint()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const ExportResult r = exportPdf(Document(), path);
    QCOMPARE(r.status, ExportResult::NothingToPrint);
    QVERIFY(!QFile::exists(path));
}

void TestExport::pdfWriterPageRangeOfAnEmptyDocument_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // A last page of -1 stands for the document's end. The other two rows name pages that a
    // document of none cannot have: cutting 1 to 3 down to 0 pages would give 1 to 0.
    QTest::newRow("whole document") << 1 << -1;
    QTest::newRow("pages 1 to 3") << 1 << 3;
    QTest::newRow("pages 2 to 5") << 2 << 5;
}

// No page to keep the range inside: the writer writes a document of no
// pages instead of clamping to a range whose end is before its start.
void TestExport::pdfWriterPageRangeOfAnEmptyDocument()
{
    QFETCH(int, first);
    QFETCH(int, last);
    const Document empty;
    PdfWriter writer(empty);
    writer.setPageRange(first, last);
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    QString error;
    // Success is expected here, although exportPdf answers NothingToPrint for an empty document:
    // that refusal belongs to the export and not to the writer.
    QVERIFY2(writer.write(out, &error), qPrintable(error));
    QVERIFY(out.data().startsWith("%PDF-"));
    // The page tree sits in a compressed object stream: qpdf reads it.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
    // qpdf works on a file, so the bytes gathered in memory are written out for it first.
    writeFile(pdf, out.data());
    QVERIFY(karvo::test::toolPresent(QStringLiteral("qpdf"), "qpdf"));
    QProcess pages;
    pages.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf});
    // False if qpdf did not start or is still running after 60 seconds, so the output below is
    // read only from a finished process.
    QVERIFY(pages.waitForFinished(60000));
    QCOMPARE(pages.readAllStandardOutput().trimmed(), QByteArray("0"));
    // qpdf can print a count and still end with a non-zero code when it finds something wrong in
    // the file.
    QCOMPARE(pages.exitCode(), 0);
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
