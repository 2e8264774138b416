#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace karvo::reporting::pdf {

// Pages' content streams handed to `write` in the order they are put, on a
// thread of its own: compressing and writing one page goes on while the
// next ones are generated. A few pages at most wait; put() blocks beyond
// that, so a slow device holds generation back instead of filling memory.
// Without `beside` (one processor) put() calls `write` at once instead.
// `write` reports, through `failed`, a device that failed: the pages put
// after that are not written.
class PageQueue {
public:
    using Write = std::function<void(const std::string &content)>;
    PageQueue(Write write, std::function<bool()> failed, bool beside);
    // Stops the thread; pages not written yet are dropped (the file is
    // given up when this happens before drain()).
    ~PageQueue();
    PageQueue(const PageQueue &) = delete;
    PageQueue &operator=(const PageQueue &) = delete;

    // Takes the page's content stream; `content` comes back empty, with
    // the room of a page already written where there is one.
    void put(std::string &content);
    // Waits until every page put is written; rethrows what `write` threw.
    // The file is the caller's alone again afterwards.
    void drain();
    // The device failed (or `write` threw): later pages are dropped.
    bool failed() const;

    // Whether pages go to a thread of their own on this machine.
    static bool besideByDefault();

private:
    void run();
    // Writes one page; true when the device failed or `write` threw (then in `error`).
    bool writeOne(const std::string &content, std::exception_ptr &error);

    Write write_;
    std::function<bool()> deviceFailed_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    std::vector<std::string> spare_; // written pages' strings, their room kept
    bool writing_ = false;           // the thread holds a page
    bool stopping_ = false;
    bool failed_ = false;
    std::exception_ptr error_;
};

} // namespace karvo::reporting::pdf
