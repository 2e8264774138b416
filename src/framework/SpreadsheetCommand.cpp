/*
 * Runs the spreadsheet export from start to end: asks for a path, hands it to the stored function
 * and shows the message of the result that comes back.
 */
#include "framework/SpreadsheetCommand.h"

#include "framework/MessageService.h"
#include "framework/SaveFileDialog.h"

namespace karvo {

void SpreadsheetCommand::run(QWidget *dialogParent, const QString &fileName) const
{
    if (!m_export)
        return;
    // The suggested name always ends in .xlsx, even though CSV is offered too: "Vendas" becomes
    // "Vendas.xlsx".
    const QString path = SaveFileDialog::run(dialogParent, QStringLiteral("Exportar planilha"),
                                             SaveFileDialog::inLastFolder(fileName + QStringLiteral(".xlsx")),
                                             {QStringLiteral("Planilha Excel (*.xlsx)"),
                                              QStringLiteral("Texto separado por ponto e vírgula (*.csv)")});
    if (path.isEmpty())
        return;
    const reporting::ExportResult result = m_export(path);
    if (result.ok())
        MessageService::information(result.message);
    else
        MessageService::error(result.message);
}

} // namespace karvo
