#pragma once
// A report of numbered rows for the preview's tests and pictures.

#include "reporting/ReportModel.h"
#include "reporting/RowSource.h"

namespace karvo::test {

// Rows of 30 mm on A4, nine rows a page: thirty rows make four pages.
struct PagedReport {
    reporting::MemoryTable rows{QStringList{QStringLiteral("N")}};
    reporting::Report report{QStringLiteral("Teste")};

    explicit PagedReport(int count = 30)
    {
        report.detail = std::make_unique<reporting::Band>(reporting::BandKind::Detail, QStringLiteral("ppDetailBand1"));
        report.detail->height = 30;
        auto number = std::make_unique<reporting::Item>(reporting::ItemKind::DataText, QStringLiteral("ppdbtN"));
        number->field = QStringLiteral("N");
        number->setGeometry(10, 5, 50, 8);
        report.detail->addItem(std::move(number));
        for (int i = 1; i <= count; ++i)
            rows.addRow({QVariant(qlonglong(i))});
        report.setRowSource(&rows);
    }
};

} // namespace karvo::test
