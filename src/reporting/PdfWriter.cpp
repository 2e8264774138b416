#include "reporting/PdfWriter.h"

#include "reporting/PdfFile.h"
#include "reporting/PdfFonts.h"
#include "reporting/PdfOutline.h"
#include "reporting/PdfStrokeJoiner.h"
#include "reporting/TextMetrics.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace karvo::reporting {

namespace {

using pdf::Buffer;
using pdf::Segment;

qint32 hundredthsOf(double points) { return qRound(points * 100); }

// The pages of a document as PDF: each page's content stream and page
// object, then the images, fonts and bookmarks they refer to, and the
// objects that tie the file together.
class Writer {
public:
    Writer(const Document &doc, QIODevice &out, int first, int last)
        : doc_(doc), file_(out), fonts_(doc), first_(first), last_(last)
    {
    }
    bool run(QString *error);

private:
    void page(int index);
    void texts(Buffer &content, const DisplayList &page, int index);
    void outlines(Buffer &content, const std::vector<const BoxOp *> &boxes);
    const MeasuredFont *fontOf(quint16 font)
    {
        if (!metricsOfFont_[font])
            metricsOfFont_[font] = &FontCache::font(doc_.fonts[font]);
        return metricsOfFont_[font];
    }
    void images();

    const Document &doc_;
    pdf::File file_;
    pdf::FontEmbedder fonts_;
    int first_, last_; // 0-based, inclusive
    std::vector<int> pageObjects_;
    std::vector<const MeasuredFont *> metricsOfFont_;
    std::vector<int> imageObjects_;
    std::vector<std::vector<const BoxOp *>> byStyle_; // reused from page to page
    std::vector<quint32> codes_;                      // a text's glyph codes, reused
    pdf::StrokeJoiner across_, down_;
    Buffer content_; // a page's content stream, reused
    int resources_ = 0;
};

void Writer::texts(Buffer &c, const DisplayList &page, int index)
{
    if (page.texts.empty())
        return;
    const double height = doc_.pageHeightPt;
    c << "BT\n";
    int currentFont = -1;
    double currentSize = -1;
    QRgb currentColour = 0x01000000; // never a real colour: forces the first one out
    qint32 lastX = 0, lastY = 0;     // hundredths of a point: the moves add up exactly, with no drift
    QString resolved;
    auto &codes = codes_;
    for (const TextOp &t : page.texts) {
        QStringView text = page.textOf(t);
        if (t.flags & TextOp::PageNumberPattern) {
            resolved = doc_.resolvedText(page, t, index);
            text = resolved;
        }
        const MeasuredFont &metrics = *fontOf(t.font);
        const TextPlacement place = placeText(metrics, text, t.left, t.right, HAlign(t.align),
                                              t.flags & TextOp::AutoSize);
        if (place.first >= place.last)
            continue;
        const int face = fonts_.faceOf(t.font);
        codes.clear();
        for (qsizetype i = place.first; i < place.last; ++i)
            codes.push_back(fonts_.code(face, metrics.glyph(text[i]), text[i].unicode()));
        const double size = doc_.fonts[t.font].pointSize;
        auto setFont = [&](int font) {
            c << "/F" << font << ' ' << size << " Tf\n";
            currentFont = font;
            currentSize = size;
        };
        if (int(codes.front() >> 8) != currentFont || size != currentSize)
            setFont(int(codes.front() >> 8));
        if (t.color != currentColour) {
            c.colour(t.color) << " rg\n";
            currentColour = t.color;
        }
        const qint32 x = hundredthsOf(place.x), y = hundredthsOf(height - t.baseline);
        // The move, the string and the operators written in place: two
        // numbers of at most 13 bytes, a byte a glyph (codes are never bytes
        // a string escapes). A glyph of another of the face's font resources
        // ends the string; the next one goes on from where it ended.
        char *out = c.open(2 * 13 + 11 + codes.size());
        out = Buffer::hundredthsAt(out, x - lastX);
        *out++ = ' ';
        out = Buffer::hundredthsAt(out, y - lastY);
        out = std::copy_n(" Td (", 5, out);
        lastX = x;
        lastY = y;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            if (int(codes[i] >> 8) != currentFont) {
                out = std::copy_n(") Tj\n", 5, out);
                c.close(out);
                setFont(int(codes[i] >> 8));
                out = c.open(6 + codes.size() - i);
                *out++ = '(';
            }
            *out++ = char(codes[i] & 0xFF);
        }
        out = std::copy_n(") Tj\n", 5, out);
        c.close(out);
    }
    c << "ET\n";
}

// Outlines of rectangles drawn as their edges, each line once: the cells
// of a row share their top and bottom lines, and a run of rows shares its
// column lines. With projecting caps a line covers its corners as the
// rectangle's mitred corners do, and coordinates are merged at the
// precision they are written with, so the marks are the rectangles' own.
void Writer::outlines(Buffer &c, const std::vector<const BoxOp *> &boxes)
{
    const double height = doc_.pageHeightPt;
    across_.clear();
    down_.clear();
    for (const BoxOp *b : boxes) {
        const qint32 left = hundredthsOf(b->x), right = hundredthsOf(double(b->x) + b->w);
        const qint32 top = hundredthsOf(height - b->y), bottom = hundredthsOf(height - b->y - b->h);
        across_.add(top, left, right);
        across_.add(bottom, left, right);
        down_.add(left, bottom, top);
        down_.add(right, bottom, top);
    }
    // "x1 y1 m x2 y2 l", written in place: four numbers of at most 13 bytes.
    auto line = [&c](qint32 x1, qint32 y1, qint32 x2, qint32 y2) {
        char *out = c.open(4 * 13 + 10);
        out = Buffer::hundredthsAt(out, x1);
        *out++ = ' ';
        out = Buffer::hundredthsAt(out, y1);
        out = std::copy_n(" m ", 3, out);
        out = Buffer::hundredthsAt(out, x2);
        *out++ = ' ';
        out = Buffer::hundredthsAt(out, y2);
        out = std::copy_n(" l\n", 3, out);
        c.close(out);
    };
    c << "2 J\n";
    for (const Segment &s : across_.finish())
        line(s.from, s.at, s.to, s.at);
    for (const Segment &s : down_.finish())
        line(s.at, s.from, s.at, s.to);
    c << "S\n";
}

void Writer::page(int index)
{
    const DisplayList &p = doc_.pages[std::size_t(index)];
    const double height = doc_.pageHeightPt;
    Buffer &c = content_;
    c.data.clear(); // keeps the capacity the largest page needed
    // Fills, then images, then outlines, then text: text always prints over shapes.
    auto &byStyle = byStyle_;
    byStyle.resize(doc_.boxStyles.size());
    for (auto &boxes : byStyle)
        boxes.clear();
    for (const BoxOp &b : p.boxes)
        byStyle[b.style].push_back(&b);
    auto rects = [&](const std::vector<const BoxOp *> &boxes) {
        for (const BoxOp *b : boxes) {
            c << double(b->x) << ' ' << double(height - b->y - b->h) << ' ' << double(b->w) << ' ' << double(b->h)
              << " re\n";
        }
    };
    for (std::size_t s = 0; s < byStyle.size(); ++s) {
        const BoxStyle &style = doc_.boxStyles[s];
        if (byStyle[s].empty() || qAlpha(style.fill) == 0)
            continue;
        c.colour(style.fill) << " rg\n";
        rects(byStyle[s]);
        c << "f\n";
    }
    for (const ImageOp &i : p.images)
        c << "q " << double(i.w) << " 0 0 " << double(i.h) << ' ' << double(i.x) << ' ' << double(height - i.y - i.h)
          << " cm /Im" << qint64(i.image) << " Do Q\n";
    for (std::size_t s = 0; s < byStyle.size(); ++s) {
        const BoxStyle &style = doc_.boxStyles[s];
        if (byStyle[s].empty() || qAlpha(style.outline) == 0 || style.penWidth <= 0)
            continue;
        c.colour(style.outline) << " RG ";
        c.real(style.penWidth, 3) << " w\n";
        outlines(c, byStyle[s]);
    }
    c << "0 0 0 rg\n";
    texts(c, p, index);

    const int contents = file_.newObject();
    file_.flateStream(contents, std::string(), c.data);
    const int pageObject = file_.newObject();
    Buffer b;
    file_.beginObject(pageObject, b);
    b << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    b.real(doc_.pageWidthPt, 6) << ' ';
    b.real(doc_.pageHeightPt, 6) << "] /Resources " << resources_ << " 0 R /Contents " << contents
                                 << " 0 R >>\nendobj\n";
    file_.flush(b);
    pageObjects_.push_back(pageObject);
}

void Writer::images()
{
    for (const QImage &image : doc_.images) {
        QImage rgb(image.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white); // transparent parts print on white paper
        {
            QPainter p(&rgb);
            p.drawImage(0, 0, image);
        }
        QByteArray data;
        data.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y)
            data.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
        const int id = file_.newObject();
        file_.flateStream(id,
                          "/Type /XObject /Subtype /Image /Width " + std::to_string(rgb.width()) + " /Height "
                              + std::to_string(rgb.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                          data.constData(), data.size());
        imageObjects_.push_back(id);
    }
}

bool Writer::run(QString *error)
{
    const int catalog = file_.newObject(), pages = file_.newObject();
    resources_ = file_.newObject();
    const int info = file_.newObject();
    Q_ASSERT(pages == 2);
    metricsOfFont_.assign(doc_.fonts.size(), nullptr);
    Buffer b;
    b << "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    file_.flush(b);
    images();
    for (int i = first_; i <= last_ && !file_.failed(); ++i)
        page(i);
    fonts_.write(file_);
    const int outlines = pdf::writeOutline(file_, pdf::entriesInRange(doc_.outline, first_, last_), pageObjects_,
                                           first_, doc_.pageHeightPt);

    file_.beginObject(resources_, b);
    b << "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
    for (std::size_t i = 0; i < fonts_.resourceCount(); ++i)
        b << " /F" << i << ' ' << fonts_.resourceObject(i) << " 0 R";
    b << " >> /XObject <<";
    for (std::size_t i = 0; i < imageObjects_.size(); ++i)
        b << " /Im" << i << ' ' << imageObjects_[i] << " 0 R";
    b << " >> >>\nendobj\n";
    file_.beginObject(pages, b);
    b << "<< /Type /Pages /Count " << pageObjects_.size() << " /Kids [";
    for (int p : pageObjects_)
        b << p << " 0 R ";
    b << "] >>\nendobj\n";
    file_.beginObject(catalog, b);
    b << "<< /Type /Catalog /Pages " << pages << " 0 R";
    if (outlines > 0)
        b << " /Outlines " << outlines << " 0 R /PageMode /UseOutlines";
    b << " >>\nendobj\n";
    file_.beginObject(info, b);
    b << "<< /Producer (KARVO) /Creator (KARVO) /Title ";
    b.text(doc_.title.isEmpty() ? doc_.name : doc_.title);
    if (!doc_.subject.isEmpty()) {
        b << " /Subject ";
        b.text(doc_.subject);
    }
    b << " >>\nendobj\n";
    file_.flush(b);
    file_.finish(catalog, info);
    if (file_.failed() && error)
        *error = file_.errorString();
    return !file_.failed();
}

} // namespace

bool PdfWriter::subsetsFonts()
{
#ifdef KARVO_HAVE_HARFBUZZ_SUBSET
    return true;
#else
    return false;
#endif
}

bool PdfWriter::write(QIODevice &out, QString *error)
{
    const int count = doc_.pageCount();
    // An empty document has no page to clamp to: first 1, last 0, no page.
    const int first = std::clamp(first_, 1, std::max(1, count));
    const int last = last_ < 0 ? count : std::min(std::max(last_, first), count);
    return Writer(doc_, out, first - 1, last - 1).run(error);
}

} // namespace karvo::reporting
