#pragma once

#include "reporting/DisplayList.h"
#include "reporting/Exporters.h"

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;
namespace Ui {
class PageViewer;
}

namespace karvo::reporting {

class Generator;
class Report;
class PageCanvas;

// Shows a document one page at a time, with paging, zoom and scrolling that
// a preview window drives. It can generate a report itself, in chunks from
// the event loop, showing the first page while later ones are produced.
// Page numbers are 1-based.
class PageViewer : public QWidget {
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Percentage };

    explicit PageViewer(QWidget *parent = nullptr);
    ~PageViewer() override;

    // Shows a finished document.
    void setDocument(std::shared_ptr<Document> doc);
    // Generates `report` into the viewer; the report must outlive the
    // generation. Errors raised during generation go to the error handler.
    void generate(Report &report, int rowsPerChunk = 400);
    void setErrorHandler(std::function<void(std::exception_ptr)> handler) { errorHandler_ = std::move(handler); }
    bool isBusy() const { return busy_; }
    std::shared_ptr<Document> document() const { return doc_; }

    int pageCount() const;
    int currentPage() const { return page_; }
    QString statusText() const { return status_; }

    // Each is ignored while generating; gotoPage also for the page shown
    // and for numbers outside the document.
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void gotoPage(int pageNumber);

    void setZoomMode(ZoomMode mode);
    void setZoomPercentage(int percent); // switches to Percentage
    ZoomMode zoomMode() const { return zoomMode_; }
    int zoomPercentage() const { return zoomPercent_; }
    double scale() const; // device pixels per point at the current zoom

    int verticalPosition() const;
    void setVerticalPosition(int value);
    int horizontalPosition() const;
    void setHorizontalPosition(int value);
    int verticalMaximum() const;
    int horizontalMaximum() const;
    int visibleHeight() const;
    int visibleWidth() const;
    int verticalLineStep() const;
    void setVerticalLineStep(int step);
    int horizontalLineStep() const;
    void setHorizontalLineStep(int step);

    // Prints the document (all of it, or the printer's page range).
    ExportResult print(QPrinter &printer) const;

    // The current page as drawn on screen (rendered on demand, cached).
    QImage pageImage() const;

    // Marks drawn over page `pageNumber` while it is shown (found text):
    // boxes in points from the page's top-left corner; `current` (an index
    // into them, or -1) stands out from the others.
    void setHighlights(int pageNumber, std::vector<QRectF> boxes, int current);
    void clearHighlights();
    // Scrolls the page shown so that the area (points) is in view.
    void showArea(const QRectF &area);
    // The marks on the page shown, in canvas pixels (for painting and tests).
    std::vector<QRectF> highlightRects(int *current = nullptr) const;

signals:
    void pageChanged(int pageNumber);
    void statusChanged(const QString &text);
    void generationFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPage(int pageNumber);
    void runChunk();
    void onPageAdded(int index);
    void setStatus(const QString &text);
    void updateCanvas();
    void finishStatus();

    std::unique_ptr<Ui::PageViewer> ui_;
    PageCanvas *canvas_ = nullptr;
    std::shared_ptr<Document> doc_;
    std::unique_ptr<Generator> generator_;
    std::function<void(std::exception_ptr)> errorHandler_;
    int rowsPerChunk_ = 400;
    int page_ = 0;
    bool busy_ = false;
    QString status_;
    ZoomMode zoomMode_ = ZoomMode::PageWidth;
    int zoomPercent_ = 100;
    mutable QImage cache_;
    mutable int cachePage_ = -1;
    mutable double cacheScale_ = 0;
    mutable int cachePageCount_ = -1;
    int highlightPage_ = 0;
    std::vector<QRectF> highlights_;
    int currentHighlight_ = -1;
};

} // namespace karvo::reporting
