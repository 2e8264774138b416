// The queue that encodes and writes a PDF's pages beside generation: pages
// reach the file in the order given, however the two threads meet;
// generation is held back while the file is behind; a failed device or a
// write that throws drops the pages after it and is reported; giving the
// file up with pages waiting stops the thread without writing them.

#include "reporting/PdfPageQueue.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

using karvo::reporting::pdf::PageQueue;

namespace {

// What the queue wrote, and a gate that holds the writing thread until
// the test opens it.
struct Device {
    std::mutex mutex;
    std::condition_variable opened;
    bool gateOpen = true;
    std::vector<std::string> written;
    int failAfter = -1; // the device fails once this many pages are written
    int throwAt = -1;   // the write of this page (0-based) throws
    std::atomic<int> entered{0};

    void write(const std::string &content)
    {
        const int n = entered++;
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait(lock, [this] { return gateOpen; });
        if (n == throwAt)
            throw std::runtime_error("write failed");
        written.push_back(content);
    }
    bool failed()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return failAfter >= 0 && int(written.size()) >= failAfter;
    }
    void setGate(bool open)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        gateOpen = open;
        opened.notify_all();
    }
    std::vector<std::string> pages()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return written;
    }
};

using Queue = PageQueue<std::string>;

std::unique_ptr<Queue> queueOn(Device &d)
{
    return std::make_unique<Queue>([&d](std::string &c) { d.write(c); }, [&d] { return d.failed(); });
}

std::string pageText(int i) { return "page " + std::to_string(i) + std::string(std::size_t(i % 7) * 100, 'x'); }

std::vector<std::string> pagesUpTo(int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(pageText(i));
    return out;
}

void putPages(Queue &q, int from, int to)
{
    std::string content;
    for (int i = from; i < to; ++i) {
        content = pageText(i);
        q.put(content);
        QVERIFY(content.empty());
    }
}

} // namespace

class TestPdfPageQueue : public QObject {
    Q_OBJECT
private slots:
    void pagesReachTheFileInOrder();
    void generationWaitsWhileTheFileIsBehind();
    void failureDropsTheLaterPages_data();
    void failureDropsTheLaterPages();
    void givingUpWithPagesWaitingWritesNoMore();
};

void TestPdfPageQueue::pagesReachTheFileInOrder()
{
    Device d;
    auto q = queueOn(d);
    putPages(*q, 0, 500);
    q->drain();
    QVERIFY(!q->failed());
    QCOMPARE(d.pages(), pagesUpTo(500));
    // Drained, the queue takes more pages after it.
    putPages(*q, 500, 520);
    q->drain();
    QCOMPARE(d.pages(), pagesUpTo(520));
}

// With the file held up, put() returns for a few pages and then waits
// until the file takes them: the pages generated and not written stay few.
void TestPdfPageQueue::generationWaitsWhileTheFileIsBehind()
{
    Device d;
    d.setGate(false);
    auto q = queueOn(d);
    std::atomic<int> given{0};
    std::thread generation([&] {
        std::string content;
        for (int i = 0; i < 100; ++i) {
            content = pageText(i);
            q->put(content);
            ++given;
        }
    });
    QTRY_VERIFY(d.entered.load() == 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int givenWhileHeld = given.load();
    QVERIFY2(givenWhileHeld >= 1 && givenWhileHeld <= 10, qPrintable(QString::number(givenWhileHeld)));
    d.setGate(true);
    generation.join();
    q->drain();
    QCOMPARE(d.pages(), pagesUpTo(100));
}

void TestPdfPageQueue::failureDropsTheLaterPages_data()
{
    QTest::addColumn<bool>("throws"); // else the device fails
    QTest::newRow("device fails") << false;
    QTest::newRow("write throws") << true;
}

void TestPdfPageQueue::failureDropsTheLaterPages()
{
    QFETCH(bool, throws);
    Device d;
    if (throws)
        d.throwAt = 30;
    else
        d.failAfter = 30;
    auto q = queueOn(d);
    std::string content;
    int put = 0;
    while (put < 1000 && !q->failed()) {
        content = pageText(put++);
        q->put(content);
    }
    QVERIFY(q->failed());
    QVERIFY2(put < 60, qPrintable(QString::number(put))); // seen within a few pages
    putPages(*q, put, put + 5);                           // taken and dropped, without blocking
    if (throws)
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, q->drain());
    else
        q->drain();
    q->drain(); // the error is reported once
    QCOMPARE(d.pages(), pagesUpTo(30));
}

// The file given up while pages wait (generation failed): the destructor
// returns once the page being written is done, and writes no other.
void TestPdfPageQueue::givingUpWithPagesWaitingWritesNoMore()
{
    Device d;
    d.setGate(false);
    auto q = queueOn(d);
    putPages(*q, 0, 5);
    QTRY_VERIFY(d.entered.load() == 1);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        d.setGate(true);
    });
    q.reset();
    opener.join();
    QCOMPARE(d.pages(), pagesUpTo(1));
    QCOMPARE(d.entered.load(), 1);
}

QTEST_MAIN(TestPdfPageQueue)
#include "tst_pdfpagequeue.moc"
