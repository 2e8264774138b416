#pragma once

#include "reporting/DisplayList.h"

#include <cstddef>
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
class FontEmbedder {
public:
    explicit FontEmbedder(const Document &doc) : doc_(doc), faceOfFont_(doc.fonts.size(), -1) {}

    // The face that prints document font `font`.
    int faceOf(quint16 font)
    {
        if (font >= faceOfFont_.size())
            faceOfFont_.resize(std::size_t(font) + 1, -1); // a document being generated gains fonts
        const int known = faceOfFont_[font];
        return known >= 0 ? known : addFace(font);
    }
    // Glyph `glyph` of `face` is printed, standing for `ch` (the first
    // character it printed is the one text extraction gives back).
    void use(int face, quint32 glyph, char16_t ch)
    {
        auto &used = faces_[std::size_t(face)].used;
        if (glyph >= used.size())
            used.resize(std::size_t(glyph) + 1, 0);
        if (!used[glyph])
            used[glyph] = ch;
    }

    // Writes every face used; then object() gives each face's font object.
    void write(File &file);
    std::size_t faceCount() const { return faces_.size(); }
    int object(std::size_t face) const { return faces_[face].object; }

private:
    struct Face {
        FontSpec spec; // pointSize of the first use; metrics scale with size
        const MeasuredFont *metrics = nullptr;
        std::vector<char16_t> used; // glyph -> the character it first printed; 0: unused
        int object = 0;
    };
    int addFace(quint16 font);
    void writeFace(File &file, Face &face);

    const Document &doc_;
    std::vector<Face> faces_;
    std::vector<int> faceOfFont_; // document font index -> face
};

} // namespace karvo::reporting::pdf
