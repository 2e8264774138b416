/*
 * Reads a finished ZIP package back and checks that it is whole. checkWorkbookPackage maps the
 * file, has findDirectory locate the central directory, and walks its entries; each becomes a
 * Part, completed by readZip64Extra and handed to checkPart, which unpacks it through readPart.
 * The first problem ends the check with false and a text in *problem. The number reads in Bytes do
 * not test their range, so callers establish it first, mostly with has().
 */
#include "sheet/WorkbookCheck.h"

#include <QByteArray>
#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace karvo::reporting {

namespace {

// ZIP numbers are little-endian: the file bytes 50 4B 03 04 read as 0x04034b50.
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kZip64Locator = 0x07064b50;
constexpr quint32 kZip64End = 0x06064b50;

// The file's bytes with bounds-checked little-endian reads.
class Bytes {
public:
    Bytes(const uchar *data, qint64 size) : data_(data), size_(size) {}
    // Compares count with the space left instead of adding at + count, which could overflow. With
    // size 100, position 90 has room for 10 bytes but not 11; position 100 with count 0 is
    // allowed.
    bool has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at <= size_ && count <= size_ - at; }
    quint64 number(qint64 at, int width) const
    {
        // Starts at the highest byte, so 34 12 gives 0x1234.
        quint64 value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | data_[at + i];
        return value;
    }
    quint32 u16(qint64 at) const { return quint32(number(at, 2)); }
    quint32 u32(qint64 at) const { return quint32(number(at, 4)); }
    quint64 u64(qint64 at) const { return number(at, 8); }
    const uchar *at(qint64 offset) const { return data_ + offset; }
    qint64 size() const { return size_; }

private:
    const uchar *data_;
    qint64 size_;
};

struct Directory {
    qint64 offset = 0;
    quint64 entries = 0;
};

bool findDirectory(const Bytes &zip, Directory &dir)
{
    // The end record is the last 22 bytes, before a comment of at most 64 KB.
    const qint64 lowest = std::max<qint64>(0, zip.size() - 22 - 0xffff);
    // Searches backwards, so without an archive comment the first position tried is the right one.
    // A file under 22 bytes never enters the loop.
    for (qint64 at = zip.size() - 22; at >= lowest; --at) {
        if (zip.u32(at) != kEndOfDirectory)
            continue;
        dir.entries = zip.u16(at + 10);
        dir.offset = zip.u32(at + 16);
        // A ZIP64 archive has a 20-byte locator right before the end record. It gives the offset
        // of the ZIP64 end record, whose 64-bit count and offset replace the narrow ones read
        // above.
        if (at >= 20 && zip.u32(at - 20) == kZip64Locator) {
            const qint64 end64 = qint64(zip.u64(at - 20 + 8));
            if (!zip.has(end64, 56) || zip.u32(end64) != kZip64End)
                return false;
            dir.entries = zip.u64(end64 + 32);
            dir.offset = qint64(zip.u64(end64 + 48));
        }
        // Confirms only that the offset lies within the file; the entries are tested one by one
        // during the walk.
        return zip.has(dir.offset, 0);
    }
    return false;
}

// One part as the central directory lists it.
struct Part {
    QByteArray name;
    quint32 method = 0;
    quint32 crc = 0;
    quint64 packed = 0;
    quint64 size = 0;
    qint64 localHeader = 0;
};

// Sizes and offset that do not fit in 32 bits are in the ZIP64 extra field,
// in this order, each only when its 32-bit field is all ones.
void readZip64Extra(const Bytes &zip, qint64 extra, qint64 length, Part &part)
{
    // The extra field is a run of blocks, each a 2-byte id, a 2-byte size and the data. Blocks
    // with another id are stepped over.
    for (qint64 at = extra; at + 4 <= extra + length;) {
        const quint32 id = zip.u16(at);
        const qint64 size = zip.u16(at + 2);
        if (id == 1) {
            qint64 field = at + 4;
            // `field` moves on only for a value that is present: if only the packed size is all
            // ones, it is found in the first 8 bytes of the block.
            for (quint64 *value : {&part.size, &part.packed}) {
                if (*value == 0xffffffffu && field + 8 <= at + 4 + size) {
                    *value = zip.u64(field);
                    field += 8;
                }
            }
            if (part.localHeader == 0xffffffffLL && field + 8 <= at + 4 + size)
                part.localHeader = qint64(zip.u64(field));
            return;
        }
        at += 4 + size;
    }
}

// The root element's name: the first tag that is not a declaration.
QByteArray rootName(const QByteArray &head)
{
    // "<?xml ...?><worksheet xmlns=...>" gives "worksheet". A prefix such as "cp:" stays in the
    // name. Empty when the head holds no tag.
    qsizetype at = 0;
    while ((at = head.indexOf('<', at)) >= 0) {
        if (at + 1 < head.size() && (head[at + 1] == '?' || head[at + 1] == '!')) {
            ++at;
            continue;
        }
        qsizetype end = at + 1;
        while (end < head.size() && !std::strchr(" \t\r\n/>", head[end]))
            ++end;
        return head.mid(at + 1, end - at - 1);
    }
    return {};
}

// Inflates (or copies) the part, checking its size and checksum, and keeps
// its first and last bytes for the XML check.
bool readPart(const Bytes &zip, const Part &part, QByteArray &head, QByteArray &tail, QString *problem)
{
    const QString name = QString::fromUtf8(part.name);
    if (!zip.has(part.localHeader, 30) || zip.u32(part.localHeader) != kLocalHeader) {
        *problem = QStringLiteral("a parte %1 não está no arquivo").arg(name);
        return false;
    }
    // The lengths are taken from the local header because its extra field may differ from the
    // directory's. With the header at 0, a 19-byte name and no extra field, the data starts at 49.
    const qint64 data = part.localHeader + 30 + zip.u16(part.localHeader + 26) + zip.u16(part.localHeader + 28);
    // The unsigned comparison comes first, so a huge packed size cannot turn negative in the cast.
    if (part.packed > quint64(zip.size()) || !zip.has(data, qint64(part.packed))) {
        *problem = QStringLiteral("a parte %1 está cortada").arg(name);
        return false;
    }
    constexpr qsizetype kKept = 512;
    quint64 total = 0;
    uLong crc = crc32(0, nullptr, 0);
    // Counts and checksums each chunk without keeping the whole part. head stops at 512 bytes;
    // tail is cut back to 512 when it passes 1024, so it always holds at least the last 512 bytes,
    // or the whole part if shorter.
    auto take = [&](const uchar *bytes, qsizetype count) {
        total += quint64(count);
        crc = crc32_z(crc, bytes, z_size_t(count));
        if (head.size() < kKept)
            head.append(reinterpret_cast<const char *>(bytes), std::min(count, kKept - head.size()));
        tail.append(reinterpret_cast<const char *>(bytes), count);
        if (tail.size() > 2 * kKept)
            tail.remove(0, tail.size() - kKept);
    };
    // In ZIP, method 0 is stored data and 8 is deflate.
    if (part.method == 0) {
        take(zip.at(data), qsizetype(part.packed));
    } else if (part.method == 8) {
        z_stream stream{};
        // Negative window bits select raw deflate: ZIP entries carry no zlib header or trailer.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            *problem = QStringLiteral("sem memória para ler a parte %1").arg(name);
            return false;
        }
        uchar buffer[1 << 16];
        const uchar *next = zip.at(data);
        quint64 left = part.packed;
        int result = Z_OK;
        while (result == Z_OK) {
            if (stream.avail_in == 0) {
                if (left == 0)
                    break; // the data ends before the compressed stream does
                stream.next_in = const_cast<uchar *>(next);
                // avail_in is narrower than the 64-bit packed size, so input is handed over in
                // pieces of at most 1 GiB.
                stream.avail_in = uInt(std::min<quint64>(left, 1u << 30));
                next += stream.avail_in;
                left -= stream.avail_in;
            }
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            result = inflate(&stream, Z_NO_FLUSH);
            take(buffer, qsizetype(sizeof buffer - stream.avail_out));
        }
        inflateEnd(&stream);
        if (result != Z_STREAM_END) {
            *problem = QStringLiteral("a parte %1 está corrompida").arg(name);
            return false;
        }
    } else {
        *problem = QStringLiteral("a parte %1 tem uma compressão desconhecida").arg(name);
        return false;
    }
    // Compared with the directory's values, since a local header may leave size and checksum at
    // zero when the writer streamed the part.
    if (total != part.size || crc != part.crc) {
        *problem = QStringLiteral("a parte %1 não confere com o índice do arquivo").arg(name);
        return false;
    }
    return true;
}

bool checkPart(const Bytes &zip, const Part &part, QString *problem)
{
    QByteArray head;
    QByteArray tail;
    if (!readPart(zip, part, head, tail, problem))
        return false;
    const QString name = QString::fromUtf8(part.name);
    // An empty part gets past readPart, as zero bytes match a size and checksum of 0, so it is
    // refused here.
    if (part.size == 0) {
        *problem = QStringLiteral("a parte %1 está vazia").arg(name);
        return false;
    }
    // Parts that are not XML, such as images, have no closing tag to look for.
    if (!part.name.endsWith(".xml") && !part.name.endsWith(".rels"))
        return true;
    const QByteArray root = rootName(head);
    const QByteArray end = tail.trimmed();
    // The checksum cannot show that the XML was already cut short before it was compressed, so the
    // text must end with the root's closing tag. An ending in "/>" counts only when the whole part
    // fits in head; in a longer part it could just be the last child element before a cut.
    if (root.isEmpty()
        || !(end.endsWith("</" + root + '>') || (part.size <= quint64(head.size()) && end.endsWith("/>")))) {
        *problem = QStringLiteral("a parte %1 está incompleta").arg(name);
        return false;
    }
    return true;
}

} // namespace

bool checkWorkbookPackage(const QString &path, QString *problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    // The mapping lasts only while `file` does, and `zip` merely points into it. Part names are
    // deep copies.
    const uchar *data = size > 0 ? file.map(0, size) : nullptr;
    if (!data) {
        *problem = QStringLiteral("o arquivo está vazio ou não pôde ser lido");
        return false;
    }
    const Bytes zip(data, size);
    Directory dir;
    if (size < 22 || !findDirectory(zip, dir)) {
        *problem = QStringLiteral("o índice do arquivo ZIP está faltando");
        return false;
    }
    if (dir.entries == 0) {
        *problem = QStringLiteral("o arquivo não tem partes");
        return false;
    }
    qint64 at = dir.offset;
    // The count comes from the file itself; if it is too high, the range and signature test stops
    // the walk.
    for (quint64 i = 0; i < dir.entries; ++i) {
        if (!zip.has(at, 46) || zip.u32(at) != kCentralHeader) {
            *problem = QStringLiteral("o índice do arquivo ZIP está cortado");
            return false;
        }
        Part part;
        part.method = zip.u16(at + 10);
        part.crc = zip.u32(at + 16);
        part.packed = zip.u32(at + 20);
        part.size = zip.u32(at + 24);
        const qint64 nameLength = zip.u16(at + 28);
        const qint64 extraLength = zip.u16(at + 30);
        const qint64 commentLength = zip.u16(at + 32);
        part.localHeader = zip.u32(at + 42);
        if (!zip.has(at + 46, nameLength + extraLength + commentLength)) {
            *problem = QStringLiteral("o índice do arquivo ZIP está cortado");
            return false;
        }
        part.name = QByteArray(reinterpret_cast<const char *>(zip.at(at + 46)), nameLength);
        // Has to precede checkPart: where a 32-bit field is all ones, the real size or offset is
        // known only after this call.
        readZip64Extra(zip, at + 46 + nameLength, extraLength, part);
        if (!checkPart(zip, part, problem))
            return false;
        // Entries lie end to end: 46 fixed bytes, then name, extra field and comment.
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

} // namespace karvo::reporting
