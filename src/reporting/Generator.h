#pragma once

#include "reporting/DisplayList.h"
#include "reporting/ReportModel.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace karvo::reporting {

class GeneratorEngine;

// Walks a report's rows once and produces its pages as display lists.
// Generation can run in one go (run()) or in steps (step()), so a viewer can
// show the first pages while the rest are produced on the same thread.
// Handlers of the report's events run inside step()/run(); their exceptions
// pass through to the caller, and generation then stops.
class Generator {
public:
    explicit Generator(Report &report);
    ~Generator();
    Generator(const Generator &) = delete;
    Generator &operator=(const Generator &) = delete;

    // The moment date/time system variables print (default: construction).
    void setPrintTime(const QDateTime &time);
    // Called after each completed page with its index.
    void setPageAddedHandler(std::function<void(int)> handler);
    // Hands each page to `consumer` as it closes (with its index) instead of
    // keeping it in the document: a PDF written while the report generates.
    // The page lives only during the call. Set before generation starts.
    void setPageConsumer(std::function<void(const DisplayList &page, int index)> consumer);
    // The pages closed so far, kept or handed on.
    int pagesClosed() const;

    // Processes up to maxRows rows; returns true when the report is complete.
    bool step(int maxRows);
    void run();
    bool finished() const;
    int rowsRead() const;
    std::shared_ptr<Document> document() const;

private:
    std::unique_ptr<GeneratorEngine> engine_;
};

// Generates the whole report.
std::shared_ptr<Document> generate(Report &report);

} // namespace karvo::reporting
