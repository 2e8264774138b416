#include "reporting/PdfFile.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstdio>
#include <limits>

#if defined(KARVO_HAVE_LIBDEFLATE)
#include <libdeflate.h>
#elif defined(KARVO_HAVE_ZLIB)
#include <zlib.h>
#endif

namespace karvo::reporting::pdf {

namespace {

constexpr int kCompression =
    1; // page streams are repetitive text: the fastest level already shrinks them about fivefold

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
    offsets_.push_back(-1);
    return int(offsets_.size());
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
    if (!write(b.data.data(), qint64(b.data.size())))
        return false;
    b.data.clear();
    return true;
}

void File::beginObject(int id, Buffer &b)
{
    offsets_[std::size_t(id - 1)] = written_ + qint64(b.data.size());
    b << id << " 0 obj\n";
}

void File::flateStream(int id, const std::string &dict, const char *data, qsizetype size)
{
    const Deflated deflated = deflate_->deflate(data, size);
    const QByteArrayView bytes = deflated.bytes();
    Buffer b;
    beginObject(id, b);
    b << "<< ";
    if (!dict.empty())
        b << dict << ' ';
    b << "/Filter /FlateDecode /Length " << qint64(bytes.size()) << " >>\nstream\n";
    flush(b);
    write(bytes.data(), bytes.size());
    b << "\nendstream\nendobj\n";
    flush(b);
}

void File::finish(int catalog, int info)
{
    Buffer b;
    const qint64 xref = written_;
    b << "xref\n0 " << qint64(offsets_.size() + 1) << "\n0000000000 65535 f \n";
    for (qint64 off : offsets_) {
        char line[21];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(off));
        b.data.append(line, 20);
    }
    b << "trailer\n<< /Size " << qint64(offsets_.size() + 1) << " /Root " << catalog << " 0 R /Info " << info
      << " 0 R >>\nstartxref\n"
      << xref << "\n%%EOF\n";
    flush(b);
}

QString File::errorString() const { return out_.errorString(); }

} // namespace karvo::reporting::pdf
