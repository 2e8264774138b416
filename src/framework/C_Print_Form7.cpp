#include "framework/C_Print_Form7.h"
#include "ui_C_Print_Form7.h"

#include "framework/FormStyle.h"
#include "framework/GuardedConnection.h"
#include "framework/MessageService.h"
#include "framework/ModuleWindows.h"
#include "framework/PrintDialog.h"
#include "framework/U_Preview7.h"

#include "session/BackgroundQuery.h"
#include "session/Global_Library.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <limits>

namespace karvo {

TCF_Print_Form7::TCF_Print_Form7(QWidget *parent)
    : TCF_Global_Form7(parent), ui(std::make_unique<Ui::TCF_Print_Form7>())
{
    setObjectName(QStringLiteral("CF_Print_Form7"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setClientSize(481, 199);
    buildToolBar();
    buildMenu();
    FormCreate();
}

TCF_Print_Form7::~TCF_Print_Form7() = default;

void TCF_Print_Form7::buildToolBar()
{
    // The buttons are described in the .ui on a holder widget and move
    // into ToolBar1 after its separators.
    QWidget holder;
    ui->setupUi(&holder);
    B_Visualiza = ui->B_Visualiza;
    B_Imprime = ui->B_Imprime;
    Template_Separator2 = ui->Template_Separator2;
    B_Sair = ui->B_Sair;
    const QFont captionFont = form::sansSerif(11, true);
    for (QToolButton *button : {B_Visualiza, B_Imprime, B_Sair}) {
        button->setFont(captionFont);
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, form::navy());
        button->setPalette(palette);
    }
    addToolBarWidget(B_Visualiza);
    addToolBarWidget(B_Imprime);
    addToolBarWidget(Template_Separator2);
    addToolBarWidget(B_Sair);

    Visualiza1 = ui->Visualiza1;
    Imprime1 = ui->Imprime1;
    Sair1 = ui->Sair1;
    for (QAction *action : {Visualiza1, Imprime1, Sair1})
        action->setParent(this);
}

void TCF_Print_Form7::buildMenu()
{
    Print_PopupMenu = new QMenu(this);
    Print_PopupMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    // A separator without a caption: styles draw a separator's text beside its line.
    N2 = new QAction(this);
    N2->setObjectName(QStringLiteral("N2"));
    N2->setSeparator(true);
    Print_PopupMenu->addActions({Visualiza1, Imprime1, N2, Sair1});

    connectGuarded(Visualiza1, &QAction::triggered, this, &TCF_Print_Form7::Visualiza1Click);
    connectGuarded(Imprime1, &QAction::triggered, this, &TCF_Print_Form7::Imprime1Click);
    connectGuarded(Sair1, &QAction::triggered, this, &TCF_Print_Form7::Sair1Click);
    connectGuarded(B_Sair, &QToolButton::clicked, this, &TCF_Print_Form7::B_SairClick);
}

void TCF_Print_Form7::usePrintPopupMenu()
{
    addActions(Print_PopupMenu->actions());
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// The wiring that the window's creation does once: the buttons call the
// guard wrappers, which call the window's own handlers.
void TCF_Print_Form7::FormCreate()
{
    EventoVisualizaFilho = [this](QObject *sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QObject *sender) { B_ImprimeClick(sender); };
    connectGuarded(B_Visualiza, &QToolButton::clicked, this, &TCF_Print_Form7::ChamaVisualizaFilho);
    connectGuarded(B_Imprime, &QToolButton::clicked, this, &TCF_Print_Form7::ChamaImprimeFilho);
    BotaoClicado = false;
}

void TCF_Print_Form7::ChamaVisualizaFilho(QObject *Sender) { runChild(EventoVisualizaFilho, Sender); }

void TCF_Print_Form7::ChamaImprimeFilho(QObject *Sender) { runChild(EventoImprimeFilho, Sender); }

void TCF_Print_Form7::runChild(const ChildHandler &handler, QObject *Sender)
{
    // Leaving the focused control first runs its exit check.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    if (BotaoClicado)
        abortSilently();
    BotaoClicado = true;
    struct ClearFlag {
        bool &flag;
        ~ClearFlag() { flag = false; }
    } clearFlag{BotaoClicado};
    // A server restarted since the last statement: reopen the session now
    // rather than fail the run's first statement.
    if (Global_Library)
        Global_Library->verificaConexao();
    if (handler)
        handler(Sender);
}

// ------------------------------------------------------------ long queries

namespace {

// The modal cancel window of a running query; repeating the request
// covers one that reached the server just before the statement started.
std::unique_ptr<QProgressDialog> janelaDeProgresso(QWidget *janela, BackgroundQuery &consulta)
{
    auto progresso = std::make_unique<QProgressDialog>(janela);
    progresso->setObjectName(QStringLiteral("ProgressoConsulta"));
    progresso->setWindowTitle(QStringLiteral("Aguarde"));
    progresso->setLabelText(QStringLiteral("Consultando o banco de dados..."));
    progresso->setRange(0, 0);
    progresso->setWindowModality(Qt::ApplicationModal);
    progresso->setAutoReset(false);
    progresso->setAutoClose(false);
    progresso->setMinimumDuration(std::numeric_limits<int>::max()); // shown by the timer below
    if (consulta.canCancel()) {
        auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), progresso.get());
        cancelar->setObjectName(QStringLiteral("B_Cancelar"));
        progresso->setCancelButton(cancelar);
    } else {
        progresso->setCancelButton(nullptr);
    }
    auto *repete = new QTimer(progresso.get());
    repete->setInterval(500);
    QObject::connect(repete, &QTimer::timeout, progresso.get(), [&consulta] { consulta.cancel(); });
    QObject::connect(progresso.get(), &QProgressDialog::canceled, progresso.get(),
                     [&consulta, p = progresso.get(), repete] {
                         p->setLabelText(QStringLiteral("Cancelando a consulta..."));
                         consulta.cancel();
                         repete->start();
                     });
    QTimer::singleShot(TCF_Print_Form7::kEsperaAntesDoProgresso, progresso.get(), [p = progresso.get()] {
        if (!p->wasCanceled())
            p->show();
    });
    return progresso;
}

} // namespace

QWidget *TCF_Print_Form7::janelaDaConsulta()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *ativa = QApplication::activeWindow())
        return ativa;
    // No window has the focus: the user is in another program, or the main
    // query's own wait window has just closed and the preview is not yet
    // activated. The query must still be cancellable, so its wait window
    // goes over the preview shown, else over a report window shown. A batch
    // run shows no window and gets none.
    QWidget *mostrada = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        if (qobject_cast<TCF_Preview7 *>(w))
            return w;
        if (!mostrada && qobject_cast<TCF_Print_Form7 *>(w))
            mostrada = w;
    }
    return mostrada;
}

namespace {
bool g_consultasNaSessao = false;
} // namespace

TCF_Print_Form7::ConsultasNaSessao::ConsultasNaSessao() : m_anterior(g_consultasNaSessao)
{
    g_consultasNaSessao = true;
}

TCF_Print_Form7::ConsultasNaSessao::~ConsultasNaSessao() { g_consultasNaSessao = m_anterior; }

RowSet TCF_Print_Form7::AbreConsulta(const Query &query, QWidget *janela)
{
    // LibExit came while the run was on its way: nothing more starts.
    if (moduleEnding())
        abortSilently();
    if (g_consultasNaSessao)
        return Query(query).open();
    BackgroundQuery consulta(query);
    consulta.start();
    return AguardaConsulta(consulta, janela);
}

RowSet TCF_Print_Form7::AguardaConsulta(BackgroundQuery &consulta, QWidget *janela)
{
    // The query's end reaches this thread as an event, which another wait
    // may already have handled (a query started beside another one): then
    // isFinished says so and there is nothing to wait for.
    if (!consulta.isFinished()) {
        QEventLoop espera;
        QObject::connect(&consulta, &BackgroundQuery::finished, &espera, &QEventLoop::quit);
        std::unique_ptr<QProgressDialog> progresso;
        if (janela && janela->isVisible())
            progresso = janelaDeProgresso(janela, consulta);
        if (!consulta.isFinished())
            espera.exec();
    }
    try {
        return consulta.takeResult();
    } catch (const QueryCancelled &cancelada) {
        MessageService::information(cancelada.text());
        abortSilently();
    }
}

void TCF_Print_Form7::B_VisualizaClick(QObject *) {}
void TCF_Print_Form7::B_ImprimeClick(QObject *) {}
void TCF_Print_Form7::B_SairClick(QObject *) { close(); }
void TCF_Print_Form7::ToolButton6Click(QObject *) { close(); }

void TCF_Print_Form7::B_ConfiguraClick(QObject *) { PrintDialog::run(PrintDialog1Printer(), this); }

QPrinter &TCF_Print_Form7::PrintDialog1Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

void TCF_Print_Form7::Preview(QObject *, reporting::Report &Report)
{
    // Owned by the application, not by this window; freed once its
    // pending events have been handled.
    std::unique_ptr<TCF_Preview7, void (*)(TCF_Preview7 *)> preview(new TCF_Preview7(nullptr),
                                                                    [](TCF_Preview7 *w) { w->deleteLater(); });
    CF_Preview7 = preview.get();
    preview->Execute(Report);
}

void TCF_Print_Form7::Visualiza1Click(QObject *) { B_Visualiza->click(); }
void TCF_Print_Form7::Imprime1Click(QObject *) { B_Imprime->click(); }
void TCF_Print_Form7::Sair1Click(QObject *) { B_Sair->click(); }

} // namespace karvo
