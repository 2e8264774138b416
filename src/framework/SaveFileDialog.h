#pragma once
// The system's "save as" dialog behind one call, so tests can answer it
// without a modal dialog.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace karvo {

class SaveFileDialog {
public:
    // Asks where to save, offering `suggested` (a file name or path) and the
    // name filters, e.g. "Planilha Excel (*.xlsx)"; a name typed without a
    // suffix gets the chosen filter's. Empty when the user cancelled.
    static QString run(QWidget *parent, const QString &caption, const QString &suggested, const QStringList &filters);

    // Where a file is offered first: the folder of the last file saved
    // through the module's dialogs (this one and the print dialog's file
    // choice) while the module runs, else the user's documents folder.
    static QString lastFolder();
    static void rememberFolderOf(const QString &filePath);
    // `fileName` in lastFolder().
    static QString inLastFolder(const QString &fileName);

    using Runner = std::function<QString(QWidget *parent, const QString &caption, const QString &suggested,
                                         const QStringList &filters)>;
    // Replaces the dialog (tests); an empty runner restores it.
    static void setRunner(Runner runner);
};

} // namespace karvo
