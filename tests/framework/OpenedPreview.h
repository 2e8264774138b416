#pragma once
// A preview window opened over a test report and shown until its
// generation has ended; `Fixture` holds the report (a member `report`).
// A test checks it with VERIFY_READY first.

#include "FixtureReady.h"
#include "framework/U_Preview7.h"
#include "viewer/PageViewer.h"

#include <QSignalSpy>
#include <QTest>

namespace karvo::test {

template <typename Fixture>
struct OpenedPreview : FixtureReady {
    Fixture fixture;
    TCF_Preview7 window;
    QSignalSpy finished{window.ppViewer1, &reporting::PageViewer::generationFinished};

    OpenedPreview()
    {
        window.Open(fixture.report);
        if (expect(QTest::qWaitForWindowActive(&window), "the preview never became the active window"))
            expect(finished.count() == 1 || finished.wait(10000), "the generation did not end in 10 s");
    }

    reporting::PageViewer *viewer() const { return window.ppViewer1; }
    int page() const { return viewer()->currentPage(); }
};

} // namespace karvo::test
