#pragma once
// The system print dialog with the page-range choice, behind one call so
// tests can answer it without a modal dialog.

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace karvo {

class PrintDialog {
public:
    // Shows the dialog for `printer` (pages minPage..maxPage offered for
    // the range; 0, 0 when the count is unknown). True when the user
    // confirmed; the printer then holds the choices. `pdfName` (a file name
    // without folder, e.g. "Mapa.pdf") is offered in the last folder used
    // for the choice of printing to a PDF file, where the dialog has one; a
    // file chosen there makes its folder the last one used.
    static bool run(QPrinter &printer, QWidget *parent, int minPage = 0, int maxPage = 0, const QString &pdfName = {});

    using Runner = std::function<bool(QPrinter &printer, QWidget *parent, int minPage, int maxPage)>;
    // Replaces the dialog (tests); an empty runner restores it.
    static void setRunner(Runner runner);
};

} // namespace karvo
