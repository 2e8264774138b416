#pragma once
// Reading printed reports back: the text of a PDF through poppler's
// pdftotext (whole, or word by word with its place), its bookmarks through
// qpdf, and the Brazilian numbers it holds.
#include <QList>
#include <QString>
#include <QStringList>

namespace karvo::test {

// True when `program` is on the PATH; otherwise fails the running test with
// a message naming the Debian package that brings it.
bool toolPresent(const QString &program, const char *package);

enum class PdfTextMode { Layout, Raw };

struct PdfWord {
    int page = 0;                                    // 1-based
    double left = 0, top = 0, right = 0, bottom = 0; // mm from the page's top-left corner
    QString text;
};

// What poppler reads back from a PDF, word by word.
struct PdfText {
    int pages = 0;
    double pageWidthPt = 0, pageHeightPt = 0; // as pdfinfo prints them
    QList<PdfWord> words;

    QStringList wordsOnPage(int page) const;
    QList<PdfWord> find(const QString &text) const;
    // The single word with this text; fails the test when there is not exactly one.
    PdfWord only(const QString &text) const;
};

// The pages, page size and words of the PDF (pdfinfo, pdftotext -bbox);
// the process fails when they cannot be read.
PdfText readPdf(const QString &path);

// The whole text of the PDF (pdftotext -layout or -raw); empty when
// pdftotext fails or takes more than two minutes.
QString pdfText(const QString &file, PdfTextMode mode = PdfTextMode::Layout);

// One bookmark of a PDF's outline as qpdf reads it: its depth (0 outermost),
// title, the page it goes to (1-based) and the height its destination
// shows, in points from the page's top.
struct PdfBookmark {
    int level = 0;
    QString title;
    int page = 0;
    double top = 0;
};

// The bookmarks of the PDF in outline order (qpdf --json); fails the
// running test when qpdf is missing, the process when it cannot read the file.
QList<PdfBookmark> pdfBookmarks(const QString &file, double pageHeightPt);

// A printed number with thousands full stops and a decimal comma:
// "1.150,500" → 1150.5.
double brazilianNumber(QString text);

} // namespace karvo::test
