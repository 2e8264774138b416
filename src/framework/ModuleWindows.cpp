/*
 * Tracks which windows belong to the module and how many of its frames are on the stack, so that
 * shutdown can go in order. While frames still run, closeModuleDialogs() ends the dialogs' loops,
 * and work left with whenLastEnds() waits for the count to reach 0. destroyModuleWindows() deletes
 * at once, so no handler of those windows may still be running. The counter, flag and action are
 * plain globals without locking.
 */
#include "framework/ModuleWindows.h"

#include "framework/C_Global_Form7.h"
#include "framework/U_Preview7.h"
#include "reporting/TextMetrics.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QVariant>

namespace karvo {

namespace {

constexpr char kModuleWindow[] = "karvoModuleWindow";

int g_frames = 0;
bool g_moduleEnding = false;
std::function<void(bool)> g_whenLastEnds;

// Starts at the window itself and follows its parents, so an unmarked dialog owned by a marked
// window counts.
bool isMarked(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (w->property(kModuleWindow).toBool())
            return true;
    return false;
}

// The report windows and the previews; the lookup dialogs are freed by
// their own layer.
bool isReportOrPreview(const QWidget *w)
{
    return qobject_cast<const TCF_Global_Form7 *>(w) || qobject_cast<const TCF_Preview7 *>(w);
}

QList<QPointer<QWidget>> topLevels(bool (*belongs)(const QWidget *))
{
    QList<QPointer<QWidget>> found;
    if (qApp)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (belongs(w))
                found << w;
    return found;
}

} // namespace

void markModuleWindow(QWidget *window) { window->setProperty(kModuleWindow, true); }

void destroyModuleWindows()
{
    const QList<QPointer<QWidget>> windows = topLevels(isReportOrPreview);
    // A preview may belong to its report window: deleting one may delete
    // another of the list, which the pointers notice.
    for (const QPointer<QWidget> &w : windows)
        if (w)
            w->hide();
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
}

void closeModuleDialogs()
{
    // Closing one dialog can hide or delete another, so each pointer is checked again at its turn.
    for (const QPointer<QWidget> &w : topLevels(isMarked)) {
        if (!w || !w->isVisible())
            continue;
        if (auto *dialog = qobject_cast<QDialog *>(w.data()))
            dialog->done(QDialog::Rejected);
        else
            w->hide();
    }
}

void setModuleEnding(bool ending) { g_moduleEnding = ending; }
bool moduleEnding() { return g_moduleEnding; }

void releaseReportFonts() { reporting::FontCache::clear(); }

ModuleFrame::ModuleFrame(bool entryPoint) : m_entryPoint(entryPoint) { ++g_frames; }

ModuleFrame::~ModuleFrame()
{
    // With two nested frames, the inner one leaves the count at 1 and runs nothing; the outer
    // brings it to 0. The action is cleared before it runs, so frames opened inside it cannot
    // start it again.
    if (--g_frames == 0 && g_whenLastEnds) {
        const auto action = std::move(g_whenLastEnds);
        g_whenLastEnds = nullptr;
        action(m_entryPoint);
    }
}

int ModuleFrame::depth() { return g_frames; }

void ModuleFrame::whenLastEnds(std::function<void(bool)> action) { g_whenLastEnds = std::move(action); }

} // namespace karvo
