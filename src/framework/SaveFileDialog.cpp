#include "framework/SaveFileDialog.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace karvo {

namespace {

SaveFileDialog::Runner &installedRunner()
{
    static SaveFileDialog::Runner runner;
    return runner;
}

// "Planilha Excel (*.xlsx)" -> "xlsx".
QString suffixOf(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

} // namespace

QString SaveFileDialog::run(QWidget *parent, const QString &caption, const QString &suggested,
                            const QStringList &filters)
{
    if (installedRunner())
        return installedRunner()(parent, caption, suggested, filters);
    QFileDialog dialog(parent, caption, suggested);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.setDefaultSuffix(suffixOf(filters.first()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void SaveFileDialog::setRunner(Runner runner) { installedRunner() = std::move(runner); }

} // namespace karvo
