#include "reporting/PdfWriter.h"

#include "reporting/TextMetrics.h"

#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string>

#ifdef KARVO_HAVE_ZLIB
#include <zlib.h>
#endif

namespace karvo::reporting {

namespace {

constexpr int kCompression = 1; // page streams are repetitive text: the fastest level already shrinks them about fivefold

// A PDF output buffer with the few formatting operations content streams need.
class Buffer {
public:
    std::string data;
    Buffer &operator<<(const char *s) { data += s; return *this; }
    Buffer &operator<<(const std::string &s) { data += s; return *this; }
    Buffer &operator<<(char c) { data += c; return *this; }
    Buffer &operator<<(int v) { return integer(v); }
    Buffer &operator<<(qint64 v) { return integer(v); }
    Buffer &operator<<(std::size_t v) { return integer(qint64(v)); }
    Buffer &operator<<(double v) { return real(v, 2); }
    Buffer &integer(qint64 v)
    {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        data.append(buf, r.ptr);
        return *this;
    }
    // Fixed decimals without trailing zeros, as PDF wants plain numbers.
    Buffer &real(double v, int decimals)
    {
        char buf[40];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        char *end = r.ptr;
        if (decimals > 0) {
            while (end[-1] == '0')
                --end;
            if (end[-1] == '.')
                --end;
        }
        if (end - buf == 2 && buf[0] == '-' && buf[1] == '0')
            data += '0';
        else
            data.append(buf, end);
        return *this;
    }
    // A length in hundredths of a point, written as points.
    Buffer &hundredths(qint32 v)
    {
        if (v < 0) {
            data += '-';
            v = -v;
        }
        integer(v / 100);
        const int frac = v % 100;
        if (frac != 0) {
            data += '.';
            data += char('0' + frac / 10);
            if (frac % 10 != 0)
                data += char('0' + frac % 10);
        }
        return *this;
    }
    Buffer &hex4(quint32 v)
    {
        static const char digits[] = "0123456789ABCDEF";
        const char out[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
        data.append(out, 4);
        return *this;
    }
    // A two-byte glyph code inside a literal string: raw bytes, half the
    // size of hex; the string delimiters, the escape and end-of-line bytes
    // are escaped so readers see exactly these bytes.
    Buffer &glyph(quint32 g)
    {
        const char pair[2] = {char((g >> 8) & 0xFF), char(g & 0xFF)};
        auto plain = [](char byte) { return byte != '(' && byte != ')' && byte != '\\' && byte != '\r' && byte != '\n'; };
        if (plain(pair[0]) && plain(pair[1])) {
            data.append(pair, 2);
            return *this;
        }
        for (const char byte : pair) {
            switch (byte) {
            case '(': case ')': case '\\': data += '\\'; data += byte; break;
            case '\r': data += "\\r"; break;
            case '\n': data += "\\n"; break;
            default: data += byte;
            }
        }
        return *this;
    }
    Buffer &colour(QRgb c)
    {
        real(qRed(c) / 255.0, 3) << ' ';
        real(qGreen(c) / 255.0, 3) << ' ';
        return real(qBlue(c) / 255.0, 3);
    }
};

// One embedded face (family, bold, italic); sizes are chosen per string.
struct Face {
    FontSpec spec;                        // pointSize of the first use; metrics scale with size
    const MeasuredFont *metrics = nullptr;
    std::vector<char16_t> used;           // glyph -> the character it first printed; 0: unused
    int object = 0;
};

// A straight piece of an outline: `at` is its fixed coordinate, [from, to]
// its extent along the other axis; all in hundredths of a point.
struct Segment {
    qint32 at, from, to;
};

qint32 hundredthsOf(double points) { return qRound(points * 100); }

// Joins the segments that lie on one line and overlap or touch.
void mergeSegments(std::vector<Segment> &segments)
{
    std::sort(segments.begin(), segments.end(), [](const Segment &a, const Segment &b) {
        return a.at != b.at ? a.at < b.at : a.from < b.from;
    });
    std::size_t out = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (out > 0 && segments[out - 1].at == segments[i].at && segments[i].from <= segments[out - 1].to)
            segments[out - 1].to = std::max(segments[out - 1].to, segments[i].to);
        else
            segments[out++] = segments[i];
    }
    segments.resize(out);
}

// Collects the segments of a page's outlines and joins on the fly each one
// that continues the last segment on its line (the next cell of a row, the
// next row of a run), so the final sort sees a few dozen segments instead
// of every edge. Lines are looked up from where the last one was found:
// rows repeat their edges in the same order.
class SegmentJoiner {
public:
    void clear()
    {
        open_.clear();
        done_.clear();
        hint_ = previous_ = 0;
    }

    void add(qint32 at, qint32 from, qint32 to)
    {
        const std::size_t n = open_.size();
        // Edges across alternate between a row's top and bottom lines: the
        // line before the last is tried first.
        if (previous_ < n && open_[previous_].at == at) {
            hit(previous_, from, to);
            return;
        }
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (hint_ + k) % n;
            if (open_[i].at == at) {
                hit(i, from, to);
                return;
            }
        }
        open_.push_back(Segment{at, from, to});
    }

    // The joined segments, each line's pieces merged where they meet.
    const std::vector<Segment> &finish()
    {
        done_.insert(done_.end(), open_.begin(), open_.end());
        mergeSegments(done_);
        return done_;
    }

private:
    // The segment extends the line's open one, or closes it and takes its place.
    void hit(std::size_t i, qint32 from, qint32 to)
    {
        previous_ = hint_ > 0 ? hint_ - 1 : 0;
        hint_ = i + 1;
        Segment &o = open_[i];
        if (from <= o.to && to >= o.from) {
            o.from = std::min(o.from, from);
            o.to = std::max(o.to, to);
        } else {
            done_.push_back(o);
            o = Segment{o.at, from, to};
        }
    }

    std::vector<Segment> open_, done_;
    std::size_t hint_ = 0, previous_ = 0;
};

QByteArray sfntFromTables(const QRawFont &raw)
{
    // TrueType tables a PDF reader needs to draw the glyphs (FontFile2).
    static const std::array<const char *, 12> tags = {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head",
                                                      "hhea", "hmtx", "loca", "maxp", "name", "prep"};
    std::vector<std::pair<QByteArray, QByteArray>> tables;
    for (const char *tag : tags) {
        const QByteArray data = raw.fontTable(tag);
        if (!data.isEmpty())
            tables.emplace_back(QByteArray(tag), data);
    }
    auto be16 = [](QByteArray &out, quint16 v) { out.append(char(v >> 8)).append(char(v & 0xFF)); };
    auto be32 = [&be16](QByteArray &out, quint32 v) { be16(out, quint16(v >> 16)); be16(out, quint16(v & 0xFFFF)); };
    const quint16 n = quint16(tables.size());
    quint16 power = 1, log = 0;
    while (power * 2 <= n)
        power *= 2, ++log;
    QByteArray out;
    be32(out, 0x00010000);
    be16(out, n);
    be16(out, quint16(power * 16));
    be16(out, log);
    be16(out, quint16(n * 16 - power * 16));
    quint32 offset = 12 + 16 * n;
    QByteArray body;
    for (const auto &[tag, data] : tables) {
        QByteArray padded = data;
        while (padded.size() % 4)
            padded.append('\0');
        quint32 sum = 0;
        for (qsizetype i = 0; i < padded.size(); i += 4)
            sum += (quint32(uchar(padded[i])) << 24) | (quint32(uchar(padded[i + 1])) << 16) |
                   (quint32(uchar(padded[i + 2])) << 8) | quint32(uchar(padded[i + 3]));
        out.append(tag);
        be32(out, sum);
        be32(out, offset);
        be32(out, quint32(data.size()));
        body.append(padded);
        offset += quint32(padded.size());
    }
    return out + body;
}

// A zlib stream as FlateDecode reads it, kept without copying: the bytes of
// `compressed` from `start` (qCompress puts a four-byte length in front).
class Deflated {
public:
    explicit Deflated(QByteArray compressed, qsizetype start = 0) : compressed_(std::move(compressed)), start_(start) {}
    QByteArrayView bytes() const
    {
        return QByteArrayView(compressed_).sliced(std::min<qsizetype>(start_, compressed_.size()));
    }

private:
    QByteArray compressed_;
    qsizetype start_;
};

// Compresses the streams of one file. With zlib at hand, one deflate state
// serves every stream: setting up and freeing zlib's state (some 270 KB)
// for each page cost more than compressing the page, the allocator giving
// the memory back and faulting it in again each time. The bytes are those
// qCompress writes at the same level.
class Deflater {
public:
    Deflater();
    ~Deflater();
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    Deflated operator()(const std::string &data) { return deflate(data.data(), qsizetype(data.size())); }
    Deflated operator()(const QByteArray &data) { return deflate(data.constData(), data.size()); }

private:
    Deflated deflate(const char *data, qsizetype size);
#ifdef KARVO_HAVE_ZLIB
    z_stream stream_{};
    bool ready_ = false;
#endif
};

#ifdef KARVO_HAVE_ZLIB
Deflater::Deflater() { ready_ = deflateInit(&stream_, kCompression) == Z_OK; }

Deflater::~Deflater()
{
    if (ready_)
        deflateEnd(&stream_);
}

Deflated Deflater::deflate(const char *data, qsizetype size)
{
    if (ready_ && size >= 0 && quint64(size) <= std::numeric_limits<uInt>::max() / 2 &&
        deflateReset(&stream_) == Z_OK) {
        QByteArray out(qsizetype(deflateBound(&stream_, uLong(size))), Qt::Uninitialized);
        stream_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        stream_.avail_in = uInt(size);
        stream_.next_out = reinterpret_cast<Bytef *>(out.data());
        stream_.avail_out = uInt(out.size());
        if (::deflate(&stream_, Z_FINISH) == Z_STREAM_END) {
            out.truncate(qsizetype(stream_.total_out));
            return Deflated(std::move(out));
        }
    }
    return Deflated(qCompress(reinterpret_cast<const uchar *>(data), size, kCompression), 4);
}
#else
Deflater::Deflater() = default;
Deflater::~Deflater() = default;

Deflated Deflater::deflate(const char *data, qsizetype size)
{
    return Deflated(qCompress(reinterpret_cast<const uchar *>(data), size, kCompression), 4);
}
#endif

std::string pdfName(const QString &s)
{
    std::string out;
    for (QChar c : s)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += char(c.unicode());
    return out.empty() ? std::string("Font") : out;
}

// A PDF text string (titles, bookmarks): UTF-16 with its byte-order mark, in hex.
void textString(Buffer &b, const QString &text)
{
    b << "<FEFF";
    for (QChar ch : text)
        b.hex4(ch.unicode());
    b << '>';
}

} // namespace

namespace {

class Writer {
public:
    Writer(const Document &doc, QIODevice &out, int first, int last)
        : doc_(doc), out_(out), first_(first), last_(last) {}
    bool run(QString *error);

private:
    int newObject() { offsets_.push_back(-1); return int(offsets_.size()); }
    void beginObject(int id, Buffer &b);
    void stream(int id, const std::string &dict, const Deflated &data);
    bool write(const char *data, qint64 size);
    bool flush(Buffer &b);
    void page(int index);
    void texts(Buffer &content, const DisplayList &page, int index);
    void outlines(Buffer &content, const std::vector<const BoxOp *> &boxes);
    int faceOf(quint16 font);
    const MeasuredFont *fontOf(quint16 font)
    {
        if (!metricsOfFont_[font])
            metricsOfFont_[font] = &FontCache::font(doc_.fonts[font]);
        return metricsOfFont_[font];
    }
    void fonts();
    void images();
    int bookmarks();

    const Document &doc_;
    QIODevice &out_;
    int first_, last_;                                  // 0-based, inclusive
    bool failed_ = false;
    qint64 written_ = 0;
    std::vector<qint64> offsets_;
    std::vector<int> pageObjects_;
    std::vector<Face> faces_;
    std::vector<int> faceOfFont_;    // Document font index -> face
    std::vector<const MeasuredFont *> metricsOfFont_;
    std::vector<int> imageObjects_;
    std::vector<std::vector<const BoxOp *>> byStyle_;   // reused from page to page
    SegmentJoiner across_, down_;
    Buffer content_;                                    // a page's content stream, reused
    Deflater deflate_;                                  // every stream of the file
    int resources_ = 0;
};

bool Writer::write(const char *data, qint64 size)
{
    if (failed_)
        return false;
    if (out_.write(data, size) != size) {
        failed_ = true;
        return false;
    }
    written_ += size;
    return true;
}

bool Writer::flush(Buffer &b)
{
    if (!write(b.data.data(), qint64(b.data.size())))
        return false;
    b.data.clear();
    return true;
}

void Writer::beginObject(int id, Buffer &b)
{
    offsets_[std::size_t(id - 1)] = written_ + qint64(b.data.size());
    b << id << " 0 obj\n";
}

void Writer::stream(int id, const std::string &dict, const Deflated &data)
{
    const QByteArrayView bytes = data.bytes();
    Buffer b;
    beginObject(id, b);
    b << "<< " << dict << " /Length " << qint64(bytes.size()) << " >>\nstream\n";
    flush(b);
    write(bytes.data(), bytes.size());
    b << "\nendstream\nendobj\n";
    flush(b);
}

int Writer::faceOf(quint16 font)
{
    if (faceOfFont_[font] >= 0)
        return faceOfFont_[font];
    const FontSpec &spec = doc_.fonts[font];
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        const FontSpec &f = faces_[i].spec;
        if (f.family == spec.family && f.bold == spec.bold && f.italic == spec.italic)
            return faceOfFont_[font] = int(i);
    }
    Face face;
    face.spec = spec;
    face.metrics = &FontCache::font(spec);
    faces_.push_back(std::move(face));
    return faceOfFont_[font] = int(faces_.size() - 1);
}

void Writer::texts(Buffer &c, const DisplayList &page, int index)
{
    if (page.texts.empty())
        return;
    const double height = doc_.pageHeightPt;
    c << "BT\n";
    int currentFace = -1;
    double currentSize = -1;
    QRgb currentColour = 0x01000000; // never a real colour: forces the first one out
    qint32 lastX = 0, lastY = 0; // hundredths of a point: the moves add up exactly, with no drift
    QString resolved;
    for (const TextOp &t : page.texts) {
        QStringView text = page.textOf(t);
        if (t.flags & TextOp::PageNumberPattern) {
            resolved = doc_.resolvedText(page, t, index);
            text = resolved;
        }
        const MeasuredFont &metrics = *fontOf(t.font);
        const TextPlacement place = placeText(metrics, text, t.left, t.right, HAlign(t.align), t.flags & TextOp::AutoSize);
        if (place.first >= place.last)
            continue;
        const int face = faceOf(t.font);
        const double size = doc_.fonts[t.font].pointSize;
        if (face != currentFace || size != currentSize) {
            c << "/F" << face << ' ' << size << " Tf\n";
            currentFace = face;
            currentSize = size;
        }
        if (t.color != currentColour) {
            c.colour(t.color) << " rg\n";
            currentColour = t.color;
        }
        const qint32 x = hundredthsOf(place.x), y = hundredthsOf(height - t.baseline);
        c.hundredths(x - lastX) << ' ';
        c.hundredths(y - lastY) << " Td (";
        lastX = x;
        lastY = y;
        auto &used = faces_[std::size_t(face)].used;
        for (qsizetype i = place.first; i < place.last; ++i) {
            const quint32 g = metrics.glyph(text[i]);
            if (g >= used.size())
                used.resize(std::size_t(g) + 1, 0);
            if (!used[g])
                used[g] = text[i].unicode();
            c.glyph(g);
        }
        c << ") Tj\n";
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
    c << "2 J\n";
    for (const Segment &s : across_.finish()) {
        c.hundredths(s.from) << ' ';
        c.hundredths(s.at) << " m ";
        c.hundredths(s.to) << ' ';
        c.hundredths(s.at) << " l\n";
    }
    for (const Segment &s : down_.finish()) {
        c.hundredths(s.at) << ' ';
        c.hundredths(s.from) << " m ";
        c.hundredths(s.at) << ' ';
        c.hundredths(s.to) << " l\n";
    }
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
        c << "q " << double(i.w) << " 0 0 " << double(i.h) << ' ' << double(i.x) << ' '
          << double(height - i.y - i.h) << " cm /Im" << qint64(i.image) << " Do Q\n";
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

    const int contents = newObject();
    stream(contents, "/Filter /FlateDecode", deflate_(c.data));
    const int pageObject = newObject();
    Buffer b;
    beginObject(pageObject, b);
    b << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    b.real(doc_.pageWidthPt, 6) << ' ';
    b.real(doc_.pageHeightPt, 6) << "] /Resources " << resources_ << " 0 R /Contents " << contents
                                 << " 0 R >>\nendobj\n";
    flush(b);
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
        const int id = newObject();
        stream(id,
               "/Type /XObject /Subtype /Image /Width " + std::to_string(rgb.width()) + " /Height " +
                   std::to_string(rgb.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
               deflate_(data));
        imageObjects_.push_back(id);
    }
}

void Writer::fonts()
{
    for (Face &face : faces_) {
        const QRawFont &raw = face.metrics->raw();
        const double size = face.spec.pointSize;
        const QByteArray head = raw.fontTable("head");
        auto s16 = [&head](int at) { return at + 1 < head.size() ? qint16((uchar(head[at]) << 8) | uchar(head[at + 1])) : 0; };
        const double unitsPerEm = head.size() > 19 ? quint16(s16(18)) : 2048;
        auto em = [&](double units) { return units * 1000.0 / unitsPerEm; };
        std::string name = pdfName(raw.familyName());
        if (face.spec.bold || face.spec.italic)
            name += std::string("-") + (face.spec.bold ? "Bold" : "") + (face.spec.italic ? "Italic" : "");

        const int file = newObject();
        stream(file, "/Filter /FlateDecode", deflate_(sfntFromTables(raw)));

        const int descriptor = newObject();
        Buffer b;
        beginObject(descriptor, b);
        b << "<< /Type /FontDescriptor /FontName /" << name << " /Flags " << (face.spec.italic ? 96 : 32)
          << " /FontBBox [" << em(s16(36)) << ' ' << em(s16(38)) << ' ' << em(s16(40)) << ' ' << em(s16(42))
          << "] /ItalicAngle " << (face.spec.italic ? -12 : 0) << " /Ascent " << raw.ascent() / size * 1000
          << " /Descent " << -raw.descent() / size * 1000 << " /CapHeight " << raw.capHeight() / size * 1000
          << " /StemV " << (face.spec.bold ? 120 : 80) << " /FontFile2 " << file << " 0 R >>\nendobj\n";
        flush(b);

        const int cid = newObject();
        beginObject(cid, b);
        b << "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" << name
          << " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
          << descriptor << " 0 R /CIDToGIDMap /Identity /W [";
        std::vector<std::pair<quint32, char16_t>> used;
        for (std::size_t g = 0; g < face.used.size(); ++g)
            if (face.used[g])
                used.emplace_back(quint32(g), face.used[g]);
        for (const auto &[glyph, ch] : used) {
            b << ' ' << qint64(glyph) << " [";
            b.real(face.metrics->advance(glyph) / size * 1000, 3) << ']';
        }
        b << "] >>\nendobj\n";
        flush(b);

        Buffer cmap;
        cmap << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        std::size_t left = used.size();
        auto it = used.begin();
        while (left > 0) {
            const std::size_t chunk = std::min<std::size_t>(left, 100);
            cmap << chunk << " beginbfchar\n";
            for (std::size_t i = 0; i < chunk; ++i, ++it) {
                cmap << '<';
                cmap.hex4(it->first) << "> <";
                cmap.hex4(it->second) << ">\n";
            }
            cmap << "endbfchar\n";
            left -= chunk;
        }
        cmap << "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        const int toUnicode = newObject();
        stream(toUnicode, "/Filter /FlateDecode", deflate_(cmap.data));

        face.object = newObject();
        beginObject(face.object, b);
        b << "<< /Type /Font /Subtype /Type0 /BaseFont /" << name << " /Encoding /Identity-H /DescendantFonts ["
          << cid << " 0 R] /ToUnicode " << toUnicode << " 0 R >>\nendobj\n";
        flush(b);
    }
}

// The outline entries that concern the pages written: an entry starting
// before the first page is kept while its group reaches into the range
// (until the next entry of its level or an outer one), and then points at
// the range's first page.
std::vector<OutlineEntry> entriesInRange(const std::vector<OutlineEntry> &all, int first, int last)
{
    std::vector<OutlineEntry> kept;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const OutlineEntry &e = all[i];
        if (e.page > last)
            break;
        if (e.page < first) {
            int end = std::numeric_limits<int>::max();
            for (std::size_t j = i + 1; j < all.size(); ++j)
                if (all[j].level <= e.level) {
                    end = all[j].page;
                    break;
                }
            if (end < first)
                continue;
            kept.push_back(OutlineEntry{e.title, first, 0, e.level});
            continue;
        }
        kept.push_back(e);
    }
    return kept;
}

// Writes the outline as the PDF's bookmark tree; returns the tree's root
// object, 0 when there is none. The outermost entries show their children
// when the file opens; deeper ones are closed.
int Writer::bookmarks()
{
    const std::vector<OutlineEntry> entries = entriesInRange(doc_.outline, first_, last_);
    if (entries.empty())
        return 0;
    const std::size_t n = entries.size();
    // Tree links, found from the levels: an entry's parent is the nearest
    // entry before it with a smaller level.
    std::vector<int> parent(n, -1), prev(n, -1), next(n, -1), firstChild(n, -1), lastChild(n, -1), children(n, 0);
    std::vector<int> open; // the chain of entries an entry may belong to
    int lastTop = -1, firstTop = -1, tops = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (!open.empty() && entries[std::size_t(open.back())].level >= entries[i].level)
            open.pop_back();
        const int p = open.empty() ? -1 : open.back();
        parent[i] = p;
        int &last = p < 0 ? lastTop : lastChild[std::size_t(p)];
        if (last >= 0) {
            next[std::size_t(last)] = int(i);
            prev[i] = last;
        } else if (p < 0) {
            firstTop = int(i);
        } else {
            firstChild[std::size_t(p)] = int(i);
        }
        last = int(i);
        if (p < 0)
            ++tops;
        else
            ++children[std::size_t(p)];
        open.push_back(int(i));
    }
    const int root = newObject();
    std::vector<int> ids(n);
    for (int &id : ids)
        id = newObject();
    int visible = tops;
    for (std::size_t i = 0; i < n; ++i)
        if (parent[i] < 0)
            visible += children[i];

    Buffer b;
    beginObject(root, b);
    b << "<< /Type /Outlines /First " << ids[std::size_t(firstTop)] << " 0 R /Last " << ids[std::size_t(lastTop)]
      << " 0 R /Count " << visible << " >>\nendobj\n";
    for (std::size_t i = 0; i < n; ++i) {
        const OutlineEntry &e = entries[i];
        beginObject(ids[i], b);
        b << "<< /Title ";
        textString(b, e.title);
        b << " /Parent " << (parent[i] < 0 ? root : ids[std::size_t(parent[i])]) << " 0 R";
        if (prev[i] >= 0)
            b << " /Prev " << ids[std::size_t(prev[i])] << " 0 R";
        if (next[i] >= 0)
            b << " /Next " << ids[std::size_t(next[i])] << " 0 R";
        if (firstChild[i] >= 0)
            b << " /First " << ids[std::size_t(firstChild[i])] << " 0 R /Last " << ids[std::size_t(lastChild[i])]
              << " 0 R /Count " << (parent[i] < 0 ? children[i] : -children[i]);
        b << " /Dest [" << pageObjects_[std::size_t(e.page - first_)] << " 0 R /XYZ 0 ";
        b.real(doc_.pageHeightPt - e.top, 2) << " null] >>\nendobj\n";
        if (b.data.size() > 65536)
            flush(b);
    }
    flush(b);
    return root;
}

bool Writer::run(QString *error)
{
    const int catalog = newObject(), pages = newObject();
    resources_ = newObject();
    const int info = newObject();
    Q_ASSERT(pages == 2);
    faceOfFont_.assign(doc_.fonts.size(), -1);
    metricsOfFont_.assign(doc_.fonts.size(), nullptr);
    Buffer b;
    b << "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    flush(b);
    images();
    for (int i = first_; i <= last_ && !failed_; ++i)
        page(i);
    fonts();
    const int outlines = bookmarks();

    beginObject(resources_, b);
    b << "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
    for (std::size_t i = 0; i < faces_.size(); ++i)
        b << " /F" << i << ' ' << faces_[i].object << " 0 R";
    b << " >> /XObject <<";
    for (std::size_t i = 0; i < imageObjects_.size(); ++i)
        b << " /Im" << i << ' ' << imageObjects_[i] << " 0 R";
    b << " >> >>\nendobj\n";
    beginObject(pages, b);
    b << "<< /Type /Pages /Count " << pageObjects_.size() << " /Kids [";
    for (int p : pageObjects_)
        b << p << " 0 R ";
    b << "] >>\nendobj\n";
    beginObject(catalog, b);
    b << "<< /Type /Catalog /Pages " << pages << " 0 R";
    if (outlines > 0)
        b << " /Outlines " << outlines << " 0 R /PageMode /UseOutlines";
    b << " >>\nendobj\n";
    beginObject(info, b);
    b << "<< /Producer (KARVO) /Creator (KARVO) /Title ";
    textString(b, doc_.title.isEmpty() ? doc_.name : doc_.title);
    if (!doc_.subject.isEmpty()) {
        b << " /Subject ";
        textString(b, doc_.subject);
    }
    b << " >>\nendobj\n";
    flush(b);

    const qint64 xref = written_;
    b << "xref\n0 " << qint64(offsets_.size() + 1) << "\n0000000000 65535 f \n";
    for (qint64 off : offsets_) {
        char line[21];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(off));
        b.data.append(line, 20);
    }
    b << "trailer\n<< /Size " << qint64(offsets_.size() + 1) << " /Root " << catalog << " 0 R /Info " << info
      << " 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
    flush(b);
    if (failed_ && error)
        *error = out_.errorString();
    return !failed_;
}

} // namespace

bool PdfWriter::write(QIODevice &out, QString *error)
{
    const int count = doc_.pageCount();
    // An empty document has no page to clamp to: first 1, last 0, no page.
    const int first = std::clamp(first_, 1, std::max(1, count));
    const int last = last_ < 0 ? count : std::min(std::max(last_, first), count);
    return Writer(doc_, out, first - 1, last - 1).run(error);
}

} // namespace karvo::reporting
