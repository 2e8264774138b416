#pragma once
// What the Qt drivers report of a result's columns and hand over as its
// values, in the row set's terms: the data-type map (a column's field type
// from the driver's description of it) and the readers of the values a
// driver gives (numbers written as text under high precision, dates as
// text, date or date-time).

#include <QDateTime>
#include <QString>
#include <QVariant>

class QSqlField;

namespace karvo {

// Field types after the connection's data-type map: fractional numbers
// become doubles, whole numbers the smallest integer that holds their
// precision, dates and date-times a date-time.
enum class FieldType { Int8, Int16, Int32, Int64, Double, DateTime, Text, Blob, Boolean };

// Whose codes a column's description is in: each Qt driver reports the
// type id, length and precision of a QSqlField in its own terms (QPSQL:
// PostgreSQL type oids; QODBC: ODBC SQL types; QOCI: Oracle external
// types). Any driver but QPSQL and QOCI is taken for ODBC.
enum class ColumnTypes { Postgres, Odbc, Oci };
ColumnTypes columnTypesOfDriver(const QString &driverName);

// The data-type map: the field type for what the driver reports of the
// column (type id, length, precision), never the type of the value it
// hands over (under high precision numbers come as text).
FieldType mapFieldType(const QSqlField &field, ColumnTypes types);

// A driver's value as a whole number, exactly when it came as digits (or a
// fractional type holding a whole number); *ok false otherwise.
qint64 wholeNumber(const QVariant &value, bool *ok);
// A driver's value as a fractional number; text in the C locale, with a
// ',' taken for the decimal point when it is the only separator.
double realNumber(const QVariant &value, bool *ok);
// A driver's value as a date-time: a date-time, a date (its midnight), or
// text in ISO form, dd/MM/yyyy HH:mm:ss or dd/MM/yyyy.
QDateTime dateTimeValue(const QVariant &value, bool *ok);

// PostgreSQL's text form of a value (what libpq hands over), read without
// a QVariant; each is false, with nothing read, for any form but the plain
// one named, and the caller then asks the driver.
//   whole number    optional '-', digits
//   real number     digits, sign, '.', exponent (no NaN or Infinity)
//   date            yyyy-MM-dd
//   timestamp       yyyy-MM-dd HH:mm:ss (no fraction, no zone)
bool wholeNumberText(const char *text, int length, qint64 *number);
bool realNumberText(const char *text, int length, double *number);
bool dateText(const char *text, int length, QDate *date);
bool timestampText(const char *text, int length, QDate *date, int *msecsOfDay);

} // namespace karvo
