#include "reporting/PdfFonts.h"

#include "reporting/PdfFile.h"
#include "reporting/TextMetrics.h"

#include <QRawFont>

#include <algorithm>
#include <array>

#ifdef KARVO_HAVE_HARFBUZZ_SUBSET
#include <hb-subset.h>
#endif

namespace karvo::reporting::pdf {

namespace {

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
    auto be32 = [&be16](QByteArray &out, quint32 v) {
        be16(out, quint16(v >> 16));
        be16(out, quint16(v & 0xFFFF));
    };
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
            sum += (quint32(uchar(padded[i])) << 24) | (quint32(uchar(padded[i + 1])) << 16)
                   | (quint32(uchar(padded[i + 2])) << 8) | quint32(uchar(padded[i + 3]));
        out.append(tag);
        be32(out, sum);
        be32(out, offset);
        be32(out, quint32(data.size()));
        body.append(padded);
        offset += quint32(padded.size());
    }
    return out + body;
}

#ifdef KARVO_HAVE_HARFBUZZ_SUBSET
// The font cut down to the glyphs printed (and what they are built of),
// each keeping its number so that the page streams and widths stay as
// written; empty when HarfBuzz cannot cut it.
QByteArray subsetOf(const QByteArray &sfnt, const std::vector<std::pair<quint32, char16_t>> &used)
{
    hb_blob_t *blob = hb_blob_create(sfnt.constData(), unsigned(sfnt.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                     nullptr);
    hb_face_t *face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    hb_subset_input_t *input = hb_subset_input_create_or_fail();
    QByteArray out;
    if (input) {
        hb_set_t *glyphs = hb_subset_input_glyph_set(input);
        hb_set_t *unicodes = hb_subset_input_unicode_set(input);
        for (const auto &[glyph, ch] : used) {
            hb_set_add(glyphs, glyph);
            hb_set_add(unicodes, ch);
        }
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
        if (hb_face_t *cut = hb_subset_or_fail(face, input)) {
            hb_blob_t *bytes = hb_face_reference_blob(cut);
            unsigned length = 0;
            const char *data = hb_blob_get_data(bytes, &length);
            out = QByteArray(data, qsizetype(length));
            hb_blob_destroy(bytes);
            hb_face_destroy(cut);
        }
        hb_subset_input_destroy(input);
    }
    hb_face_destroy(face);
    return out;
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

} // namespace

std::string subsetTag(const std::vector<std::pair<quint32, char16_t>> &used)
{
    quint64 h = 14695981039346656037ull; // FNV-1a over the glyph numbers
    for (const auto &[glyph, ch] : used) {
        h ^= glyph;
        h *= 1099511628211ull;
    }
    std::string tag(6, 'A');
    for (char &c : tag) {
        c = char('A' + h % 26);
        h /= 26;
    }
    return tag;
}

int FontEmbedder::addFace(quint16 font)
{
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

void FontEmbedder::write(File &file)
{
    for (Face &face : faces_)
        writeFace(file, face);
}

void FontEmbedder::writeFace(File &file, Face &face)
{
    const QRawFont &raw = face.metrics->raw();
    const double size = face.spec.pointSize;
    const QByteArray head = raw.fontTable("head");
    auto s16 = [&head](int at) {
        return at + 1 < head.size() ? qint16((uchar(head[at]) << 8) | uchar(head[at + 1])) : 0;
    };
    const double unitsPerEm = head.size() > 19 ? quint16(s16(18)) : 2048;
    auto em = [&](double units) { return units * 1000.0 / unitsPerEm; };
    std::string name = pdfName(raw.familyName());
    if (face.spec.bold || face.spec.italic)
        name += std::string("-") + (face.spec.bold ? "Bold" : "") + (face.spec.italic ? "Italic" : "");

    std::vector<std::pair<quint32, char16_t>> used;
    for (std::size_t g = 0; g < face.used.size(); ++g)
        if (face.used[g])
            used.emplace_back(quint32(g), face.used[g]);

    QByteArray sfnt = sfntFromTables(raw);
#ifdef KARVO_HAVE_HARFBUZZ_SUBSET
    if (QByteArray cut = subsetOf(sfnt, used); !cut.isEmpty()) {
        sfnt = std::move(cut);
        name = subsetTag(used) + '+' + name;
    }
#endif
    const int fontFile = file.newObject();
    file.flateStream(fontFile, std::string(), sfnt.constData(), sfnt.size());

    const int descriptor = file.newObject();
    Buffer b;
    file.beginObject(descriptor, b);
    b << "<< /Type /FontDescriptor /FontName /" << name << " /Flags " << (face.spec.italic ? 96 : 32) << " /FontBBox ["
      << em(s16(36)) << ' ' << em(s16(38)) << ' ' << em(s16(40)) << ' ' << em(s16(42)) << "] /ItalicAngle "
      << (face.spec.italic ? -12 : 0) << " /Ascent " << raw.ascent() / size * 1000 << " /Descent "
      << -raw.descent() / size * 1000 << " /CapHeight " << raw.capHeight() / size * 1000 << " /StemV "
      << (face.spec.bold ? 120 : 80) << " /FontFile2 " << fontFile << " 0 R >>\nendobj\n";
    file.flush(b);

    const int cid = file.newObject();
    file.beginObject(cid, b);
    b << "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" << name
      << " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " << descriptor
      << " 0 R /CIDToGIDMap /Identity /W [";
    for (const auto &[glyph, ch] : used) {
        b << ' ' << qint64(glyph) << " [";
        b.real(face.metrics->advance(glyph) / size * 1000, 3) << ']';
    }
    b << "] >>\nendobj\n";
    file.flush(b);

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
    const int toUnicode = file.newObject();
    file.flateStream(toUnicode, std::string(), cmap.data);

    face.object = file.newObject();
    file.beginObject(face.object, b);
    b << "<< /Type /Font /Subtype /Type0 /BaseFont /" << name << " /Encoding /Identity-H /DescendantFonts [" << cid
      << " 0 R] /ToUnicode " << toUnicode << " 0 R >>\nendobj\n";
    file.flush(b);
}

} // namespace karvo::reporting::pdf
