#pragma once
// The preview's "Planilha" command: a report that hands over a way to write
// its rows to a spreadsheet file gets it; the command asks where to write
// (the save dialog, in the last folder used, the report's file name
// offered) and shows how the writing ended.

#include "reporting/Exporters.h"

#include <QString>

#include <functional>

class QWidget;

namespace karvo {

class SpreadsheetCommand {
public:
    // Writes the report's rows to the file it is given (.xlsx or .csv).
    using Export = std::function<reporting::ExportResult(const QString &path)>;

    void setExport(Export exportRows) { m_export = std::move(exportRows); }
    bool available() const { return bool(m_export); }

    // Asks for the file over `dialogParent`, offering `fileName` with the
    // .xlsx suffix, and writes the rows there; the outcome is a message
    // (information when written, error otherwise). Nothing happens when no
    // export was given or the dialog is cancelled.
    void run(QWidget *dialogParent, const QString &fileName) const;

private:
    Export m_export;
};

} // namespace karvo
