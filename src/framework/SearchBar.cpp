/*
 * Turns the search row's commands into moves between the hits of m_search and shows them in the
 * viewer. A move is first noted in the m_pending fields; resolvePending() carries it out at once
 * or when a later progress signal brings the pages it needs, so a hit can be shown before the
 * search ends. The hit shown is kept in m_hitPage and m_hitIndex, both -1 for none. Pages count
 * from 0 here but from 1 in the viewer, hence the conversions by one around its calls.
 */
#include "framework/SearchBar.h"
#include "ui_SearchBar.h"

#include "viewer/PageViewer.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <limits>

namespace karvo {

namespace {
constexpr int kAfterLastHit = std::numeric_limits<int>::max(); // before it, going backwards: the page's last hit
}

SearchBar::SearchBar(reporting::PageViewer *viewer, QWidget *parent)
    : QFrame(parent), m_ui(std::make_unique<Ui::SearchBar>()), m_viewer(viewer)
{
    m_ui->setupUi(this);
    edtPesquisa = m_ui->edtPesquisa;
    btnAnterior = m_ui->btnAnterior;
    btnProxima = m_ui->btnProxima;
    ckbPalavraInteira = m_ui->ckbPalavraInteira;
    lblResultado = m_ui->lblResultado;
    pbPesquisa = m_ui->pbPesquisa;
    btnCancelar = m_ui->btnCancelar;
    btnFechar = m_ui->btnFechar;
    pbPesquisa->hide();
    btnCancelar->hide();
    // Esc in the row closes the row, wherever the focus is inside it.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    connect(edtPesquisa, &QLineEdit::returnPressed, this, &SearchBar::findNext);
    connect(btnProxima, &QToolButton::clicked, this, &SearchBar::findNext);
    connect(btnAnterior, &QToolButton::clicked, this, &SearchBar::findPrevious);
    connect(btnFechar, &QToolButton::clicked, this, &SearchBar::close);
    connect(btnCancelar, &QToolButton::clicked, this, [this] {
        // Has to come before resolvePending(), which gives up an undecided move only when the
        // search no longer runs.
        m_search.cancel();
        showProgress();
        resolvePending();
        showResult();
    });
    // Another text or choice: the marks of the last search no longer apply.
    auto forget = [this] {
        m_search.reset();
        m_pending = false;
        m_hitPage = m_hitIndex = -1;
        m_viewer->clearHighlights();
        lblResultado->clear();
        showProgress();
    };
    // textEdited reports the user's typing, not a text set by code.
    connect(edtPesquisa, &QLineEdit::textEdited, this, forget);
    connect(ckbPalavraInteira, &QCheckBox::toggled, this, forget);
    connect(&m_search, &reporting::DocumentSearch::progressed, this, [this] {
        showProgress();
        resolvePending();
        // The page in view may be among those just searched, so its marks are worked out again.
        markPage(m_viewer->currentPage());
        showResult();
    });
    connect(&m_search, &reporting::DocumentSearch::finished, this, [this] {
        showProgress();
        resolvePending();
        showResult();
    });
    connect(m_viewer, &reporting::PageViewer::pageChanged, this, &SearchBar::markPage);
}

SearchBar::~SearchBar() = default;

// The window's shortcuts (Ctrl+Z, Ctrl+G, Ctrl+P ...) keep working while
// the search text has the focus; only copy, cut, paste and select-all stay
// with the text box.
bool SearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Claimed from the window's Esc (close the window), then handled here.
            key->accept();
            // Qt sends ShortcutOverride first and, once that is accepted, the same key as a
            // KeyPress. Closing on the second alone handles one press once.
            if (event->type() == QEvent::KeyPress)
                close();
            return true;
        }
    }
    if (watched == edtPesquisa && event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !key->matches(QKeySequence::Copy)
            && !key->matches(QKeySequence::Cut) && !key->matches(QKeySequence::Paste)
            && !key->matches(QKeySequence::SelectAll)) {
            // Returning true hides the event from the line edit, which would claim Ctrl+Z for its
            // own undo; left ignored, the key goes to the window's shortcuts.
            key->ignore();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void SearchBar::open()
{
    show();
    edtPesquisa->setFocus(Qt::ShortcutFocusReason);
    edtPesquisa->selectAll();
}

void SearchBar::close()
{
    // A finished search and its current hit survive closing, so with the same text the next find
    // goes on from there. One cut short here is begun anew by startIfNew().
    m_search.cancel();
    m_pending = false;
    m_viewer->clearHighlights();
    showProgress();
    hide();
    emit closed();
}

void SearchBar::findNext() { find(Direction::Forward); }
void SearchBar::findPrevious() { find(Direction::Backward); }

void SearchBar::find(Direction direction)
{
    // With the row hidden or the text empty the command only opens the row; searching takes
    // another call.
    if (isHidden() || edtPesquisa->text().isEmpty()) {
        open();
        return;
    }
    // This request is not queued: it has to be made again once the document is ready.
    if (m_viewer->isBusy() || !m_viewer->document()) {
        lblResultado->setText(QStringLiteral("O relatório ainda está sendo gerado."));
        return;
    }
    const bool forward = direction == Direction::Forward;
    m_pending = true;
    m_pendingDirection = direction;
    // startIfNew() must run first, because it clears m_hitPage when it starts a search. With page
    // 3 in view and no hit, forward starts from page 2, index -1, and backwards from page 2, index
    // kAfterLastHit, so hits on the page in view count either way.
    if (startIfNew() || m_hitPage < 0) {
        m_pendingFromPage = m_viewer->currentPage() - 1;
        m_pendingFromIndex = forward ? -1 : kAfterLastHit;
    } else if (m_hitPage != m_viewer->currentPage() - 1) {
        // The user paged away from the occurrence shown: go on from the page in view.
        m_pendingFromPage = m_viewer->currentPage() - 1;
        m_pendingFromIndex = forward ? -1 : kAfterLastHit;
    } else {
        m_pendingFromPage = m_hitPage;
        m_pendingFromIndex = m_hitIndex;
    }
    // Pages already searched settle the move right here; otherwise m_pending stays set for the
    // progress signals.
    resolvePending();
    showProgress();
    showResult();
}

// Starts a search when none holds the text and choices asked for over
// the document shown (or the last one was stopped before its end).
bool SearchBar::startIfNew()
{
    const reporting::SearchQuery query{edtPesquisa->text(), ckbPalavraInteira->isChecked()};
    // A stopped search does not count as the same even with equal text, or the pages it never
    // reached would stay unsearched.
    const bool same = m_search.document() == m_viewer->document().get() && m_search.query() == query
                      && (m_search.isRunning() || m_search.isComplete());
    if (same)
        return false;
    m_hitPage = m_hitIndex = -1;
    m_viewer->clearHighlights();
    // A current page of 0 would give -1; max() makes it 0.
    m_search.start(m_viewer->document(), query, std::max(0, m_viewer->currentPage() - 1));
    return true;
}

// Carries out the move asked for when the pages it needs have been searched.
void SearchBar::resolvePending()
{
    // Progress signals keep coming after a hit is shown; without this check each would move the
    // view again.
    if (!m_pending)
        return;
    // Each retry uses the starting place stored by find(), even if the user has paged on
    // meanwhile.
    const auto step = m_search.step(m_pendingFromPage, m_pendingFromIndex, m_pendingDirection);
    switch (step.state) {
    case reporting::DocumentSearch::Step::Found:
        m_pending = false;
        showHit(step.page, step.index);
        break;
    case reporting::DocumentSearch::Step::NoHit: m_pending = false; break;
    case reporting::DocumentSearch::Step::Pending:
        if (!m_search.isRunning())
            m_pending = false; // stopped: what was found so far stays
        break;
    }
}

void SearchBar::showHit(int page, int index)
{
    // Set before gotoPage(), since a page change runs markPage(), which reads both to pick out the
    // current hit.
    m_hitPage = page;
    m_hitIndex = index;
    m_viewer->gotoPage(page + 1);
    // Called directly as well, because the new hit can be on the page already in view.
    markPage(m_viewer->currentPage());
    const QRectF box = m_search.hitsOn(page)[std::size_t(index)].box;
    m_viewer->showArea(box);
    showResult();
    emit hitShown(page + 1, box);
}

void SearchBar::markPage(int pageNumber)
{
    const int page = pageNumber - 1;
    // Boxes found in another document would mark the wrong places, and paging with the row hidden
    // must not bring the marks back.
    if (m_search.document() != m_viewer->document().get() || !m_search.isSearched(page) || isHidden()) {
        m_viewer->clearHighlights();
        return;
    }
    std::vector<QRectF> boxes;
    for (const reporting::TextHit &hit : m_search.hitsOn(page))
        boxes.push_back(hit.box);
    // On pages other than the current hit's, -1 is passed as the index.
    m_viewer->setHighlights(pageNumber, std::move(boxes), page == m_hitPage ? m_hitIndex : -1);
}

void SearchBar::showProgress()
{
    // Everything is read from m_search, so callers start, cancel or reset it before calling this.
    const bool running = m_search.isRunning();
    pbPesquisa->setVisible(running);
    btnCancelar->setVisible(running);
    if (running) {
        pbPesquisa->setRange(0, m_search.pageCount());
        pbPesquisa->setValue(m_search.pagesSearched());
    }
}

void SearchBar::showResult()
{
    QString text;
    if (m_hitPage >= 0) {
        text = QStringLiteral("Página %1").arg(m_hitPage + 1);
        // The ordinal and total wait for the end, as further pages may add hits: "Página 3"
        // becomes "Página 3 – ocorrência 5 de 12".
        if (m_search.isComplete())
            text += QStringLiteral(" – ocorrência %1 de %2")
                        .arg(m_search.ordinal(m_hitPage, m_hitIndex))
                        .arg(m_search.hitCount());
    } else if (m_search.isComplete() && m_search.hitCount() == 0 && !m_search.query().text.isEmpty()) {
        text = QStringLiteral("Texto não encontrado.");
    }
    // Progress follows any page text after a space. The note about an interrupted search needs a
    // document, so it does not appear where none was searched.
    if (m_search.isRunning())
        text += (text.isEmpty() ? QString() : QStringLiteral(" "))
                + QStringLiteral("(pesquisadas %1 de %2 páginas...)")
                      .arg(m_search.pagesSearched())
                      .arg(m_search.pageCount());
    else if (!m_search.isComplete() && m_search.document())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(pesquisa interrompida)");
    lblResultado->setText(text);
}

} // namespace karvo
