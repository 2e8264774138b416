/*
 * Runs the map's window without a user: it creates the window, applies "name=value" lines to its
 * controls, clicks its print button and reports whether the file was written. exporta does this
 * for both window versions, and the four public functions only choose the version and the
 * destination. Two error paths run side by side: a malformed setting throws Error straight to the
 * caller, while messages the window would show are collected in the result. Settings are applied
 * in the order given, so a repeated name takes its last value.
 */
#include "reports/r14/R14ExportacaoLote.h"

#include "framework/C_Print_Form7.h"
#include "framework/MaskedDateEdit.h"
#include "framework/NumEdit.h"
#include "framework/ScopedMessageHandler.h"
#include "reports/r14/R14Execucao.h"
#include "reports/r14/R14Impressao.h"
#include "reports/r14/R14Planilha.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuartosV8.h"
#include "session/ConnectionText.h"
#include "session/Errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QToolButton>

#include <memory>

namespace karvo::r14 {

namespace {

using Janela = TF_RMapeamentoExpedicaoQuatosV6;

// Being noreturn lets callers such as dataHora end on this call without returning a value.
[[noreturn]] void valorInvalido(const QString &nome, const QString &valor, const QString &esperado)
{
    throw Error(QStringLiteral("Valor inválido para %1: \"%2\" (esperado: %3).").arg(nome, valor, esperado));
}

double inteiro(const QString &nome, const QString &valor)
{
    // At most 15 digits, which a double holds exactly. Empty text, spaces, a plus sign and
    // decimals are refused.
    static const QRegularExpression forma(QStringLiteral("^-?[0-9]{1,15}$"));
    if (!forma.match(valor).hasMatch())
        valorInvalido(nome, valor, QStringLiteral("um número inteiro"));
    return valor.toDouble();
}

bool marcado(const QString &nome, const QString &valor)
{
    // Strict on purpose of the format: "true", "1 " or an empty value is an error and is not read
    // as unchecked.
    if (valor != QStringLiteral("0") && valor != QStringLiteral("1"))
        valorInvalido(nome, valor, QStringLiteral("0 ou 1"));
    return valor == QStringLiteral("1");
}

QString textoData(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// A date the control can show: a date outside its range would be moved
// into it without a word and the map would print another date.
void cabeNoControle(const QString &nome, const QString &valor, const QDate &d, const QDateTimeEdit *controle)
{
    // Only the day is compared, both limits included; for the date-and-time controls the time of
    // day plays no part.
    if (d < controle->minimumDate() || d > controle->maximumDate())
        valorInvalido(nome, valor,
                      QStringLiteral("uma data de %1 a %2")
                          .arg(textoData(controle->minimumDate()), textoData(controle->maximumDate())));
}

QDate data(const QString &nome, const QString &valor, const QDateTimeEdit *controle)
{
    const QDate d = QDate::fromString(valor, QStringLiteral("dd/MM/yyyy"));
    // Impossible days such as 31/02/2024 fail here as well as malformed text.
    if (!d.isValid())
        valorInvalido(nome, valor, QStringLiteral("dd/mm/aaaa"));
    cabeNoControle(nome, valor, d, controle);
    return d;
}

// A moment for a date-and-time control. The final loading control shows
// the date only but holds a time (the window starts it at the server's
// clock); the batch export sets that time as documented.
QDateTime dataHora(const QString &nome, const QString &valor, const QDateTimeEdit *controle)
{
    // A form must match the whole text, and parts it lacks are zero: "05/03/2024 14:30" means
    // 14:30:00, and "05/03/2024" alone means midnight at the start of that day, for the final
    // loading moment too.
    for (const QString &formato :
         {QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy HH:mm"), QStringLiteral("dd/MM/yyyy")}) {
        const QDateTime d = QDateTime::fromString(valor, formato);
        if (d.isValid()) {
            cabeNoControle(nome, valor, d.date(), controle);
            return d;
        }
    }
    valorInvalido(nome, valor, QStringLiteral("dd/mm/aaaa hh:mm:ss"));
}

// A packing list is a positive number, or 0 for none: the window filters
// only on a positive one, and a negative one would print over the whole map.
void romaneioValido(const QString &nome, const QString &valor, double numero)
{
    if (numero < 0)
        valorInvalido(nome, valor, QStringLiteral("um número inteiro, 0 ou maior (0 = nenhum)"));
}

} // namespace

// Maps a control's name, matched exactly, to the control. Where the window has an exit or click
// handler for it, that handler is called by hand after the value is set, so the window reacts as
// it would to a user. What a handler reports ends up among the messages exporta checks before
// printing.
void aplicaAjuste(Janela &j, const QString &nome, const QString &valor)
{
    auto numero = [&](TNumEdit *edit, void (Janela::*saida)(QObject *)) {
        // Writes the number back in plain digits: "007" becomes "7", and 'f' keeps 123456789012345
        // from turning into exponent notation.
        edit->setText(QString::number(inteiro(nome, valor), 'f', 0));
        runGuarded([&] { (j.*saida)(edit); });
    };
    auto caixa = [&](QCheckBox *box, void (Janela::*clique)(QObject *)) {
        box->setChecked(marcado(nome, valor));
        // Boxes passed with nullptr have no handler to run; their state is simply set.
        if (clique)
            runGuarded([&] { (j.*clique)(box); });
    };
    if (nome == QStringLiteral("DBLookupComboBoxLinha")) {
        // Looks for the line's code in the items' data, not in their visible text. A missing code
        // must stop here, because setting index -1 would silently clear the selection.
        const int linha = j.DBLookupComboBoxLinha->findData(inteiro(nome, valor));
        if (linha < 0)
            throw Error(QStringLiteral("Linha de produção %1 não está na lista.").arg(valor));
        j.DBLookupComboBoxLinha->setCurrentIndex(linha);
    } else if (nome == QStringLiteral("edtFamilia")) {
        numero(j.edtFamilia, &Janela::edtFamiliaExit);
    } else if (nome == QStringLiteral("edtHabilitacao")) {
        numero(j.edtHabilitacao, &Janela::edtHabilitacaoExit);
    } else if (nome == QStringLiteral("edRomaneio")) {
        // Checked before the edit is touched, so a negative number never reaches the control or
        // its exit handler.
        romaneioValido(nome, valor, inteiro(nome, valor));
        numero(j.edRomaneio, &Janela::edRomaneioExit);
    } else if (nome == QStringLiteral("edtPedido")) {
        numero(j.edtPedido, &Janela::edtPedidoExit);
    } else if (nome == QStringLiteral("EdtSIF")) {
        j.EdtSIF->setText(valor);
        runGuarded([&] { j.NumEditSIFExit(j.EdtSIF); });
    } else if (nome == QStringLiteral("cxDateEditDataAbate")) {
        j.cxDateEditDataAbate->setDate(data(nome, valor, j.cxDateEditDataAbate));
    } else if (nome == QStringLiteral("cxDateEditDataAbateFinal")) {
        j.cxDateEditDataAbateFinal->setDate(data(nome, valor, j.cxDateEditDataAbateFinal));
    } else if (nome == QStringLiteral("cxDtCarregamentoInicial")) {
        j.cxDtCarregamentoInicial->setDateTime(dataHora(nome, valor, j.cxDtCarregamentoInicial));
    } else if (nome == QStringLiteral("cxDtCarregamentoFinal")) {
        j.cxDtCarregamentoFinal->setDateTime(dataHora(nome, valor, j.cxDtCarregamentoFinal));
    } else if (nome == QStringLiteral("RdGOrdenacao")) {
        // Takes the same strict 0 or 1 as the check boxes and passes it on as the order's number.
        j.setOrdenacao(marcado(nome, valor) ? 1 : 0);
    } else if (nome == QStringLiteral("cbFiltrarDataAbate")) {
        caixa(j.cbFiltrarDataAbate, &Janela::cbFiltrarDataAbateClick);
    } else if (nome == QStringLiteral("cbFiltrarDataCarregamento")) {
        caixa(j.cbFiltrarDataCarregamento, &Janela::cbFiltrarDataCarregamentoClick);
    } else if (nome == QStringLiteral("CkB_ExibirLegenda")) {
        caixa(j.CkB_ExibirLegenda, nullptr);
    } else if (nome == QStringLiteral("ckbExibirCamara")) {
        caixa(j.ckbExibirCamara, nullptr);
    } else if (nome == QStringLiteral("ckbComformePara")) {
        caixa(j.ckbComformePara, nullptr);
    } else if (nome == QStringLiteral("ckbHorarioExpedicao")) {
        caixa(j.ckbHorarioExpedicao, nullptr);
    } else if (nome == QStringLiteral("ckbPesoExpedicao")) {
        caixa(j.ckbPesoExpedicao, nullptr);
    } else {
        // A misspelt name stops the export; ignoring it would print a map without the filter that
        // was asked for.
        throw Error(QStringLiteral("Filtro desconhecido: \"%1\".").arg(nome));
    }
}

// Lets a note of several lines travel in one settings line: backslash and n become a line break,
// and two backslashes become one.
QString textoObservacao(const QString &valor)
{
    QString texto;
    texto.reserve(valor.size());
    for (qsizetype i = 0; i < valor.size(); ++i) {
        if (valor[i] != QLatin1Char('\\')) {
            texto += valor[i];
            continue;
        }
        // A lone backslash at the end gets a null character as its successor and so falls into the
        // error branch, like an unknown escape.
        const QChar seguinte = i + 1 < valor.size() ? valor[i + 1] : QChar();
        if (seguinte == QLatin1Char('n'))
            texto += QLatin1Char('\n');
        else if (seguinte == QLatin1Char('\\'))
            texto += QLatin1Char('\\');
        else
            valorInvalido(QStringLiteral("edtObservacao"), valor, QStringLiteral("texto com \\n ou \\\\"));
        // Skips the character already consumed. Without it, the second of two backslashes followed
        // by n would be read as the start of a line break.
        ++i;
    }
    return texto;
}

// Handles the two controls that only version 8 has and hands all other names to the shared
// overload.
void aplicaAjuste(TF_RMapeamentoExpedicaoQuartosV8 &j, const QString &nome, const QString &valor)
{
    if (nome == QStringLiteral("edtObservacao")) {
        j.edtObservacao->setPlainText(textoObservacao(valor));
    } else if (nome == QStringLiteral("ckbQuebrarPorPedido")) {
        j.ckbQuebrarPorPedido->setChecked(marcado(nome, valor));
        runGuarded([&] { j.ckbQuebrarPorPedidoClick(j.ckbQuebrarPorPedido); });
    } else {
        // The cast selects the overload for the base window; without it this function would call
        // itself without end.
        aplicaAjuste(static_cast<Janela &>(j), nome, valor);
    }
}

namespace {

// Collects the messages while it lives, instead of showing boxes, and puts
// back whatever handled them before.
class Coleta {
public:
    // Keeps a reference to the list, which must outlive this object. Beeps are left out because
    // exporta takes any collected message as a reason not to print.
    explicit Coleta(QStringList &mensagens)
        : m_handler([&mensagens](const Message &m) {
              if (m.kind != MessageKind::Beep)
                  mensagens << m.text;
          })
    {
    }

private:
    ScopedMessageHandler m_handler;
};

// Where the run's print command writes: the PDF, or a spreadsheet format.
using Destino = std::optional<FormatoPlanilha>;
// An empty Destino stands for the PDF; a filled one carries the spreadsheet's format.
const Destino pdf = std::nullopt;

template <typename JanelaVersao>
ResultadoExportacao exporta(const QString &ajustes, const QString &arquivo, Destino destino)
{
    ResultadoExportacao resultado;
    if (arquivo.isEmpty())
        throw Error(destino ? QStringLiteral("Arquivo da planilha não informado.")
                            : QStringLiteral("Arquivo PDF não informado."));
    // Declared before the window so that it is destroyed after it: messages raised while the
    // window is set up or torn down are still collected and open no box.
    Coleta coleta(resultado.mensagens);
    const auto janela = std::make_unique<JanelaVersao>();
    // Called before the settings are applied, so that they replace the starting values it gives
    // the controls and not the other way round.
    janela->FormShow(janela.get());
    for (const QString &linha : ConnectionText::splitLines(ajustes)) {
        if (linha.isEmpty())
            continue;
        // Splits at the first '=' only, so a value may contain more: "edtObservacao=a=b" sets
        // "a=b". Nothing is trimmed, and an empty value is passed on to the control's own check.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual < 0)
            throw Error(QStringLiteral("Linha sem \"=\": \"%1\".").arg(linha));
        aplicaAjuste(*janela, linha.left(igual), linha.mid(igual + 1));
    }
    // A failed exit check would leave a filter other than the one asked
    // for; the report is not written then.
    if (!resultado.mensagens.isEmpty())
        return resultado;
    // The path has to be set before the click, since the run picks its output by which path is not
    // empty.
    R14Execucao &execucao = janela->execucao();
    if (destino)
        execucao.setArquivoPlanilha(arquivo, *destino);
    else
        execucao.setArquivoPdf(arquivo);
    // A named object, so that it lives through the click below; a temporary would be destroyed at
    // the end of its own statement.
    const TCF_Print_Form7::ConsultasNaSessao naSessao;
    // Through the button, as a user's click: its guard reports the errors.
    medeFase(Fase::Impressao, [&] { janela->B_Imprime->click(); });
    // The click returns nothing, so success is read from the run's flags. They stay false when the
    // run found no rows or writing failed, and the messages then tell why.
    resultado.gravado = destino ? execucao.planilhaGravada() : execucao.pdfGravado();
    return resultado;
}

} // namespace

ResultadoExportacao exportaPdfV6(const QString &ajustes, const QString &arquivoPdf)
{
    return exporta<TF_RMapeamentoExpedicaoQuatosV6>(ajustes, arquivoPdf, pdf);
}

ResultadoExportacao exportaPdfV8(const QString &ajustes, const QString &arquivoPdf)
{
    return exporta<TF_RMapeamentoExpedicaoQuartosV8>(ajustes, arquivoPdf, pdf);
}

ResultadoExportacao exportaPlanilhaV6(const QString &ajustes, const QString &arquivo, FormatoPlanilha formato)
{
    // formato converts to a filled Destino, which is how exporta tells a spreadsheet from a PDF.
    return exporta<TF_RMapeamentoExpedicaoQuatosV6>(ajustes, arquivo, formato);
}

ResultadoExportacao exportaPlanilhaV8(const QString &ajustes, const QString &arquivo, FormatoPlanilha formato)
{
    return exporta<TF_RMapeamentoExpedicaoQuartosV8>(ajustes, arquivo, formato);
}

} // namespace karvo::r14
