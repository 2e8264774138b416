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
    : QFrame(parent), ui_(std::make_unique<Ui::SearchBar>()), viewer_(viewer)
{
    ui_->setupUi(this);
    edtPesquisa = ui_->edtPesquisa;
    btnAnterior = ui_->btnAnterior;
    btnProxima = ui_->btnProxima;
    ckbPalavraInteira = ui_->ckbPalavraInteira;
    lblResultado = ui_->lblResultado;
    pbPesquisa = ui_->pbPesquisa;
    btnCancelar = ui_->btnCancelar;
    btnFechar = ui_->btnFechar;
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
        search_.cancel();
        showProgress();
        resolvePending();
        showResult();
    });
    // Another text or choice: the marks of the last search no longer apply.
    auto forget = [this] {
        search_.reset();
        pending_ = false;
        hitPage_ = hitIndex_ = -1;
        viewer_->clearHighlights();
        lblResultado->clear();
        showProgress();
    };
    connect(edtPesquisa, &QLineEdit::textEdited, this, forget);
    connect(ckbPalavraInteira, &QCheckBox::toggled, this, forget);
    connect(&search_, &reporting::DocumentSearch::progressed, this, [this] {
        showProgress();
        resolvePending();
        markPage(viewer_->currentPage());
        showResult();
    });
    connect(&search_, &reporting::DocumentSearch::finished, this, [this] {
        showProgress();
        resolvePending();
        showResult();
    });
    connect(viewer_, &reporting::PageViewer::pageChanged, this, &SearchBar::markPage);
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
    search_.cancel();
    pending_ = false;
    viewer_->clearHighlights();
    showProgress();
    hide();
    emit closed();
}

void SearchBar::findNext() { find(Direction::Forward); }
void SearchBar::findPrevious() { find(Direction::Backward); }

void SearchBar::find(Direction direction)
{
    if (isHidden() || edtPesquisa->text().isEmpty()) {
        open();
        return;
    }
    if (viewer_->isBusy() || !viewer_->document()) {
        lblResultado->setText(QStringLiteral("O relatório ainda está sendo gerado."));
        return;
    }
    const bool forward = direction == Direction::Forward;
    pending_ = true;
    pendingDirection_ = direction;
    if (startIfNew() || hitPage_ < 0) {
        pendingFromPage_ = viewer_->currentPage() - 1;
        pendingFromIndex_ = forward ? -1 : kAfterLastHit;
    } else if (hitPage_ != viewer_->currentPage() - 1) {
        // The user paged away from the occurrence shown: go on from the page in view.
        pendingFromPage_ = viewer_->currentPage() - 1;
        pendingFromIndex_ = forward ? -1 : kAfterLastHit;
    } else {
        pendingFromPage_ = hitPage_;
        pendingFromIndex_ = hitIndex_;
    }
    resolvePending();
    showProgress();
    showResult();
}

// Starts a search when none holds the text and choices asked for over
// the document shown (or the last one was stopped before its end).
bool SearchBar::startIfNew()
{
    const reporting::SearchQuery query{edtPesquisa->text(), ckbPalavraInteira->isChecked()};
    const bool same = search_.document() == viewer_->document().get() && search_.query() == query
                      && (search_.isRunning() || search_.isComplete());
    if (same)
        return false;
    hitPage_ = hitIndex_ = -1;
    viewer_->clearHighlights();
    search_.start(viewer_->document(), query, std::max(0, viewer_->currentPage() - 1));
    return true;
}

// Carries out the move asked for when the pages it needs have been searched.
void SearchBar::resolvePending()
{
    if (!pending_)
        return;
    const auto step = search_.step(pendingFromPage_, pendingFromIndex_, pendingDirection_);
    switch (step.state) {
    case reporting::DocumentSearch::Step::Found:
        pending_ = false;
        showHit(step.page, step.index);
        break;
    case reporting::DocumentSearch::Step::NoHit:
        pending_ = false;
        break;
    case reporting::DocumentSearch::Step::Pending:
        if (!search_.isRunning())
            pending_ = false; // stopped: what was found so far stays
        break;
    }
}

void SearchBar::showHit(int page, int index)
{
    hitPage_ = page;
    hitIndex_ = index;
    viewer_->gotoPage(page + 1);
    markPage(viewer_->currentPage());
    const QRectF box = search_.hitsOn(page)[std::size_t(index)].box;
    viewer_->showArea(box);
    showResult();
    emit hitShown(page + 1, box);
}

void SearchBar::markPage(int pageNumber)
{
    const int page = pageNumber - 1;
    if (search_.document() != viewer_->document().get() || !search_.isSearched(page) || isHidden()) {
        viewer_->clearHighlights();
        return;
    }
    std::vector<QRectF> boxes;
    for (const reporting::TextHit &hit : search_.hitsOn(page))
        boxes.push_back(hit.box);
    viewer_->setHighlights(pageNumber, std::move(boxes), page == hitPage_ ? hitIndex_ : -1);
}

void SearchBar::showProgress()
{
    const bool running = search_.isRunning();
    pbPesquisa->setVisible(running);
    btnCancelar->setVisible(running);
    if (running) {
        pbPesquisa->setRange(0, search_.pageCount());
        pbPesquisa->setValue(search_.pagesSearched());
    }
}

void SearchBar::showResult()
{
    QString text;
    if (hitPage_ >= 0) {
        text = QStringLiteral("Página %1").arg(hitPage_ + 1);
        if (search_.isComplete())
            text += QStringLiteral(" – ocorrência %1 de %2").arg(search_.ordinal(hitPage_, hitIndex_)).arg(search_.hitCount());
    } else if (search_.isComplete() && search_.hitCount() == 0 && !search_.query().text.isEmpty()) {
        text = QStringLiteral("Texto não encontrado.");
    }
    if (search_.isRunning())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(pesquisadas %1 de %2 páginas...)")
                                                                          .arg(search_.pagesSearched())
                                                                          .arg(search_.pageCount());
    else if (!search_.isComplete() && search_.document())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(pesquisa interrompida)");
    lblResultado->setText(text);
}

} // namespace karvo
