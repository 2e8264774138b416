#pragma once
// A preview window opened over a test report and shown until its
// generation has ended; `Fixture` holds the report (a member `report`).
// A test checks ok() first: a constructor cannot stop the test.

#include "framework/U_Preview7.h"
#include "viewer/PageViewer.h"

#include <QSignalSpy>
#include <QTest>

namespace karvo::test {

template <typename Fixture>
struct OpenedPreview {
    Fixture fixture;
    TCF_Preview7 window;
    QSignalSpy finished{window.ppViewer1, &reporting::PageViewer::generationFinished};

    OpenedPreview()
    {
        window.Open(fixture.report);
        opened_ = QTest::qWaitForWindowActive(&window) && (finished.count() == 1 || finished.wait(10000));
    }

    // The window is active and its generation has ended.
    bool ok() const { return opened_; }

    reporting::PageViewer *viewer() const { return window.ppViewer1; }
    int page() const { return viewer()->currentPage(); }

private:
    bool opened_ = false;
};

} // namespace karvo::test
