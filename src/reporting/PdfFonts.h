#pragma once

#include "reporting/DisplayList.h"
#include "reporting/PdfBuffer.h"

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace karvo::reporting {
class MeasuredFont;
}

namespace karvo::reporting::pdf {

class File;

// The six capital letters that mark a font cut down to some glyphs (its
// name is then "TAG+Name"); the same glyphs give the same tag, so a file
// comes out the same each time.
std::string subsetTag(const std::vector<std::pair<quint32, char16_t>> &used);

// The fonts of a file: one embedded face per family, weight and slant
// (sizes are chosen per string), each a TrueType CID font addressed by
// glyph number, with the widths and a Unicode map of the glyphs printed
// (text can be searched and extracted). Where HarfBuzz's subsetter is
// built in, a face embeds only the glyphs printed, under their own numbers.
// Page strings address glyphs with one-byte codes: each face is printed
// through one or more font resources ("/F<n>"), each a CID font over the
// face's one embedded program holding up to 251 of its glyphs by code (the
// bytes a literal string would have to escape are never given out).
class FontEmbedder {
public:
    // `fonts`: the document's fonts, which may grow while pages are written.
    explicit FontEmbedder(const std::vector<FontSpec> &fonts) : fonts_(fonts) {}

    // The face that prints document font `font`.
    int faceOf(quint16 font)
    {
        if (font >= faceOfFont_.size())
            faceOfFont_.resize(std::size_t(font) + 1, -1); // a document being generated gains fonts
        const int known = faceOfFont_[font];
        return known >= 0 ? known : addFace(font);
    }
    // Glyph `glyph` of `face` is printed, standing for `ch` (the first
    // character it printed is the one text extraction gives back): the font
    // resource that prints it, times 256, plus its code there. A code is
    // never '\n', '\r', '(', ')' or '\\'.
    quint32 code(int face, quint32 glyph, char16_t ch)
    {
        const auto &codes = faces_[std::size_t(face)].codes;
        return glyph < codes.size() && codes[glyph] != kNoCode ? codes[glyph] : assign(face, glyph, ch);
    }

    // Writes every face used; then resourceObject() gives each font
    // resource's object.
    void write(File &file);
    std::size_t resourceCount() const { return resources_.size(); }
    int resourceObject(std::size_t resource) const { return resources_[resource].object; }

private:
    static constexpr quint32 kNoCode = 0xFFFFFFFF;
    struct Face {
        FontSpec spec;              // pointSize of the first use; metrics scale with size
        std::vector<char16_t> used; // glyph -> the character it first printed; 0: unused
        std::vector<quint32> codes; // glyph -> what code() gives; kNoCode: none yet
        std::vector<int> resources; // the face's font resources, in the order they were opened
    };
    struct Resource {
        int count = 0;                    // codes given out
        std::array<quint32, 256> glyph{}; // code -> glyph
        std::array<bool, 256> taken{};
        int object = 0;
    };
    int addFace(quint16 font);
    quint32 assign(int face, quint32 glyph, char16_t ch);
    void writeFace(File &file, std::size_t face);
    // The character of each code taken, as ranges of codes.
    static void writeCharacters(Buffer &cmap, const std::array<bool, 256> &taken,
                                const std::function<quint32(quint32)> &character);
    // A stream of `data` written once, however many fonts refer to it.
    int shared(File &file, const std::string &dict, const std::string &data);

    const std::vector<FontSpec> &fonts_;
    std::vector<Face> faces_;
    std::vector<Resource> resources_;
    std::vector<int> faceOfFont_;        // document font index -> face
    std::map<std::string, int> streams_; // dictionary and data -> the object written
};

} // namespace karvo::reporting::pdf
