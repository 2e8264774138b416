// The objects of a PDF file packed into object streams and found again
// through the cross-reference stream: each object number leads to its own
// dictionary, however the objects were handed over and wherever an object
// stream ends; qpdf finds nothing wrong with the file.

#include "ReportTestKit.h"

#include "reporting/PdfFile.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace karvo::reporting;
using namespace karvo::reporting::test;

namespace {

QByteArray qpdf(const QStringList &args, int *exitCode)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), args);
    if (!p.waitForFinished(60000))
        qFatal("qpdf did not finish");
    *exitCode = p.exitCode();
    return p.readAllStandardOutput() + p.readAllStandardError();
}

// The file as a reader that follows the cross-reference stream finds its
// objects: the body of object `id`, from the object stream and index the
// entry names (qpdf looks objects up by number within a stream, poppler and
// pdf.js by index, so the index must be right too).
class XrefReader {
public:
    explicit XrefReader(QByteArray file) : file_(std::move(file))
    {
        const qsizetype at = file_.lastIndexOf("startxref\n");
        const QByteArray entries = streamAt(file_.mid(at + 10).split('\n').front().toLongLong(), &dict_);
        const QRegularExpressionMatch w = QRegularExpression(QStringLiteral("/W \\[1 (\\d) 2\\]"))
                                              .match(QString::fromLatin1(dict_));
        wide_ = w.hasMatch() ? w.captured(1).toInt() : 0;
        entries_ = entries;
    }
    QByteArray body(int id) const
    {
        const int size = 3 + wide_;
        if (wide_ == 0 || qsizetype(id + 1) * size > entries_.size())
            return "no entry";
        const char *e = entries_.constData() + qsizetype(id) * size;
        qint64 field = 0;
        for (int i = 0; i < wide_; ++i)
            field = (field << 8) | uchar(e[1 + i]);
        const int index = (uchar(e[1 + wide_]) << 8) | uchar(e[2 + wide_]);
        if (e[0] != 2)
            return "not in an object stream";
        const qsizetype streamEntry = qsizetype(field) * size;
        qint64 offset = 0;
        for (int i = 0; i < wide_; ++i)
            offset = (offset << 8) | uchar(entries_[streamEntry + 1 + i]);
        QByteArray dict;
        const QByteArray packed = streamAt(offset, &dict);
        const auto number = [&dict](const char *key) {
            const qsizetype k = dict.indexOf(key);
            return k < 0 ? -1 : dict.mid(k + qsizetype(qstrlen(key))).split(' ').front().toInt();
        };
        const int first = number("/First "), count = number("/N ");
        const QList<QByteArray> header = packed.left(first).simplified().split(' ');
        if (index >= count || header.size() != 2 * count || header[2 * index].toInt() != id)
            return "another object at its index";
        return packed.mid(first + header[2 * index + 1].toInt());
    }

private:
    QByteArray streamAt(qint64 offset, QByteArray *dict) const
    {
        const qsizetype start = file_.indexOf("stream\n", offset);
        *dict = file_.mid(offset, start - offset);
        const qsizetype l = dict->indexOf("/Length ");
        const int length = dict->mid(l + 8).split(' ').front().toInt();
        QByteArray z(4, '\0');
        z[0] = char(0x01); // room for 16 MB
        return qUncompress(z + file_.mid(start + 7, length));
    }

    QByteArray file_, dict_, entries_;
    int wide_ = 0;
};

} // namespace

class TestPdfFile : public QObject {
    Q_OBJECT
private slots:
    void everyObjectIsFoundByItsNumber_data();
    void everyObjectIsFoundByItsNumber();
};

void TestPdfFile::everyObjectIsFoundByItsNumber_data()
{
    QTest::addColumn<int>("count");       // dictionaries besides catalog, page tree and information
    QTest::addColumn<int>("flushEvery");  // objects begun in one buffer before it is written
    QTest::addColumn<bool>("withStream"); // a stream object between each flush
    QTest::newRow("one") << 1 << 1 << false;
    QTest::newRow("one object stream full") << 197 << 1 << false;
    QTest::newRow("one past a full stream") << 198 << 1 << false;
    QTest::newRow("several streams, many per flush") << 450 << 64 << false;
    QTest::newRow("all in one flush") << 450 << 450 << false;
    QTest::newRow("streams between the flushes") << 300 << 7 << true;
}

void TestPdfFile::everyObjectIsFoundByItsNumber()
{
    QFETCH(int, count);
    QFETCH(int, flushEvery);
    QFETCH(bool, withStream);
    QVERIFY(karvo::test::toolPresent(QStringLiteral("qpdf"), "qpdf"));
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    {
        pdf::File file(out);
        const int catalog = file.newObject(), pages = file.newObject(), info = file.newObject();
        pdf::Buffer b;
        b << "%PDF-1.5\n";
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) {
            ids.push_back(file.newObject());
            file.beginObject(ids.back(), b);
            // A body as callers write it: the dictionary and a line end.
            b << "<< /K " << i << " /S (" << std::string(std::size_t(i % 5), 'x') << ") >>\n";
            if ((i + 1) % flushEvery == 0 || i + 1 == count) {
                QVERIFY(file.flush(b));
                if (withStream)
                    file.flateStream(file.newObject(), std::string(), std::string("0 0 m 1 1 l S"));
            }
        }
        file.beginObject(pages, b);
        b << "<< /Type /Pages /Count 0 /Kids [] >>\n";
        file.beginObject(catalog, b);
        b << "<< /Type /Catalog /Pages " << pages << " 0 R >>\n";
        file.beginObject(info, b);
        b << "<< /Producer (KARVO) >>\n";
        QVERIFY(file.flush(b));
        file.finish(catalog, info);
        QVERIFY(!file.failed());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("objects.pdf"));
        writeFile(path, out.data());
        int exit = -1;
        const QByteArray said = qpdf({QStringLiteral("--check"), path}, &exit);
        QVERIFY2(exit == 0 && !said.contains("WARNING"), said.constData());
        // Every object found where its entry says.
        const XrefReader reader(out.data());
        for (int i = 0; i < count; ++i) {
            const QByteArray body = reader.body(ids[std::size_t(i)]);
            QVERIFY2(body.startsWith("<< /K " + QByteArray::number(i) + " /S ("), body.left(40).constData());
        }
        QVERIFY(reader.body(catalog).startsWith("<< /Type /Catalog "));
    }
}

QTEST_MAIN(TestPdfFile)
#include "tst_pdffile.moc"
