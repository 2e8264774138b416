#include "reporting/PdfFonts.h"

#include "reporting/PdfFile.h"
#include "reporting/TextMetrics.h"

#include <QRawFont>

#include <algorithm>
#include <array>
#include <map>
#include <string>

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
    const FontSpec &spec = fonts_[font];
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        const FontSpec &f = faces_[i].spec;
        if (f.family == spec.family && f.bold == spec.bold && f.italic == spec.italic)
            return faceOfFont_[font] = int(i);
    }
    Face face;
    face.spec = spec;
    faces_.push_back(std::move(face));
    return faceOfFont_[font] = int(faces_.size() - 1);
}

quint32 FontEmbedder::assign(int faceIndex, quint32 glyph, char16_t ch)
{
    Face &face = faces_[std::size_t(faceIndex)];
    if (glyph >= face.used.size()) {
        face.used.resize(std::size_t(glyph) + 1, 0);
        face.codes.resize(std::size_t(glyph) + 1, kNoCode);
    }
    face.used[glyph] = ch;
    // The bytes a literal string escapes are never codes, so strings are
    // written as they are. A glyph is given the low byte of its number where
    // that is free: faces numbered alike (a family's weights) print a text
    // with the same bytes, which compress together.
    const auto plain = [](quint32 c) { return c != '\n' && c != '\r' && c != '(' && c != ')' && c != '\\'; };
    constexpr int kCodes = 256 - 5;
    const quint32 preferred = glyph & 0xFF;
    const auto open = [&] {
        face.resources.push_back(int(resources_.size()));
        resources_.emplace_back();
    };
    if (face.resources.empty())
        open();
    int chosen = -1;
    quint32 code = 0;
    if (plain(preferred)) {
        for (int r : face.resources)
            if (!resources_[std::size_t(r)].taken[preferred]) {
                chosen = r;
                code = preferred;
                break;
            }
    }
    if (chosen < 0) {
        if (resources_[std::size_t(face.resources.back())].count == kCodes)
            open();
        chosen = face.resources.back();
        const Resource &r = resources_[std::size_t(chosen)];
        while (r.taken[code] || !plain(code))
            ++code;
    }
    Resource &r = resources_[std::size_t(chosen)];
    r.taken[code] = true;
    r.glyph[code] = glyph;
    ++r.count;
    return face.codes[glyph] = (quint32(chosen) << 8) | code;
}

void FontEmbedder::write(File &file)
{
    for (std::size_t face = 0; face < faces_.size(); ++face)
        writeFace(file, face);
}

void FontEmbedder::writeFace(File &file, std::size_t faceIndex)
{
    Face &face = faces_[faceIndex];
    // Written once the pages are, on the thread that owns the application's fonts.
    const MeasuredFont &metrics = FontCache::font(face.spec);
    const QRawFont &raw = metrics.raw();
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
      << (face.spec.bold ? 120 : 80) << " /FontFile2 " << fontFile << " 0 R >>\n";
    file.flush(b);

    // Each font resource of the face is a CID font of its own over the
    // face's program whose CIDs are the codes: its map of CIDs to the
    // face's glyphs, its widths and its map of codes to characters (keyed by
    // code, which is also the CID: Ghostscript's text extraction looks the
    // characters up by CID), and the one-byte identity map of codes to CIDs
    // that every resource shares. Maps of characters are written as ranges
    // of codes whose values go up with them, codes given to no glyph joining
    // any range (they are never printed): faces of one family whose glyphs
    // kept their numbers as codes share theirs.
    Buffer identity;
    identity << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
                "/CMapName /KARVO-OneByte def\n/CMapType 1 def\n1 begincodespacerange\n<00> <FF>\n"
                "endcodespacerange\n1 begincidrange\n<00> <FF> 0\nendcidrange\n"
                "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const int encoding = shared(
        file,
        "/Type /CMap /CMapName /KARVO-OneByte /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
        "/Supplement 0 >>",
        identity.data);
    for (const int index : face.resources) {
        Resource &r = resources_[std::size_t(index)];
        std::string toGlyph(512, '\0');
        for (quint32 code = 0; code < 256; ++code)
            if (r.taken[code]) {
                toGlyph[2 * code] = char((r.glyph[code] >> 8) & 0xFF);
                toGlyph[2 * code + 1] = char(r.glyph[code] & 0xFF);
            }
        const int cidToGid = shared(file, std::string(), toGlyph);

        const int cid = file.newObject();
        file.beginObject(cid, b);
        b << "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" << name
          << " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " << descriptor
          << " 0 R /CIDToGIDMap " << cidToGid << " 0 R /W [";
        // Runs of consecutive codes: "first [w1 w2 ...]".
        for (quint32 code = 0; code < 256; ++code) {
            if (!r.taken[code])
                continue;
            b << ' ' << qint64(code) << " [";
            for (; code < 256 && r.taken[code]; ++code) {
                if (b.data.back() != '[')
                    b << ' ';
                b.real(metrics.advance(r.glyph[code]) / size * 1000, 3);
            }
            b << ']';
        }
        b << "] >>\n";
        file.flush(b);

        Buffer unicode;
        unicode << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                   "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                   "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
        writeCharacters(unicode, r.taken, [&](quint32 code) { return quint32(face.used[r.glyph[code]]); });
        unicode << "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        const int toUnicode = shared(file, std::string(), unicode.data);

        r.object = file.newObject();
        file.beginObject(r.object, b);
        b << "<< /Type /Font /Subtype /Type0 /BaseFont /" << name << " /Encoding " << encoding
          << " 0 R /DescendantFonts [" << cid << " 0 R] /ToUnicode " << toUnicode << " 0 R >>\n";
        file.flush(b);
    }
}

void FontEmbedder::writeCharacters(Buffer &cmap, const std::array<bool, 256> &taken,
                                   const std::function<quint32(quint32)> &character)
{
    struct Range {
        quint32 first, last, character;
    };
    std::vector<Range> ranges;
    for (quint32 code = 0; code < 256; ++code) {
        if (!taken[code])
            continue;
        const quint32 c = character(code);
        if (!ranges.empty()) {
            Range &open = ranges.back();
            // Only characters below U+0100 in ranges: Ghostscript (10.0)
            // keeps only the last byte of a range's first character.
            const quint32 step = code - open.first;
            if (c <= 0xFF && c == open.character + step) {
                open.last = code;
                continue;
            }
        }
        ranges.push_back(Range{code, code, c});
    }
    static const char digits[] = "0123456789ABCDEF";
    auto hex2 = [&cmap](quint32 code) { cmap << '<' << digits[code >> 4] << digits[code & 15] << '>'; };
    // Runs as ranges, single codes one by one.
    for (const bool runs : {true, false}) {
        std::vector<const Range *> of;
        for (const Range &r : ranges)
            if ((r.last > r.first) == runs)
                of.push_back(&r);
        for (std::size_t at = 0; at < of.size(); at += 100) {
            const std::size_t end = std::min(of.size(), at + 100);
            cmap << qint64(end - at) << (runs ? " beginbfrange\n" : " beginbfchar\n");
            for (std::size_t i = at; i < end; ++i) {
                hex2(of[i]->first);
                if (runs) {
                    cmap << ' ';
                    hex2(of[i]->last);
                }
                cmap << " <";
                cmap.hex4(of[i]->character) << ">\n";
            }
            cmap << (runs ? "endbfrange\n" : "endbfchar\n");
        }
    }
}

int FontEmbedder::shared(File &file, const std::string &dict, const std::string &data)
{
    auto [it, added] = streams_.try_emplace(dict + '\n' + data, 0);
    if (added) {
        it->second = file.newObject();
        file.flateStream(it->second, dict, data);
    }
    return it->second;
}

} // namespace karvo::reporting::pdf
