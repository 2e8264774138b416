/*
 * Runs a save dialog, or the installed runner in its place, and keeps the last folder used in a
 * function-local static. run() records the folder of an accepted file; lastFolder() reads it back,
 * and inLastFolder() builds the next suggestion from it.
 */
#include "framework/SaveFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace karvo {

namespace {

SaveFileDialog::Runner &installedRunner()
{
    static SaveFileDialog::Runner runner;
    return runner;
}

QString &rememberedFolder()
{
    static QString folder;
    return folder;
}

// "Planilha Excel (*.xlsx)" -> "xlsx".
QString suffixOf(const QString &filter)
{
    // Takes the first pattern only: "Imagens (*.png *.jpg)" gives "png", and "(*)" gives an empty
    // string.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

} // namespace

QString SaveFileDialog::run(QWidget *parent, const QString &caption, const QString &suggested,
                            const QStringList &filters)
{
    // The runner's answer is returned as it is; its folder is not remembered here.
    if (installedRunner())
        return installedRunner()(parent, caption, suggested, filters);
    QFileDialog dialog(parent, caption, suggested);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.setDefaultSuffix(suffixOf(filters.first()));
    // This signal reports later choices only, which is why the first filter's suffix is set
    // beforehand.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().first();
    rememberFolderOf(chosen);
    return chosen;
}

QString SaveFileDialog::lastFolder()
{
    // Checked on each call, since the folder may have been deleted meanwhile; then documents, and
    // last the home folder, take its place.
    if (!rememberedFolder().isEmpty() && QFileInfo(rememberedFolder()).isDir())
        return rememberedFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void SaveFileDialog::rememberFolderOf(const QString &filePath)
{
    if (!filePath.isEmpty())
        rememberedFolder() = QFileInfo(filePath).absolutePath();
}

QString SaveFileDialog::inLastFolder(const QString &fileName) { return QDir(lastFolder()).filePath(fileName); }

void SaveFileDialog::setRunner(Runner runner) { installedRunner() = std::move(runner); }

} // namespace karvo
