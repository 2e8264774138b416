#pragma once
// The batch export of the shipping map (PDF, XLSX or CSV): the version 6
// window opened hidden, its filters set from "objectName=value" lines as a
// user would type them, each control's exit check run as leaving it would,
// then the print command run with the file as the run's destination.
//
// Accepted names and values:
//   DBLookupComboBoxLinha      id of a production line in the window's list
//   edtFamilia, edtHabilitacao, edRomaneio, edtPedido
//                              a whole number, e.g. 2 or -1
//   EdtSIF                     any text (as typed)
//   cxDateEditDataAbate, cxDateEditDataAbateFinal
//                              dd/mm/yyyy
//   cxDtCarregamentoInicial, cxDtCarregamentoFinal
//                              dd/mm/yyyy hh:mm:ss, dd/mm/yyyy hh:mm or dd/mm/yyyy
//   RdGOrdenacao               0 (Sequência Abate) or 1 (Horário Expedição)
//   cbFiltrarDataAbate, cbFiltrarDataCarregamento, CkB_ExibirLegenda,
//   ckbExibirCamara, ckbComformePara, ckbHorarioExpedicao, ckbPesoExpedicao
//                              1 (checked) or 0
// Version 8 (exportaPdfV8) takes these names too, and:
//   edtObservacao              the observation; "\n" stands for a line
//                              break and "\\" for a backslash
//   ckbQuebrarPorPedido        1 (checked) or 0, clicked as a user would
// Lines are split at CR, LF or CR LF; empty lines are skipped; the name is
// the text before the first "=", taken exactly.

#include "reports/r14/R14Planilha.h"

#include <QString>
#include <QStringList>

namespace karvo {
class TF_RMapeamentoExpedicaoQuatosV6;
class TF_RMapeamentoExpedicaoQuartosV8;
} // namespace karvo

namespace karvo::r14 {

// Sets one filter control of the window from its objectName and the value
// as typed, then runs what leaving (or clicking) the control runs. Throws
// karvo::Error for an unknown name or a malformed value.
void aplicaAjuste(TF_RMapeamentoExpedicaoQuatosV6 &janela, const QString &nome, const QString &valor);
void aplicaAjuste(TF_RMapeamentoExpedicaoQuartosV8 &janela, const QString &nome, const QString &valor);

// edtObservacao's value with its escapes turned into the text typed:
// "\n" a line break, "\\" a backslash; any other escape is refused.
QString textoObservacao(const QString &valor);

struct ResultadoExportacao {
    bool gravado = false;  // the PDF holds the whole report
    QStringList mensagens; // what the user would have seen, in order
    QString texto() const { return mensagens.join(QLatin1Char('\n')); }
};

// Never leaves a half-written file: the PDF is written under a temporary
// name and renamed when complete. A setting that names no filter control
// or holds a malformed value, a failed exit check, an empty result or a
// database error all end without a PDF, with the message saying why.
ResultadoExportacao exportaPdfV6(const QString &ajustes, const QString &arquivoPdf);
ResultadoExportacao exportaPdfV8(const QString &ajustes, const QString &arquivoPdf);

// The same run with the map's rows written to a spreadsheet (XLSX or CSV)
// instead, under a temporary name renamed when complete, refused as the
// PDF is.
ResultadoExportacao exportaPlanilhaV6(const QString &ajustes, const QString &arquivo, FormatoPlanilha formato);
ResultadoExportacao exportaPlanilhaV8(const QString &ajustes, const QString &arquivo, FormatoPlanilha formato);

} // namespace karvo::r14
