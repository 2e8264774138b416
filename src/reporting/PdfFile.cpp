#include "reporting/PdfFile.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <limits>
#include <string_view>

#if defined(KARVO_HAVE_LIBDEFLATE)
#include <libdeflate.h>
#elif defined(KARVO_HAVE_ZLIB)
#include <zlib.h>
#endif

namespace karvo::reporting::pdf {

namespace {

// The fastest level. Measured on a month's map (133 MB of streams):
// libdeflate's 7 writes 7.9 % fewer bytes in 3.2 times the processor time
// (1.96 against 0.62 s), which made the month's batch export some 1.5 s
// longer; its 8 and above take 7 to 45 times as long for 1 to 8 % more.
constexpr int kCompression = 1;

// Enough objects that their dictionaries, alike from page to page, compress
// together; few enough that a reader looking for one page inflates little.
constexpr std::size_t kObjectsPerStream = 200;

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

} // namespace

// Compresses the streams of one file. With libdeflate at hand it does, at
// its fastest level, what zlib's fastest level does in half the time and
// some 8 % fewer bytes (page streams of a plant's map); the compressor is
// made once per file. Otherwise one zlib state serves every stream: setting
// up and freeing zlib's state (some 270 KB) for each page cost more than
// compressing the page, the allocator giving the memory back and faulting it
// in again each time; its bytes are those qCompress writes at the same level.
class File::Deflater {
public:
    Deflater();
    ~Deflater();
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    Deflated deflate(const char *data, qsizetype size);

private:
#if defined(KARVO_HAVE_LIBDEFLATE)
    libdeflate_compressor *compressor_ = nullptr;
#elif defined(KARVO_HAVE_ZLIB)
    z_stream stream_{};
    bool ready_ = false;
#endif
};

#if defined(KARVO_HAVE_LIBDEFLATE)
File::Deflater::Deflater() : compressor_(libdeflate_alloc_compressor(kCompression)) {}

File::Deflater::~Deflater()
{
    if (compressor_)
        libdeflate_free_compressor(compressor_);
}

Deflated File::Deflater::deflate(const char *data, qsizetype size)
{
    if (compressor_ && size >= 0) {
        QByteArray out(qsizetype(libdeflate_zlib_compress_bound(compressor_, std::size_t(size))), Qt::Uninitialized);
        const std::size_t written = libdeflate_zlib_compress(compressor_, data, std::size_t(size), out.data(),
                                                             std::size_t(out.size()));
        if (written > 0) {
            out.truncate(qsizetype(written));
            return Deflated(std::move(out));
        }
    }
    return Deflated(qCompress(reinterpret_cast<const uchar *>(data), size, kCompression), 4);
}
#elif defined(KARVO_HAVE_ZLIB)
File::Deflater::Deflater() { ready_ = deflateInit(&stream_, kCompression) == Z_OK; }

File::Deflater::~Deflater()
{
    if (ready_)
        deflateEnd(&stream_);
}

Deflated File::Deflater::deflate(const char *data, qsizetype size)
{
    if (ready_ && size >= 0 && quint64(size) <= std::numeric_limits<uInt>::max() / 2
        && deflateReset(&stream_) == Z_OK) {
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
File::Deflater::Deflater() = default;
File::Deflater::~Deflater() = default;

Deflated File::Deflater::deflate(const char *data, qsizetype size)
{
    return Deflated(qCompress(reinterpret_cast<const uchar *>(data), size, kCompression), 4);
}
#endif

File::File(QIODevice &out) : out_(out), deflate_(std::make_unique<Deflater>()) {}

File::~File() = default;

int File::newObject()
{
    places_.emplace_back();
    return int(places_.size());
}

bool File::write(const char *data, qint64 size)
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

bool File::flush(Buffer &b)
{
    const auto mine = [&b](const Begun &o) { return o.buffer == &b; };
    const auto first = std::find_if(begun_.begin(), begun_.end(), mine);
    const std::size_t direct = first == begun_.end() ? b.data.size() : first->at;
    if (!write(b.data.data(), qint64(direct)))
        return false;
    // The objects begun in `b`, in the order they were begun: each one runs
    // up to the next (an object in an object stream has no "endobj").
    for (auto it = first; it != begun_.end();) {
        auto next = std::find_if(it + 1, begun_.end(), mine);
        const std::size_t end = next == begun_.end() ? b.data.size() : next->at;
        std::string_view body(b.data.data() + it->at, end - it->at);
        while (!body.empty() && (body.back() == '\n' || body.back() == ' '))
            body.remove_suffix(1);
        pack(it->id, body.data(), body.size());
        it = next;
    }
    begun_.erase(std::remove_if(begun_.begin(), begun_.end(), mine), begun_.end());
    b.data.clear();
    return !failed_;
}

void File::beginObject(int id, Buffer &b) { begun_.push_back(Begun{&b, b.data.size(), id}); }

void File::pack(int id, const char *body, std::size_t size)
{
    packedAt_.emplace_back(id, packed_.size());
    packed_.append(body, size);
    packed_ += '\n';
    if (packedAt_.size() >= kObjectsPerStream)
        writeObjectStream();
}

void File::writeObjectStream()
{
    if (packedAt_.empty())
        return;
    const int id = newObject();
    Buffer index;
    for (std::size_t i = 0; i < packedAt_.size(); ++i) {
        index << packedAt_[i].first << ' ' << packedAt_[i].second << (i + 1 < packedAt_.size() ? ' ' : '\n');
        places_[std::size_t(packedAt_[i].first - 1)] = Place{id, int(i)};
    }
    Buffer dict;
    dict << "/Type /ObjStm /N " << packedAt_.size() << " /First " << index.data.size();
    index.data += packed_;
    flateStream(id, dict.data, index.data);
    packed_.clear();
    packedAt_.clear();
}

void File::flateStream(int id, const std::string &dict, const char *data, qsizetype size)
{
    const Deflated deflated = deflate_->deflate(data, size);
    const QByteArrayView bytes = deflated.bytes();
    places_[std::size_t(id - 1)] = Place{written_, -1};
    Buffer b;
    b << id << " 0 obj\n<< ";
    if (!dict.empty())
        b << dict << ' ';
    b << "/Filter /FlateDecode /Length " << qint64(bytes.size()) << " >>\nstream\n";
    write(b.data.data(), qint64(b.data.size()));
    write(bytes.data(), bytes.size());
    write("\nendstream\nendobj\n", 18);
}

void File::finish(int catalog, int info)
{
    writeObjectStream();
    const int xref = newObject();
    const qint64 at = written_;
    places_[std::size_t(xref - 1)] = Place{at, -1};
    // Each entry: its type (0 free, 1 at an offset, 2 in an object stream),
    // the offset or the object stream, and the generation or the index.
    int wide = 1;
    while (wide < 8 && (at >> (8 * wide)) != 0)
        ++wide;
    std::string entries;
    entries.reserve((places_.size() + 1) * std::size_t(wide + 3));
    auto entry = [&](int type, qint64 field, int last) {
        entries += char(type);
        for (int i = wide - 1; i >= 0; --i)
            entries += char((field >> (8 * i)) & 0xFF);
        entries += char((last >> 8) & 0xFF);
        entries += char(last & 0xFF);
    };
    entry(0, 0, 0xFFFF);
    for (const Place &p : places_) {
        if (p.offset < 0)
            entry(0, 0, 0); // a number given out and never written
        else if (p.index < 0)
            entry(1, p.offset, 0);
        else
            entry(2, p.offset, p.index);
    }
    Buffer dict;
    dict << "/Type /XRef /Size " << qint64(places_.size() + 1) << " /W [1 " << wide << " 2] /Root " << catalog
         << " 0 R /Info " << info << " 0 R";
    flateStream(xref, dict.data, entries);
    Buffer b;
    b << "startxref\n" << at << "\n%%EOF\n";
    write(b.data.data(), qint64(b.data.size()));
}

QString File::errorString() const { return out_.errorString(); }

} // namespace karvo::reporting::pdf
