#pragma once
// One run of the shipping map, without its window: the filters checked,
// the layout's columns arranged, the two queries assembled and opened
// (side by side), the page header's texts and the document's description
// set, then the output the print command asks for. Both versions of the
// window run through it, and the batch export sets its destination file
// here and reads back whether it was written.

#include "reporting/Exporters.h"
#include "reports/r14/R14Filtros.h"
#include "reports/r14/R14Planilha.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace karvo {
class Query;
namespace reporting {
class Document;
}
} // namespace karvo

namespace karvo::r14 {

class R14Impressao;

// What a window hands to a run.
struct PedidoDeExecucao {
    R14Filtros filtros;
    QStringList modeloRelatorio; // the queries' pristine templates
    QStringList modeloLegenda;
    int referenciaAnterior = 0; // the family group of the last run
    // After Q_Relatorio has its markers and parameters, before it opens: a
    // later version sets its own parameters here.
    std::function<void(Query &)> ajustaRelatorio;
    QString titulo;                       // the PDF's title
    QList<LinhaDeFiltro> filtrosProprios; // a version's own filters, for the spreadsheet
};

// Where the print command writes.
enum class SaidaImpressao { Impressora, Pdf, Planilha };

class R14Execucao {
public:
    explicit R14Execucao(R14Impressao &impressao);

    enum class Preparo { Pronto, DatasForaDeOrdem, SemDados };
    // Prepares and opens the run. When the slaughter dates are out of order
    // or the map has no rows, says so to the user (MessageService) and
    // returns why; the caller ends the action. Database errors are thrown.
    Preparo prepara(const PedidoDeExecucao &pedido);

    // Of the last prepared run.
    int referencia() const { return m_referencia; }
    bool imprimeDataEmissao() const { return m_imprimeDataEmissao; }
    const R14Filtros &filtros() const { return m_filtros; }

    // The batch export's destination: the print command writes a PDF file,
    // or a spreadsheet (.xlsx or .csv), instead of going to a printer.
    void setArquivoPdf(const QString &path) { m_arquivoPdf = path; }
    void setArquivoPlanilha(const QString &path, FormatoPlanilha formato)
    {
        m_arquivoPlanilha = path;
        m_formatoPlanilha = formato;
    }
    SaidaImpressao saida() const;
    // Whether the last print command wrote that file completely.
    bool pdfGravado() const { return m_pdfGravado; }
    bool planilhaGravada() const { return m_planilhaGravada; }

    // The print command's file: written whole or not at all (karvo::Error
    // with the reason when it fails); false, with nothing written, when
    // the command goes to a printer.
    bool gravaArquivo();
    // Generates the pages, for the printer.
    std::shared_ptr<reporting::Document> gera();

    // Writes the last run's rows and filters to a spreadsheet file.
    reporting::ExportResult gravaPlanilha(const QString &arquivo, FormatoPlanilha formato) const;
    // The preview's spreadsheet command: the format from the file's suffix
    // (the save dialog adds the one chosen).
    reporting::ExportResult gravaPlanilhaDaPrevia(const QString &arquivo) const;

private:
    void descreveDocumento(const QString &titulo);

    R14Impressao &m_impressao;
    R14Filtros m_filtros; // the filters of the last run
    QList<LinhaDeFiltro> m_filtrosProprios;
    int m_referencia = 0;
    bool m_imprimeDataEmissao = false;
    QString m_arquivoPdf;
    bool m_pdfGravado = false;
    QString m_arquivoPlanilha;
    FormatoPlanilha m_formatoPlanilha = FormatoPlanilha::Xlsx;
    bool m_planilhaGravada = false;
};

} // namespace karvo::r14
