/*
 * Keeps one QTranslator in a function-local static and swaps it in and out of the application;
 * installing begins with removing, so two catalogues from here are never active together.
 */
#include "framework/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace karvo {

namespace {

std::unique_ptr<QTranslator> &installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool installQtTranslations(const QString &fallbackFolder)
{
    removeQtTranslations();
    if (!QCoreApplication::instance())
        return false;
    auto translator = std::make_unique<QTranslator>();
    QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    if (!fallbackFolder.isEmpty())
        folders << QDir(fallbackFolder).filePath(QStringLiteral("translations"));
    for (const QString &folder : folders) {
        if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator.get());
            // Ownership moves to the static only after a load succeeds. The application keeps a
            // bare pointer, so the object must live as long as it is installed.
            installed() = std::move(translator);
            return true;
        }
    }
    return false;
}

void removeQtTranslations()
{
    // Moving it out leaves the static empty, so a second call does nothing; the translator is
    // deleted on return, after its removal.
    std::unique_ptr<QTranslator> translator = std::move(installed());
    if (translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator.get());
}

} // namespace karvo
