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

    const reporting::DocumentSearch &search() const { return m_search; }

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

    std::unique_ptr<Ui::SearchBar> m_ui;
    reporting::PageViewer *m_viewer;
    reporting::DocumentSearch m_search;
    // The occurrence shown (page 0-based, index on the page), and a move
    // that waits for pages still to be searched.
    int m_hitPage = -1, m_hitIndex = -1;
    bool m_pending = false;
    int m_pendingFromPage = 0, m_pendingFromIndex = -1;
    Direction m_pendingDirection = Direction::Forward;
};

} // namespace karvo
