#pragma once
// The shipping map's rows for a spreadsheet: one row per quarter with its
// groups (quarter type, shipping date, order, invoices, customer, product)
// and every column the map prints, after a first sheet with the filters of
// the run. Written as XLSX or as CSV (the rows only).

#include "reporting/Exporters.h"
#include "reports/r14/R14Filtros.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace karvo {
class RowSet;
namespace reporting {
struct SheetColumn;
}
} // namespace karvo

namespace karvo::r14 {

enum class FormatoPlanilha { Xlsx, Csv };

// The format a file name asks for by its suffix (.xlsx or .csv, any letter
// case); none for another suffix.
std::optional<FormatoPlanilha> formatoDoArquivo(const QString &arquivo);

// The rows sheet's columns: the group columns, then the map's columns in
// print order, those switched off left out.
QList<reporting::SheetColumn> colunasDaPlanilha(const ColunasEscolhidas &colunas);

// The filters sheet: caption and value of each filter as the page header
// prints it, plus the columns and ordering chosen.
using LinhaDeFiltro = std::pair<QString, QString>;
QList<LinhaDeFiltro> filtrosDaPlanilha(const R14Filtros &f, const FiltrosCabecalho &cabecalho, const RowSet &linhas);

// The filters in one line ("Linha Produção: ...; Família: ...; ..."),
// without the printed columns: the subject of the map's PDF.
QString resumoDosFiltros(const QList<LinhaDeFiltro> &filtros);

// Writes `linhas` (the map's result) to `arquivo` in `formato`; `extras`
// are added to the filters sheet (a version's own filters).
reporting::ExportResult gravaPlanilha(const RowSet &linhas, const R14Filtros &f, const FiltrosCabecalho &cabecalho,
                                      const QString &arquivo, FormatoPlanilha formato,
                                      const QList<LinhaDeFiltro> &extras = {});

} // namespace karvo::r14
