#pragma once

#include "reporting/DisplayList.h"

#include <QString>

class QIODevice;

namespace karvo::reporting {

// Writes a document as PDF straight from its display lists: each text item
// is one positioned string, the boxes of a page are one rectangle path per
// style, fonts are embedded as TrueType with a Unicode map (text can be
// searched and extracted). Pages are streamed to `out` as they are written.
class PdfWriter {
public:
    explicit PdfWriter(const Document &doc) : doc_(doc) {}
    // Returns false and sets `error` when the device fails.
    bool write(QIODevice &out, QString *error);

private:
    const Document &doc_;
};

} // namespace karvo::reporting
