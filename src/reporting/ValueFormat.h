#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace karvo::reporting {

// Display formats of report items, in the notation layouts use:
// numbers "#,0.000;-#,0.000" (positive;negative;zero sections, ',' asks for
// thousands separators, '0' a required digit, '#' an optional one; the
// locale supplies the separators), dates "dd/mm/yyyy hh:mm" ('mm' after an
// hour means minutes, 'nn' is always minutes).
QString formatNumber(double value, const QString &format, const QLocale &locale);
QString formatDateTime(const QDateTime &value, const QString &format);
// Date text when an item has no format: the date, and the time when not midnight.
QString defaultDateTimeText(const QDateTime &value);

// Whether a row value is a number (any of Qt's integer or floating types).
bool isNumeric(const QVariant &value);

// The text a data item prints for a row value.
QString formatValue(const QVariant &value, const QString &format, const QLocale &locale, bool blankWhenZero);

} // namespace karvo::reporting
