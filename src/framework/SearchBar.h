#pragma once
// The preview window's search row: the text to find, next and previous
// occurrence, whole words or not, where the occurrence shown is ("Página N")
// and how far the search through the document has got, with a button that
// stops it. The search runs page by page from the event loop, so a map of
// thousands of pages keeps the window responsive; found text is marked on
// the page the viewer shows.

#include "reporting/TextSearch.h"

#include <QFrame>
#include <memory>

namespace Ui {
class SearchBar;
}

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace karvo {

namespace reporting {
class PageViewer;
}

class SearchBar : public QFrame {
    Q_OBJECT
public:
    explicit SearchBar(reporting::PageViewer *viewer, QWidget *parent = nullptr);
    ~SearchBar() override;

    // Shows the row with the text selected for typing over.
    void open();
    // Hides the row, stops the search and takes the marks off the page.
    // Esc in the row does it too.
    void close();
    // The occurrence after (before) the one shown; a new text, or the
    // whole-word choice changed, starts a new search from the page shown.
    void findNext();
    void findPrevious();

    const reporting::DocumentSearch &search() const { return search_; }

    QLineEdit *edtPesquisa = nullptr;
    QToolButton *btnAnterior = nullptr;
    QToolButton *btnProxima = nullptr;
    QCheckBox *ckbPalavraInteira = nullptr;
    QLabel *lblResultado = nullptr;
    QProgressBar *pbPesquisa = nullptr;
    QToolButton *btnCancelar = nullptr;
    QToolButton *btnFechar = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The row was closed (its button, Esc): the focus goes back to the page.
    void closed();
    // An occurrence is shown: its page (1-based) and its box in points.
    void hitShown(int pageNumber, const QRectF &box);

private:
    using Direction = reporting::DocumentSearch::Direction;
    void find(Direction direction);
    bool startIfNew();
    void resolvePending();
    void showHit(int page, int index);
    void markPage(int pageNumber);
    void showProgress();
    void showResult();

    std::unique_ptr<Ui::SearchBar> ui_;
    reporting::PageViewer *viewer_;
    reporting::DocumentSearch search_;
    // The occurrence shown (page 0-based, index on the page), and a move
    // that waits for pages still to be searched.
    int hitPage_ = -1, hitIndex_ = -1;
    bool pending_ = false;
    int pendingFromPage_ = 0, pendingFromIndex_ = -1;
    Direction pendingDirection_ = Direction::Forward;
};

} // namespace karvo
