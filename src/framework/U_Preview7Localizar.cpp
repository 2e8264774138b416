// The preview window's tools for finding one's way in a long report: the
// search row and the outline panel, with their tool-bar button, menu items
// and keys. They sit around the window's own components and change none.

#include "framework/U_Preview7.h"
#include "ui_U_Preview7.h"

#include "framework/GuardedConnection.h"
#include "framework/NumEdit.h"
#include "framework/OutlinePanel.h"
#include "framework/SearchBar.h"
#include "viewer/PageViewer.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>

namespace karvo {

// Builds the search row and outline panel around the finished form. It uses the viewer, the tool
// bar and its Panel4, the print button's look and the menu's N3, so it has to run after the steps
// that prepare them.
void TCF_Preview7::addFindingTools()
{
    // Search row above the page area; outline panel at its left.
    PainelPesquisa = new SearchBar(ppViewer1, this);
    PainelPesquisa->setObjectName(QStringLiteral("PainelPesquisa"));
    PainelPesquisa->hide();
    PainelIndice = new OutlinePanel(this);
    PainelIndice->setObjectName(QStringLiteral("PainelIndice"));
    PainelIndice->hide();
    // The index is read while the viewer is still in the layout. With the viewer at 1, the
    // splitter goes in at 1 and the search row then takes 1 and pushes the splitter to 2. Adding
    // the viewer to the splitter afterwards takes it out of the form's layout.
    const int viewerAt = ui->FormLayout->indexOf(ppViewer1);
    auto *pageSplit = new QSplitter(Qt::Horizontal, this);
    pageSplit->setObjectName(QStringLiteral("DivisaoIndice"));
    // Neither side can be dragged down to nothing; the outline is hidden through its button
    // instead.
    pageSplit->setChildrenCollapsible(false);
    ui->FormLayout->insertWidget(viewerAt, pageSplit, 1);
    ui->FormLayout->insertWidget(viewerAt, PainelPesquisa);
    pageSplit->addWidget(PainelIndice);
    pageSplit->addWidget(ppViewer1);
    // Index 1 is the viewer, so a wider window gives the extra width to the page and not to the
    // outline.
    pageSplit->setStretchFactor(1, 1);
    pageSplit->setSizes({260, 700});

    // Tool-bar button after the paging and zoom groups.
    B_Indice = new QToolButton(ToolBar1);
    B_Indice->setObjectName(QStringLiteral("B_Indice"));
    B_Indice->setFixedSize(65, 50);
    B_Indice->setFocusPolicy(Qt::NoFocus);
    B_Indice->setCheckable(true);
    B_Indice->setText(QStringLiteral("Índice"));
    B_Indice->setToolTip(QStringLiteral("Mostrar o índice do relatório"));
    B_Indice->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_Indice->setAutoRaise(true);
    B_Indice->setIconSize(QSize(24, 24));
    B_Indice->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    B_Indice->setFont(B_Imprime->font());
    B_Indice->setPalette(B_Imprime->palette());
    ui->ToolBar1Layout->insertWidget(ui->ToolBar1Layout->indexOf(Panel4) + 1, B_Indice);

    N4 = menuItem("N4", QStringLiteral("-"), {});
    Pesquisar1 = menuItem("Pesquisar1", QStringLiteral("Pesquisar ..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    ProximaOcorrencia1 = menuItem("ProximaOcorrencia1", QStringLiteral("Próxima ocorrência"), QKeySequence(Qt::Key_F3));
    OcorrenciaAnterior1 = menuItem("OcorrenciaAnterior1", QStringLiteral("Ocorrência anterior"),
                                   QKeySequence(Qt::SHIFT | Qt::Key_F3));
    Indice1 = menuItem("Indice1", QStringLiteral("Índice"), {});
    const QList<QAction *> items{N4, Pesquisar1, ProximaOcorrencia1, OcorrenciaAnterior1, Indice1};
    PopupMenu1->insertActions(N3, items); // "Sair" stays last
    // Added to the window too, so Ctrl+F, F3 and Shift+F3 work without opening the menu.
    addActions(items);

    connectGuarded(B_Indice, &QToolButton::clicked, this, &TCF_Preview7::B_IndiceClick);
    connectGuarded(Indice1, &QAction::triggered, this, &TCF_Preview7::Indice1Click);
    connectGuarded(Pesquisar1, &QAction::triggered, this, &TCF_Preview7::Pesquisar1Click);
    connectGuarded(ProximaOcorrencia1, &QAction::triggered, this, &TCF_Preview7::ProximaOcorrencia1Click);
    connectGuarded(OcorrenciaAnterior1, &QAction::triggered, this, &TCF_Preview7::OcorrenciaAnterior1Click);
    connect(PainelPesquisa, &SearchBar::closed, this, [this] { NumEdit1->setFocus(Qt::OtherFocusReason); });
    // A direct connection, unlike the queued one for waiting requests, so the outline has the new
    // document before a waiting last page or print runs.
    connect(ppViewer1, &reporting::PageViewer::generationFinished, this,
            [this] { PainelIndice->setDocument(ppViewer1->document().get()); });
    // The page reached is checked before scrolling, because the entry's height applies to its own
    // page only. The 1 × 1 area merely marks the point to bring into view.
    connect(PainelIndice, &OutlinePanel::entryChosen, this, [this](int pageNumber, double top) {
        ppViewer1->gotoPage(pageNumber);
        if (ppViewer1->currentPage() == pageNumber)
            ppViewer1->showArea(QRectF(0, top, 1, 1));
    });
}

// The button is checkable and changes its state before clicked is emitted, so isChecked already
// gives the wanted visibility.
void TCF_Preview7::B_IndiceClick(QObject *) { PainelIndice->setVisible(B_Indice->isChecked()); }
// Goes through the button, so its pressed look and the panel's visibility stay in step.
void TCF_Preview7::Indice1Click(QObject *) { B_Indice->click(); }
void TCF_Preview7::Pesquisar1Click(QObject *) { PainelPesquisa->open(); }
void TCF_Preview7::ProximaOcorrencia1Click(QObject *) { PainelPesquisa->findNext(); }
void TCF_Preview7::OcorrenciaAnterior1Click(QObject *) { PainelPesquisa->findPrevious(); }

} // namespace karvo
