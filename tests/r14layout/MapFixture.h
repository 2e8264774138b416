#pragma once

// Synthetic shipping-map rows and a line-by-line reading of the printed map,
// for the layout tests.

#include "reporting/DisplayList.h"
#include "reporting/ReportModel.h"
#include "reporting/RowSource.h"
#include "reporting/ReportTestKit.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace karvo::r14::test {

// One block of consecutive rows of the same quarter type, date, order,
// invoice and product.
struct Block {
    QString grupo;
    QDate dataSaida;
    qlonglong pedido; // order number and key; 0 when the map is not broken down by order
    QString notaSaida;
    qlonglong produto;
    int rows;
};

// A row as the map prints it, with its weight in grams so that sums are exact.
struct MapRow {
    Block block;
    qlonglong sequencia;
    QString sisbov;
    qlonglong gramas;
    QString status;
};

std::vector<MapRow> makeRows(const std::vector<Block> &blocks);
// The rows with the column names and value types of the report query.
std::unique_ptr<reporting::MemoryTable> reportTable(const std::vector<MapRow> &rows);

// A footer line as the test expects it from its rows: the caption's second
// word ("Produto", "NF", "Data", "Família", "Geral"), pieces and weight text.
struct FooterLine {
    QString level;
    qlonglong pieces;
    QString weight; // empty when the weight column is off
    bool operator==(const FooterLine &) const = default;
};

// The footers the map prints for these rows, in print order.
QList<FooterLine> expectedFooters(const std::vector<MapRow> &rows, bool invoiceFooters, bool weights);

// Brazilian weight text: thousands full stop, decimal comma, three decimals.
QString weightText(qlonglong grams);

// Legend rows with the legend query's columns.
struct LegendRow {
    QString destino, resultado;
    qlonglong traseiro, dianteiro, pa;
    qlonglong gTraseiro, gDianteiro, gPa;
};
std::unique_ptr<reporting::MemoryTable> legendTable(const std::vector<LegendRow> &rows);

// Words of a PDF gathered into lines (same page, tops within 0.6 mm of the line's first word).
struct PdfLine {
    int page = 0;
    double top = 0;
    QList<reporting::test::PdfWord> words;
    QString text() const;
};
QList<PdfLine> linesOf(const reporting::test::PdfText &pdf);

// The footer lines found on the printed map, in print order.
QList<FooterLine> printedFooters(const QList<PdfLine> &lines);

// A legend of three qualifications, one of them without hind quarters.
std::vector<LegendRow> legendRows();

struct Rendered {
    reporting::test::PdfText pdf;
    QList<PdfLine> lines;
    std::shared_ptr<reporting::Document> doc;
};

// Generates the map and reads its PDF back; keeps a copy named `keepName`
// in the folder KARVO_KEEP_PDF names, for looking at the pages.
Rendered render(reporting::Report &report, const QString &keepName = {});

QList<reporting::test::PdfWord> wordsOn(const reporting::test::PdfText &pdf, int page, const QString &text);
// Top of the first line on a page that starts with `start`, or -1.
double lineTop(const QList<PdfLine> &lines, int page, const QString &start);

} // namespace karvo::r14::test
