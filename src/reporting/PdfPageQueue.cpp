#include "reporting/PdfPageQueue.h"

#include <utility>


namespace karvo::reporting::pdf {

namespace {
// Enough that the thread has a page to compress whenever generation is
// ahead; a map's page is some 18 KB of content.
constexpr std::size_t kWaitingPages = 8;
} // namespace

PageQueue::PageQueue(Write write, std::function<bool()> failed, bool beside)
    : write_(std::move(write)), deviceFailed_(std::move(failed))
{
    if (!beside)
        return;
    thread_ = std::thread([this] { run(); });
}

PageQueue::~PageQueue()
{
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        waiting_.clear();
        changed_.notify_all();
    }
    thread_.join();
}

bool PageQueue::besideByDefault() { return std::thread::hardware_concurrency() > 1; }

bool PageQueue::writeOne(const std::string &content, std::exception_ptr &error)
{
    try {
        write_(content);
        return deviceFailed_();
    } catch (...) {
        error = std::current_exception();
        return true;
    }
}

void PageQueue::put(std::string &content)
{
    if (!thread_.joinable()) {
        if (!failed_)
            failed_ = writeOne(content, error_);
        content.clear();
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.size() < kWaitingPages || failed_; });
    if (failed_) {
        content.clear();
        return;
    }
    waiting_.push_back(std::move(content));
    content.clear();
    if (!spare_.empty()) {
        content.swap(spare_.back());
        spare_.pop_back();
    }
    changed_.notify_all();
}

void PageQueue::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
        if (waiting_.empty())
            return;
        std::string content = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        if (!failed_) {
            // The file is this thread's alone while it writes: the caller
            // touches it again only after drain().
            lock.unlock();
            std::exception_ptr error;
            const bool failed = writeOne(content, error);
            lock.lock();
            failed_ = failed;
            error_ = error;
        }
        writing_ = false;
        content.clear();
        spare_.push_back(std::move(content));
        changed_.notify_all();
    }
}

void PageQueue::drain()
{
    if (thread_.joinable()) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return (waiting_.empty() && !writing_) || stopping_; });
    }
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
}

bool PageQueue::failed() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

} // namespace karvo::reporting::pdf
