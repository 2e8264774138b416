/*
 * True only for two or more reported hardware threads; 0, meaning unknown, gives false.
 */
#include "reporting/PdfPageQueue.h"

namespace karvo::reporting::pdf {

bool pagesBesideByDefault() { return std::thread::hardware_concurrency() > 1; }

} // namespace karvo::reporting::pdf
