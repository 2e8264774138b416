#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace karvo::reporting::pdf {

// Pages handed to `write` in the order they are put, on a thread of its
// own: encoding, compressing and writing one page goes on while the next
// ones are generated. A few pages at most wait; put() blocks beyond that,
// so a slow device holds generation back instead of filling memory.
// `failed` tells, after each page, that the device failed: the pages put
// after that are dropped. A Page is movable and has clear(), which keeps
// its room for the next page.
template <typename Page>
class PageQueue {
public:
    using Write = std::function<void(Page &page)>;
    PageQueue(Write write, std::function<bool()> failed) : write_(std::move(write)), deviceFailed_(std::move(failed))
    {
        thread_ = std::thread([this] { run(); });
    }
    // Stops the thread; pages not written yet are dropped (the file is
    // given up when this happens before drain()).
    ~PageQueue()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            waiting_.clear();
            changed_.notify_all();
        }
        thread_.join();
    }
    PageQueue(const PageQueue &) = delete;
    PageQueue &operator=(const PageQueue &) = delete;

    // Takes the page; `page` comes back cleared, with the room of a page
    // already written where there is one.
    void put(Page &page)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.size() < kWaitingPages || failed_; });
        if (failed_) {
            page.clear();
            return;
        }
        waiting_.push_back(std::move(page));
        page.clear(); // a moved-from page is valid but unspecified
        if (!spare_.empty()) {
            std::swap(page, spare_.back());
            spare_.pop_back();
        }
        changed_.notify_all();
    }
    // Waits until every page put is written; rethrows what `write` threw.
    // What the pages' writing touched is the caller's alone again afterwards.
    void drain()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
        if (error_)
            std::rethrow_exception(std::exchange(error_, nullptr));
    }
    // The device failed (or `write` threw): later pages are dropped.
    bool failed() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return failed_;
    }

private:
    // Enough that the thread has a page to write whenever generation is
    // ahead; a map's page is some 18 KB of content.
    static constexpr std::size_t kWaitingPages = 8;

    // Writes one page; true when the device failed or `write` threw (then in `error`).
    bool writeOne(Page &page, std::exception_ptr &error)
    {
        try {
            write_(page);
            return deviceFailed_();
        } catch (...) {
            error = std::current_exception();
            return true;
        }
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
            if (waiting_.empty())
                return;
            Page page = std::move(waiting_.front());
            waiting_.pop_front();
            writing_ = true;
            if (!failed_) {
                // What the writing touches is this thread's alone while it
                // writes: the caller touches it again only after drain().
                lock.unlock();
                std::exception_ptr error;
                const bool failed = writeOne(page, error);
                lock.lock();
                failed_ = failed;
                error_ = error;
            }
            writing_ = false;
            page.clear();
            spare_.push_back(std::move(page));
            changed_.notify_all();
        }
    }

    Write write_;
    std::function<bool()> deviceFailed_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Page> waiting_;
    std::vector<Page> spare_; // written pages, their room kept
    bool writing_ = false;    // the thread holds a page
    bool stopping_ = false;
    bool failed_ = false;
    std::exception_ptr error_;
};

} // namespace karvo::reporting::pdf
