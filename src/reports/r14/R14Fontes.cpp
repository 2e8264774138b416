/*
 * Reports the family the engine really loads for its default font specification, empty when none
 * is valid.
 */
#include "reports/r14/R14Fontes.h"

#include "reporting/ReportModel.h"
#include "reporting/TextMetrics.h"

#include <QRawFont>

namespace karvo::r14 {

QString faceImpressa()
{
    const reporting::MeasuredFont arial(reporting::FontSpec{});
    return arial.raw().isValid() ? arial.raw().familyName() : QString();
}

} // namespace karvo::r14
