#pragma once
// What the lookup dialog tests share: the module session on the test
// cluster, and a way to act inside a modal Open without blocking: the
// action runs from the dialog's own event loop, and a dialog the action
// leaves open is cancelled so that Open always returns.

#include "session/Global_Library.h"
#include "session/Query.h"
#include "session/SqlCatalog.h"
#include "support/TestDatabase.h"

#include <QDialog>
#include <QLocale>
#include <QTest>
#include <QTimer>

#include <functional>

namespace karvo::test {

inline void connectModuleSession()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TestDatabase::useClusterSettings();
    Global_Library = new TGlobal_Library(ModuleSettings::load());
    Global_Library->setConnectionParams(TestDatabase::server(), TestDatabase::user(), TestDatabase::password(),
                                        TestDatabase::company());
    Global_Library->openDBXConnection();
}

inline void closeModuleSession()
{
    delete Global_Library;
    Global_Library = nullptr;
}

inline QVariant scalar(const QString &sql)
{
    Query query;
    query.setSql(sql);
    return query.open().value(0, 0);
}

inline QString catalog(const QString &name) { return SqlCatalog::text(name, Dialect::Postgres); }

// Runs `open` (a call of the dialog's Open) with `action` scheduled inside
// its modal loop. `shown` tells whether the action ran at all.
template <typename OpenCall>
auto whileOpen(QDialog *dialog, const std::function<void()> &action, OpenCall open, bool *shown = nullptr)
{
    QTimer timer;
    timer.setSingleShot(true);
    bool ran = false;
    QObject::connect(&timer, &QTimer::timeout, dialog, [&] {
        ran = true;
        action();
        if (dialog->isVisible())
            dialog->reject();
    });
    timer.start(0);
    auto result = open();
    if (shown)
        *shown = ran;
    return result;
}

// Makes the dialog the active window, so that its menu shortcuts act.
inline bool activate(QDialog *dialog)
{
    dialog->activateWindow();
    return QTest::qWaitForWindowActive(dialog);
}

} // namespace karvo::test
