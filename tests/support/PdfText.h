#pragma once
// Reading printed reports back: the text of a PDF through poppler's
// pdftotext, and the Brazilian numbers it holds.
#include <QString>

namespace karvo::test {

enum class PdfTextMode { Layout, Raw };

// The whole text of the PDF (pdftotext -layout or -raw); empty when
// pdftotext fails or takes more than two minutes.
QString pdfText(const QString &file, PdfTextMode mode = PdfTextMode::Layout);

// A printed number with thousands full stops and a decimal comma:
// "1.150,500" → 1150.5.
double brazilianNumber(QString text);

} // namespace karvo::test
