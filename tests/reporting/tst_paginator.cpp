// The paginator on its own: frames of given heights in, placements out, with
// a page sink that records them. No layouts, no fonts, no PDF.
//
// A case is a script of frames and marks, in the order a walker hands them:
//   a=30          a detail frame 30 pt high; its row's value is its name
//   a=50:8,18     with lines of text at baselines 8 and 18 (each line 10 pt:
//                 8 above the baseline, 2 below); "90!" is a line 100 pt high
//   s.a=20        a frame of a sub-report's rows
//   H0:g=10       the header of group 0 (H0*: reprinted on continuation pages)
//   F0:f=10       the footer of group 0 (closes the group)
//   {  }  /       keep-together start and end, page break
// The pages come out as "hdr(first row) placements... ftr(last row)",
// separated by " | "; a placement is "name@y", "name@y+height#lines" for one
// page's piece of a frame that runs on, "^name@y" for a repeated header.
// Every page's body runs from 20 pt (below a 10 pt page header) to 100 pt.

#include "reporting/Paginator.h"

#include <QTest>
#include <memory>
#include <vector>

using namespace karvo::reporting;

namespace {

constexpr double kBodyTop = 20, kBodyBottom = 100;

QString rowName(const RowPtr &row) { return row && !row->empty() ? row->front().toString() : QStringLiteral("-"); }

QString points(double v) { return QString::number(v, 'g', 6); }

class RecordingPages final : public PageSink {
public:
    QStringList pages;
    QString page;

    double bodyHeight() const override { return kBodyBottom - kBodyTop; }

    PageBody openPage(const RowPtr &firstRow) override
    {
        page = QStringLiteral("hdr(%1)").arg(rowName(firstRow));
        return PageBody{kBodyTop, kBodyBottom};
    }

    void place(const Frame &frame, const DisplayList &ops, double y, double height, Placement kind) override
    {
        QString s = rowName(frame.row) + u'@' + points(y);
        if (kind == Placement::RepeatedHeader)
            s.prepend(u'^');
        if (kind == Placement::Piece)
            s += u'+' + points(height) + u'#' + QString::number(ops.texts.size());
        page += u' ' + s;
    }

    void closePage(const RowPtr &lastRow) override
    {
        page += QStringLiteral(" ftr(%1)").arg(rowName(lastRow));
        pages << page;
        page.clear();
    }

    std::pair<double, double> lineExtent(const TextOp &t) const override
    {
        return t.font == 1 ? std::pair<double, double>{t.baseline - 90, t.baseline + 10}
                           : std::pair<double, double>{t.baseline - 8, t.baseline + 2};
    }
};

// Builds the frames of a script and hands them to a paginator as a walker
// would: each frame's context holds the group headers open where it prints.
class ScriptRunner {
public:
    explicit ScriptRunner(FrameSink &sink) : sink_(sink) {}

    void run(const QString &script)
    {
        for (const QString &token : script.split(u' ', Qt::SkipEmptyParts)) {
            if (token == u"{")
                sink_.keepStart();
            else if (token == u"}")
                sink_.keepEnd();
            else if (token == u"/")
                sink_.pageBreak();
            else
                frame(token);
        }
    }

private:
    void frame(QString token)
    {
        auto f = std::make_shared<Frame>();
        const int colon = token.indexOf(u':');
        const int equals = token.indexOf(u'=');
        bool reprint = false;
        if (colon >= 0 && colon < equals && (token.startsWith(u'H') || token.startsWith(u'F'))) {
            const QString mark = token.left(colon);
            f->role = mark.startsWith(u'H') ? Frame::Header : Frame::Footer;
            reprint = mark.endsWith(u'*');
            f->group = mark.mid(1, reprint ? mark.size() - 2 : mark.size() - 1).toInt();
            token = token.mid(colon + 1);
        }
        if (token.startsWith(QLatin1String("s."))) {
            f->mainRow = false;
            token = token.mid(2);
        }
        const QStringList nameAndRest = token.split(u'=');
        const QStringList heightAndLines = nameAndRest.at(1).split(u':');
        f->row = std::make_shared<RowValues>(RowValues{QVariant(nameAndRest.at(0))});
        f->height = heightAndLines.at(0).toDouble();
        if (heightAndLines.size() > 1)
            for (QString baseline : heightAndLines.at(1).split(u',')) {
                const bool tall = baseline.endsWith(u'!');
                if (tall)
                    baseline.chop(1);
                f->ops.addText(0, 50, float(baseline.toDouble()), u"x", tall ? 1 : 0, 0, HAlign::Left);
            }

        switch (f->role) {
        case Frame::Header:
            f->context = contextUpTo(f->group - 1);
            open_.resize(std::size_t(f->group) + 1);
            reprint_.resize(open_.size());
            open_[std::size_t(f->group)] = f;
            reprint_[std::size_t(f->group)] = reprint;
            break;
        case Frame::Footer: f->context = contextUpTo(f->group); break;
        case Frame::Other: f->context = contextUpTo(int(open_.size()) - 1); break;
        }
        sink_.add(f);
        if (f->role == Frame::Footer)
            open_.resize(std::size_t(f->group));
    }

    ContextPtr contextUpTo(int level) const
    {
        auto ctx = std::make_shared<GroupContext>();
        for (int g = 0; g <= level && g < int(open_.size()); ++g) {
            ctx->headers.push_back(open_[std::size_t(g)]);
            ctx->reprint.push_back(reprint_[std::size_t(g)]);
        }
        return ctx;
    }

    FrameSink &sink_;
    std::vector<FramePtr> open_;
    std::vector<bool> reprint_;
};

QString paginate(const QString &script)
{
    RecordingPages pages;
    Paginator paginator(pages);
    ScriptRunner(paginator).run(script);
    paginator.finish();
    return pages.pages.join(QLatin1String(" | "));
}

} // namespace

class TestPaginator : public QObject {
    Q_OBJECT
private slots:
    void placements_data();
    void placements();
};

void TestPaginator::placements_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("pages");

    // Frames in order, and the last page.
    QTest::newRow("nothing added: no page") << ""
                                            << "";
    QTest::newRow("frames that fit share a page") << "a=30 b=30"
                                                  << "hdr(a) a@20 b@50 ftr(b)";
    QTest::newRow("a frame filling the page exactly stays, no empty page follows") << "a=40 b=40"
                                                                                   << "hdr(a) a@20 b@60 ftr(b)";
    QTest::newRow("a frame that does not fit moves whole to the next page")
        << "a=30 b=30 c=30"
        << "hdr(a) a@20 b@50 ftr(b) | hdr(c) c@20 ftr(c)";

    // Keep-together blocks.
    QTest::newRow("kept block that does not fit moves to the next page")
        << "a=50 { b=20 c=20 }"
        << "hdr(a) a@20 ftr(a) | hdr(b) b@20 c@40 ftr(c)";
    QTest::newRow("kept block that fits stays") << "a=40 { b=20 c=20 }"
                                                << "hdr(a) a@20 b@60 c@80 ftr(c)";
    QTest::newRow("kept block at the top of a page does not break") << "{ a=50 b=20 }"
                                                                    << "hdr(a) a@20 b@70 ftr(b)";
    QTest::newRow("kept block taller than a page starts a page and runs on")
        << "a=50 { b=40 c=40 d=40 }"
        << "hdr(a) a@20 ftr(a) | hdr(b) b@20 c@60 ftr(c) | hdr(d) d@20 ftr(d)";
    QTest::newRow("inner block measured on its own once the outer one fits")
        << "a=30 { b=10 } { c=10 d=40 }"
        << "hdr(a) a@20 b@50 ftr(b) | hdr(c) c@20 d@30 ftr(d)";
    QTest::newRow("outer block moves with its nested block")
        << "a=30 { b=10 { c=10 d=10 } e=30 }"
        << "hdr(a) a@20 ftr(a) | hdr(b) b@20 c@30 d@40 e@50 ftr(e)";

    // Page breaks.
    QTest::newRow("page break between frames") << "a=10 / b=10"
                                               << "hdr(a) a@20 ftr(a) | hdr(b) b@20 ftr(b)";
    QTest::newRow("page break at the top of a page does nothing") << "/ a=10 / / b=10"
                                                                  << "hdr(a) a@20 ftr(a) | hdr(b) b@20 ftr(b)";
    QTest::newRow("page break at the end adds no empty page") << "a=10 /"
                                                              << "hdr(a) a@20 ftr(a)";
    // Its height is unknown, as of a block taller than a page.
    QTest::newRow("kept block holding a page break starts a page")
        << "a=10 { b=10 / c=10 }"
        << "hdr(a) a@20 ftr(a) | hdr(b) b@20 ftr(b) | hdr(c) c@20 ftr(c)";

    // Group headers on continuation pages, footers never alone.
    QTest::newRow("reprinting header repeats on the continuation page")
        << "H0*:g=20 a=30 b=30 c=30"
        << "hdr(g) g@20 a@40 b@70 ftr(b) | hdr(c) ^g@20 c@40 ftr(c)";
    QTest::newRow("other header does not repeat") << "H0:g=20 a=30 b=30 c=30"
                                                  << "hdr(g) g@20 a@40 b@70 ftr(b) | hdr(c) c@20 ftr(c)";
    QTest::newRow("only the reprinting level repeats")
        << "H0*:g=10 H1:h=10 a=30 b=30 c=30"
        << "hdr(g) g@20 h@30 a@40 b@70 ftr(b) | hdr(c) ^g@20 c@30 ftr(c)";
    QTest::newRow("closed group's header does not repeat") << "H0*:g=10 a=10 F0:f=10 b=40 c=30"
                                                           << "hdr(g) g@20 a@30 f@40 b@50 ftr(b) | hdr(c) c@20 ftr(c)";
    QTest::newRow("footer first on a page brings its header")
        << "H0:g=20 a=30 b=30 F0:f=10"
        << "hdr(g) g@20 a@40 b@70 ftr(b) | hdr(f) ^g@20 f@40 ftr(f)";
    QTest::newRow("footer's header printed once when it also repeats")
        << "H0*:g=20 a=30 b=30 F0:f=10"
        << "hdr(g) g@20 a@40 b@70 ftr(b) | hdr(f) ^g@20 f@40 ftr(f)";
    QTest::newRow("outer footer brings its own header, not the inner one")
        << "H0:g=10 H1:h=10 a=30 b=30 F1:i=10 F0:f=10"
        << "hdr(g) g@20 h@30 a@40 b@70 ftr(b) | hdr(i) ^h@20 i@30 f@40 ftr(f)";

    // Frames taller than a page: cut between lines of text.
    QTest::newRow("tall frame starts where it is and runs on")
        << "a=30 big=100:8,18,28,38,48,58,68,78,88,98"
        << "hdr(a) a@20 big@50+50#5 ftr(big) | hdr(big) big@20+50#5 ftr(big)";
    QTest::newRow("cut moves up above a line the page's end crosses")
        << "a=30 big=100:13,23,33,43,53,63,73,83,93"
        << "hdr(a) a@20 big@50+45#4 ftr(big) | hdr(big) big@20+55#5 ftr(big)";
    QTest::newRow("tall frame runs over three pages")
        << "big=200:8,38,78,118,158,198"
        << "hdr(big) big@20+80#3 ftr(big) | hdr(big) big@20+80#2 ftr(big) | hdr(big) big@20+40#1 ftr(big)";
    QTest::newRow("no line fits in the rest of the page: the frame starts on the next")
        << "a=75 big=100:8,18"
        << "hdr(a) a@20 ftr(a) | hdr(big) big@20+80#2 ftr(big)";
    QTest::newRow("blank rest of a tall frame takes no page") << "big=100:8"
                                                              << "hdr(big) big@20+80#1 ftr(big)";
    QTest::newRow("line taller than a page prints whole past the page's end")
        << "huge=120:100!"
        << "hdr(huge) huge@20+10#0 ftr(huge) | hdr(huge) huge@20+100#1 ftr(huge)";
    QTest::newRow("tall frame's pieces carry the repeated header")
        << "H0*:g=20 big=100:8,18,28,38,48,58,68,78,88,98"
        << "hdr(g) g@20 big@40+60#6 ftr(big) | hdr(big) ^g@20 big@40+40#4 ftr(big)";
    QTest::newRow("repeated headers fill the page: the frame prints below them")
        << "H0*:g=80 a=10"
        << "hdr(g) g@20 ftr(g) | hdr(a) ^g@20 a@100 ftr(a)";

    // Rows the page header and footer print.
    QTest::newRow("sub-report rows: page header and footer keep the main report's row")
        << "a=70 s.x=20"
        << "hdr(a) a@20 ftr(a) | hdr(a) x@20 ftr(a)";
}

void TestPaginator::placements()
{
    QFETCH(QString, script);
    QFETCH(QString, pages);
    QCOMPARE(paginate(script), pages);
}

QTEST_GUILESS_MAIN(TestPaginator)
#include "tst_paginator.moc"
