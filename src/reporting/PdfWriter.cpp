#include "reporting/PdfWriter.h"

#include "reporting/PdfFile.h"
#include "reporting/PdfFonts.h"
#include "reporting/PdfOutline.h"
#include "reporting/PdfPageQueue.h"
#include "reporting/PdfStrokeJoiner.h"
#include "reporting/TextMetrics.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <thread>

namespace karvo::reporting {

namespace {

using pdf::Buffer;
using pdf::Segment;

qint32 hundredthsOf(double points) { return qRound(points * 100); }

// A page on its way to the thread that writes it, with what the document's
// tables gained since the page before: generation adds fonts and box
// styles as it meets them, and the writing thread reads its own copies.
// Its texts are measured there with the application's fonts, prepared for
// them here (MeasuredFont::prepare): no font is made on that thread.
struct PageJob {
    DisplayList page;
    int index = 0;
    std::vector<FontSpec> fonts;
    std::vector<const MeasuredFont *> metrics;
    std::vector<BoxStyle> styles;
    void clear()
    {
        page.clear();
        fonts.clear();
        metrics.clear();
        styles.clear();
    }
};

// The pages of a document as PDF: each page's content stream and page
// object as it is given, then the images, fonts and bookmarks they refer
// to, and the objects that tie the file together. Only what the end needs
// stays from a page: its object, the glyphs it printed and the texts that
// print the page count while that is not known. Written beside, the pages
// are encoded and written on the queue's thread: until the queue is
// drained, what is below the queue's line is that thread's alone.
class Writer {
public:
    // `first`: the 0-based index of the first page given. `pageCount`: the
    // document's, or -1 while its pages are still being generated; a text
    // printing the count ("%2") then draws from a form of its own, written
    // after the last page.
    Writer(const Document &doc, QIODevice &out, int first, int pageCount, PageWriting writing)
        : doc_(doc), first_(first), pageCount_(pageCount), file_(out), fonts_(fontTable_)
    {
        if (writing == PageWriting::Beside)
            queue_.emplace([this](PageJob &job) { encode(job); }, [this] { return file_.failed(); });
    }
    void begin();
    void page(const DisplayList &p, int index);
    // Writes what follows the last page; `pageCount` is the document's.
    bool end(int pageCount, QString *error);
    bool failed() const { return queue_ ? queue_->failed() : file_.failed(); }

private:
    // What a text object has set so far: the font resource and size, the
    // colour, and where the last move went (hundredths of a point: the
    // moves add up exactly, with no drift).
    struct TextState {
        int font = -1;
        double size = -1;
        QRgb colour = 0x01000000; // never a real colour: forces the first one out
        qint32 x = 0, y = 0;
    };
    // The page's content stream and page object, from the tables as far as
    // they are copied; on the queue's thread when there is one.
    void encode(const DisplayList &page, int index);
    void encode(PageJob &job);
    void texts(Buffer &content, const DisplayList &page, int index);
    // One text placed in its box, inside a text object.
    void textRun(Buffer &content, const TextOp &t, QStringView text, TextState &state);
    void outlines(Buffer &content, const std::vector<const BoxOp *> &boxes);
    const MeasuredFont *fontOf(quint16 font) const { return metricsTable_[font]; }
    // Copies what the document's tables gained since the last copy, with
    // the application's measures of each new font.
    void takeTables(std::vector<FontSpec> &fonts, std::vector<const MeasuredFont *> &metrics,
                    std::vector<BoxStyle> &styles);
    // Looks up now what the writing thread will measure of the page.
    void prepareTexts(const DisplayList &page);
    void images();
    void countForms();

    // The caller's side.
    const Document &doc_;
    const int first_;
    std::size_t stylesTaken_ = 0;
    std::vector<const MeasuredFont *> fontsTaken_; // the measures of each font copied so far
    PageJob job_;                                  // reused from page to page

    // ---- the queue's line: the writing thread's until the queue is drained.
    int pageCount_;
    pdf::File file_;
    std::vector<FontSpec> fontTable_; // the document's fonts, as far as the pages given use them
    std::vector<const MeasuredFont *> metricsTable_;
    std::vector<BoxStyle> styleTable_; // and its box styles
    pdf::FontEmbedder fonts_;
    std::vector<int> pageObjects_;
    // The texts that print the page count before it is known, their pages
    // and, once written, their forms (resources /Pc0, /Pc1...).
    DisplayList counted_;
    std::vector<int> countedPage_, countedForm_;
    std::vector<int> imageObjects_;
    std::vector<std::vector<const BoxOp *>> byStyle_; // reused from page to page
    std::vector<quint32> codes_;                      // a text's glyph codes, reused
    pdf::StrokeJoiner across_, down_;
    Buffer content_; // a page's content stream, its room reused
    int resources_ = 0;

    std::optional<pdf::PageQueue<PageJob>> queue_; // last: stopped before what it writes goes
};

void Writer::takeTables(std::vector<FontSpec> &fonts, std::vector<const MeasuredFont *> &metrics,
                        std::vector<BoxStyle> &styles)
{
    for (std::size_t i = fontsTaken_.size(); i < doc_.fonts.size(); ++i) {
        fonts.push_back(doc_.fonts[i]);
        fontsTaken_.push_back(&FontCache::font(doc_.fonts[i]));
        metrics.push_back(fontsTaken_.back());
    }
    styles.insert(styles.end(), doc_.boxStyles.begin() + std::ptrdiff_t(stylesTaken_), doc_.boxStyles.end());
    stylesTaken_ = doc_.boxStyles.size();
}

void Writer::prepareTexts(const DisplayList &page)
{
    for (const TextOp &t : page.texts) {
        const MeasuredFont &font = *fontsTaken_[t.font];
        font.prepare(page.textOf(t));
        if (t.flags & TextOp::PageNumberPattern)
            font.prepare(u"0123456789"); // the numbers put in the pattern
    }
}

void Writer::texts(Buffer &c, const DisplayList &page, int index)
{
    if (page.texts.empty())
        return;
    c << "BT\n";
    TextState state;
    QString resolved;
    for (const TextOp &t : page.texts) {
        QStringView text = page.textOf(t);
        if (t.flags & TextOp::PageNumberPattern) {
            if (pageCount_ < 0 && text.contains(u"%2")) {
                counted_.addText(t.left, t.right, t.baseline, text, t.font, t.color, HAlign(t.align), t.flags);
                countedPage_.push_back(index);
                continue;
            }
            resolved = pageNumberText(text, index, pageCount_);
            text = resolved;
        }
        textRun(c, t, text, state);
    }
    c << "ET\n";
}

void Writer::textRun(Buffer &c, const TextOp &t, QStringView text, TextState &state)
{
    const MeasuredFont &metrics = *fontOf(t.font);
    const TextPlacement place = placeText(metrics, text, t.left, t.right, HAlign(t.align), t.flags & TextOp::AutoSize);
    if (place.first >= place.last)
        return;
    const int face = fonts_.faceOf(t.font);
    auto &codes = codes_;
    codes.clear();
    for (qsizetype i = place.first; i < place.last; ++i)
        codes.push_back(fonts_.code(face, metrics.glyph(text[i]), text[i].unicode()));
    const double size = fontTable_[t.font].pointSize;
    auto setFont = [&](int font) {
        c << "/F" << font << ' ' << size << " Tf\n";
        state.font = font;
        state.size = size;
    };
    if (int(codes.front() >> 8) != state.font || size != state.size)
        setFont(int(codes.front() >> 8));
    if (t.color != state.colour) {
        c.colour(t.color) << " rg\n";
        state.colour = t.color;
    }
    const qint32 x = hundredthsOf(place.x), y = hundredthsOf(doc_.pageHeightPt - t.baseline);
    // The move, the string and the operators written in place: two
    // numbers of at most 13 bytes, a byte a glyph (codes are never bytes
    // a string escapes). A glyph of another of the face's font resources
    // ends the string; the next one goes on from where it ended.
    char *out = c.open(2 * 13 + 11 + codes.size());
    out = Buffer::hundredthsAt(out, x - state.x);
    *out++ = ' ';
    out = Buffer::hundredthsAt(out, y - state.y);
    out = std::copy_n(" Td (", 5, out);
    state.x = x;
    state.y = y;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (int(codes[i] >> 8) != state.font) {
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

void Writer::page(const DisplayList &p, int index)
{
    if (!queue_) {
        takeTables(fontTable_, metricsTable_, styleTable_);
        encode(p, index);
        return;
    }
    takeTables(job_.fonts, job_.metrics, job_.styles);
    prepareTexts(p);
    job_.page = p;
    job_.index = index;
    queue_->put(job_);
}

void Writer::encode(PageJob &job)
{
    fontTable_.insert(fontTable_.end(), job.fonts.begin(), job.fonts.end());
    metricsTable_.insert(metricsTable_.end(), job.metrics.begin(), job.metrics.end());
    styleTable_.insert(styleTable_.end(), job.styles.begin(), job.styles.end());
    encode(job.page, job.index);
}

void Writer::encode(const DisplayList &p, int index)
{
    const double height = doc_.pageHeightPt;
    Buffer &c = content_;
    c.data.clear();
    // Fills, then images, then outlines, then text: text always prints over shapes.
    auto &byStyle = byStyle_;
    byStyle.resize(styleTable_.size());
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
        const BoxStyle &style = styleTable_[s];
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
        const BoxStyle &style = styleTable_[s];
        if (byStyle[s].empty() || qAlpha(style.outline) == 0 || style.penWidth <= 0)
            continue;
        c.colour(style.outline) << " RG ";
        c.real(style.penWidth, 3) << " w\n";
        outlines(c, byStyle[s]);
    }
    c << "0 0 0 rg\n";
    const std::size_t countedBefore = counted_.texts.size();
    texts(c, p, index);
    // Outside the text object, as forms must be; each restores the state it changes.
    for (std::size_t k = countedBefore; k < counted_.texts.size(); ++k)
        c << "/Pc" << k << " Do\n";

    const int contents = file_.newObject();
    file_.flateStream(contents, std::string(), c.data);
    const int pageObject = file_.newObject();
    Buffer b;
    file_.beginObject(pageObject, b);
    b << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    b.real(doc_.pageWidthPt, 6) << ' ';
    b.real(doc_.pageHeightPt, 6) << "] /Resources " << resources_ << " 0 R /Contents " << contents << " 0 R >>\n";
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

void Writer::begin()
{
    const int catalog = file_.newObject(), pages = file_.newObject();
    resources_ = file_.newObject();
    const int info = file_.newObject();
    Q_ASSERT(catalog == 1 && pages == 2 && info == 4);
    Buffer b;
    b << "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    file_.flush(b);
}

// The texts that print the page count, now that it is known: each is the
// form its page called, placed and drawn as the page would have drawn it.
void Writer::countForms()
{
    std::string dict = "/Type /XObject /Subtype /Form /BBox [0 0 ";
    {
        Buffer b;
        b.real(doc_.pageWidthPt, 6) << ' ';
        b.real(doc_.pageHeightPt, 6) << "] /Resources " << resources_ << " 0 R";
        dict += b.data;
    }
    Buffer c;
    QString resolved;
    for (std::size_t k = 0; k < counted_.texts.size() && !file_.failed(); ++k) {
        const TextOp &t = counted_.texts[k];
        resolved = pageNumberText(counted_.textOf(t), countedPage_[k], pageCount_);
        c.data.clear();
        c << "BT\n";
        TextState state;
        textRun(c, t, resolved, state);
        c << "ET\n";
        const int form = file_.newObject();
        file_.flateStream(form, dict, c.data);
        countedForm_.push_back(form);
    }
}

bool Writer::end(int pageCount, QString *error)
{
    if (queue_)
        queue_->drain();
    takeTables(fontTable_, metricsTable_, styleTable_);
    pageCount_ = pageCount;
    const int catalog = 1, pages = 2, info = 4;
    Buffer b;
    images();
    countForms();
    fonts_.write(file_);
    const int last = first_ + int(pageObjects_.size()) - 1;
    const int outlines = pdf::writeOutline(file_, pdf::entriesInRange(doc_.outline, first_, last), pageObjects_, first_,
                                           doc_.pageHeightPt);

    file_.beginObject(resources_, b);
    b << "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
    for (std::size_t i = 0; i < fonts_.resourceCount(); ++i)
        b << " /F" << i << ' ' << fonts_.resourceObject(i) << " 0 R";
    b << " >> /XObject <<";
    for (std::size_t i = 0; i < imageObjects_.size(); ++i)
        b << " /Im" << i << ' ' << imageObjects_[i] << " 0 R";
    for (std::size_t k = 0; k < countedForm_.size(); ++k)
        b << " /Pc" << k << ' ' << countedForm_[k] << " 0 R";
    b << " >> >>\n";
    file_.beginObject(pages, b);
    b << "<< /Type /Pages /Count " << pageObjects_.size() << " /Kids [";
    for (int p : pageObjects_)
        b << p << " 0 R ";
    b << "] >>\n";
    file_.beginObject(catalog, b);
    b << "<< /Type /Catalog /Pages " << pages << " 0 R";
    if (outlines > 0)
        b << " /Outlines " << outlines << " 0 R /PageMode /UseOutlines";
    b << " >>\n";
    file_.beginObject(info, b);
    b << "<< /Producer (KARVO) /Creator (KARVO) /Title ";
    b.text(doc_.title.isEmpty() ? doc_.name : doc_.title);
    if (!doc_.subject.isEmpty()) {
        b << " /Subject ";
        b.text(doc_.subject);
    }
    b << " >>\n";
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
    Writer writer(doc_, out, first - 1, count, writing_);
    writer.begin();
    for (int i = first - 1; i < last && !writer.failed(); ++i)
        writer.page(doc_.pages[std::size_t(i)], i);
    return writer.end(count, error);
}

struct PdfStreamWriter::State {
    State(const Document &doc, QIODevice &out, PageWriting writing) : writer(doc, out, 0, -1, writing) {}
    Writer writer;
    int pages = 0;
};

PageWriting defaultPageWriting()
{
    return std::thread::hardware_concurrency() > 1 ? PageWriting::Beside : PageWriting::Inline;
}

PdfStreamWriter::PdfStreamWriter(const Document &doc, QIODevice &out, PageWriting writing)
    : state_(std::make_unique<State>(doc, out, writing))
{
    state_->writer.begin();
}

PdfStreamWriter::~PdfStreamWriter() = default;

void PdfStreamWriter::addPage(const DisplayList &page)
{
    if (!state_->writer.failed())
        state_->writer.page(page, state_->pages);
    ++state_->pages;
}

int PdfStreamWriter::pageCount() const { return state_->pages; }
bool PdfStreamWriter::failed() const { return state_->writer.failed(); }
bool PdfStreamWriter::finish(QString *error) { return state_->writer.end(state_->pages, error); }

} // namespace karvo::reporting
