#pragma once
// TF_RMapeamentoExpedicaoQuatosV6: the version 6 window of the report
// "R14 - Mapeamento Expedição Quartos". Its filters (production line,
// family, slaughter and loading dates, qualification, packing list, order,
// SIF, ordering, columns and legend) sit in the print form base's client
// area; leaving a coded filter looks its code up; the search buttons and F3
// open the lookup dialogs; the preview and print buttons run the report
// (B_VisualizaClick, under the base's run guard).

#include "framework/C_Print_Form7.h"
#include "reporting/Exporters.h"
#include "reports/r14/R14Execucao.h"
#include "reports/r14/R14Filtros.h"
#include "reports/r14/R14Planilha.h"
#include "session/RowSet.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace Ui {
class TF_RMapeamentoExpedicaoQuatosV6;
}

namespace karvo {

class MaskedDateEdit;
class Query;
class TNumEdit;

namespace r14 {
class R14Impressao;
class R14Pesquisa;
} // namespace r14

class TF_RMapeamentoExpedicaoQuatosV6 : public TCF_Print_Form7 {
    Q_OBJECT
public:
    explicit TF_RMapeamentoExpedicaoQuatosV6(QWidget *parent = nullptr);
    ~TF_RMapeamentoExpedicaoQuatosV6() override;

    // Fields read by the layouts, written by each run.
    bool ImprimiDataEmissao = false;
    int referencia_rastreabilidade = 0;
    // The queries' pristine templates, saved when the window is shown.
    QStringList SQL_QRelatorio;
    QStringList SQL_QLegenda;

    // The production lines and families of the filter lists.
    RowSet cds_LinhaProducao;
    RowSet cds_Familia;

    // The printed report, its queries and results.
    r14::R14Impressao &impressao() { return *m_impressao; }

    // The filters as the run reads them.
    r14::R14Filtros filtros() const;

    // The run the buttons start (filters, queries, output), and the batch
    // export's destination file.
    r14::R14Execucao &execucao() { return *m_execucao; }
    void setArquivoPdf(const QString &path) { m_execucao->setArquivoPdf(path); }
    bool pdfGravado() const { return m_execucao->pdfGravado(); }
    void setArquivoPlanilha(const QString &path, r14::FormatoPlanilha formato)
    {
        m_execucao->setArquivoPlanilha(path, formato);
    }
    bool planilhaGravada() const { return m_execucao->planilhaGravada(); }
    // Writes the last run's rows and filters to a spreadsheet file.
    reporting::ExportResult gravaPlanilha(const QString &arquivo, r14::FormatoPlanilha formato) const
    {
        return m_execucao->gravaPlanilha(arquivo, formato);
    }

    // The search dialogs the buttons open (default: the module's).
    void setPesquisa(std::shared_ptr<r14::R14Pesquisa> pesquisa);

    // Handlers, named control + event, each taking the sender.
    void FormShow(QObject *Sender);
    void edtFamiliaExit(QObject *Sender);
    void edtHabilitacaoExit(QObject *Sender);
    void edRomaneioExit(QObject *Sender);
    void edtPedidoExit(QObject *Sender);
    void NumEditSIFExit(QObject *Sender);
    void cbFiltrarDataAbateClick(QObject *Sender);
    void cbFiltrarDataCarregamentoClick(QObject *Sender);
    void B_VisualizaClick(QObject *Sender) override;
    void B_ImprimeClick(QObject *Sender) override { B_VisualizaClick(Sender); }
    void btnFamíliaClick(QObject *Sender);
    void btnHabiitacaoClick(QObject *Sender);
    void spbBuscaPedidosClick(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);
    void edtFamiliaKeyDown(QObject *Sender, QKeyEvent *Key);
    void edtHabilitacaoKeyDown(QObject *Sender, QKeyEvent *Key);
    void edRomaneioKeyDown(QObject *Sender, QKeyEvent *Key);
    void edtPedidoKeyDown(QObject *Sender, QKeyEvent *Key);

    // The components, under their names.
    QComboBox *DBLookupComboBoxLinha = nullptr;
    TNumEdit *edtFamilia = nullptr;
    QToolButton *btnFamília = nullptr;
    QLabel *lblFamilia = nullptr;
    MaskedDateEdit *cxDateEditDataAbate = nullptr;
    MaskedDateEdit *cxDateEditDataAbateFinal = nullptr;
    QCheckBox *cbFiltrarDataAbate = nullptr;
    MaskedDateEdit *cxDtCarregamentoInicial = nullptr;
    MaskedDateEdit *cxDtCarregamentoFinal = nullptr;
    QCheckBox *cbFiltrarDataCarregamento = nullptr;
    TNumEdit *edtHabilitacao = nullptr;
    QToolButton *btnHabiitacao = nullptr;
    QLabel *lblHabilitacao = nullptr;
    TNumEdit *edRomaneio = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLabel *lblRomaneio_ini = nullptr;
    TNumEdit *edtPedido = nullptr;
    QToolButton *spbBuscaPedidos = nullptr;
    QLabel *lblDescricaoPedido = nullptr;
    QLineEdit *EdtSIF = nullptr;
    QLabel *lblSifFiltrado = nullptr;
    QWidget *RdGOrdenacao = nullptr;
    QCheckBox *CkB_ExibirLegenda = nullptr;
    QCheckBox *ckbExibirCamara = nullptr;
    QCheckBox *ckbComformePara = nullptr;
    QCheckBox *ckbHorarioExpedicao = nullptr;
    QCheckBox *ckbPesoExpedicao = nullptr;

    // RdGOrdenacao's chosen item: 0 "Sequência Abate", 1 "Horário Expedição".
    int ordenacao() const;
    void setOrdenacao(int item);

protected:
    // For a window that prints another version of the shipping map with
    // this filter form: its own layout, Q_Relatorio statement and object name.
    TF_RMapeamentoExpedicaoQuatosV6(QWidget *parent, r14::VersaoLayout versao, const QString &consultaRelatorio,
                                    const QString &nomeInstancia);
    // Run step after Q_Relatorio has its markers and parameters, before it
    // opens: a later version sets its own parameters here.
    virtual void ajustaConsultaRelatorio(Query &) {}
    // A later version's own filters, for the spreadsheet's filters sheet.
    virtual QList<r14::LinhaDeFiltro> filtrosProprios() const { return {}; }

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeComponents();
    void styleComponents();
    void connectHandlers();
    void habilitaPar(QWidget *primeiro, QWidget *segundo, bool ligado);
    void abreLinhasProducao();
    void abreFamilias();
    void pesquisaCodigo(QWidget *edit, const QString &sql, void (TF_RMapeamentoExpedicaoQuatosV6::*exit)(QObject *),
                        QObject *Sender);
    void visualiza();
    void imprime();

    std::unique_ptr<Ui::TF_RMapeamentoExpedicaoQuatosV6> ui;
    std::unique_ptr<r14::R14Impressao> m_impressao;
    std::unique_ptr<r14::R14Execucao> m_execucao;
    std::shared_ptr<r14::R14Pesquisa> m_pesquisa;
};

// The version 6 window the export last created.
extern QPointer<TF_RMapeamentoExpedicaoQuatosV6> F_RMapeamentoExpedicaoQuatosV6;

} // namespace karvo
