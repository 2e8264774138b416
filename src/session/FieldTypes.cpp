#include "session/FieldTypes.h"

#include <QSqlField>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace karvo {

namespace {

// Whole numbers by their declared precision; fractional numbers, and
// numbers whose precision is not known, as doubles.
FieldType mapNumber(int precision, int scale)
{
    if (scale != 0 || precision <= 0)
        return FieldType::Double;
    if (precision <= 2)
        return FieldType::Int8;
    if (precision <= 4)
        return FieldType::Int16;
    if (precision <= 8)
        return FieldType::Int32;
    if (precision <= 18)
        return FieldType::Int64;
    return FieldType::Double;
}

// QPSQL: the type id is the PostgreSQL type oid; for numeric, length is the
// declared precision and precision the scale (-1 both when unconstrained).
enum PgType : int {
    PgBool = 16,
    PgBytea = 17,
    PgInt8 = 20,
    PgInt2 = 21,
    PgInt4 = 23,
    PgOid = 26,
    PgFloat4 = 700,
    PgFloat8 = 701,
    PgDate = 1082,
    PgTimestamp = 1114,
    PgTimestampTz = 1184,
    PgNumeric = 1700,
};

FieldType mapPostgres(const QSqlField &field)
{
    switch (field.typeID()) {
    case PgBool: return FieldType::Boolean;
    case PgBytea: return FieldType::Blob;
    case PgInt2: return FieldType::Int16;
    case PgInt4: return FieldType::Int32;
    case PgInt8:
    case PgOid: return FieldType::Int64;
    case PgFloat4:
    case PgFloat8: return FieldType::Double;
    case PgDate:
    case PgTimestamp:
    case PgTimestampTz: return FieldType::DateTime;
    case PgNumeric: return mapNumber(field.length(), field.precision());
    default: return FieldType::Text;
    }
}

// QODBC (Qt 6.4, qsql_odbc.cpp, qMakeFieldInfo and qDecodeODBCType): the
// type id is the ODBC SQL type that the ODBC driver gives SQLDescribeCol,
// length its column size (-1 when 0), precision its decimal digits (-1 when
// 0, so -1 is also a scale of 0). What Qt hands over per SQL type, under
// the HighPrecision policy that Query uses:
//
//   SQL type                          field type   value
//   SQL_NUMERIC (2), SQL_DECIMAL (3)  Double       QString, '.' decimal point
//   SQL_FLOAT (6), SQL_DOUBLE (8)     Double       QString, '.' decimal point
//   SQL_REAL (7)                      Float        QString
//   SQL_SMALLINT (5)                  Short        int
//   SQL_INTEGER (4), SQL_BIT (-7)     Int          int
//   SQL_TINYINT (-6)                  UInt         uint
//   SQL_BIGINT (-5)                   LongLong     qlonglong
//   SQL_TYPE_DATE (91), SQL_DATE (9)  QDate        QDate
//   SQL_TYPE_TIMESTAMP (93, 11)       QDateTime    QDateTime (no time zone)
//   SQL_TYPE_TIME (92, 10)            QTime        QTime
//   (W)CHAR, (W)VARCHAR, (W)LONGVARCHAR QString    QString
//   (VAR)BINARY, LONGVARBINARY        QByteArray   QByteArray
//   anything else                     QByteArray   QString
//
enum OdbcType : int {
    SqlLongVarBinary = -4,
    SqlVarBinary = -3,
    SqlBinary = -2,
    SqlBigInt = -5,
    SqlTinyInt = -6,
    SqlBit = -7,
    SqlNumeric = 2,
    SqlDecimal = 3,
    SqlInteger = 4,
    SqlSmallInt = 5,
    SqlFloat = 6,
    SqlReal = 7,
    SqlDouble = 8,
    SqlDate = 9,
    SqlTimestamp = 11,
    SqlTypeDate = 91,
    SqlTypeTimestamp = 93,
};

FieldType mapOdbc(const QSqlField &field)
{
    switch (field.typeID()) {
    case SqlNumeric:
    case SqlDecimal: return mapNumber(field.length(), std::max(field.precision(), 0));
    case SqlFloat:
    case SqlReal:
    case SqlDouble: return FieldType::Double;
    case SqlTinyInt: return FieldType::Int16; // unsigned: 0 to 255
    case SqlSmallInt: return FieldType::Int16;
    case SqlInteger: return FieldType::Int32;
    case SqlBigInt: return FieldType::Int64;
    case SqlBit: return FieldType::Boolean;
    case SqlDate:
    case SqlTimestamp:
    case SqlTypeDate:
    case SqlTypeTimestamp: return FieldType::DateTime;
    case SqlBinary:
    case SqlVarBinary:
    case SqlLongVarBinary: return FieldType::Blob;
    default: return FieldType::Text;
    }
}

// QOCI (Qt 6.4, qsql_oci.cpp, qMakeOraField, qDecodeOCIType and
// qFromOraInf): the type id is the Oracle external type code of the column
// (OCI_ATTR_DATA_TYPE). For NUMBER, length is the declared precision (38
// when Oracle reports 0: NUMBER without precision, and computed numbers)
// and precision the scale (-127 for NUMBER without precision and for
// FLOAT); for the other types length is the size in characters. What Qt
// hands over per Oracle type under the HighPrecision policy:
//
//   Oracle type               code               field type   value
//   NUMBER(p,s), FLOAT        SQLT_NUM (2)       QString      QString written by
//                                                             the server with the
//                                                             session's decimal
//                                                             character (NLS)
//   (PL/SQL integer)          SQLT_INT (3)       QString/Int  QString or int
//   DATE                      SQLT_DAT (12)      QDateTime    QDateTime
//   TIMESTAMP [WITH [LOCAL] TIME ZONE]
//                             187, 188, 232      QDateTime    QDateTime
//   VARCHAR2, NVARCHAR2       SQLT_CHR (1)       QString      QString
//   CHAR, NCHAR               SQLT_AFC (96)      QString      QString
//   LONG                      SQLT_LNG (8)       QString      QString
//   CLOB, NCLOB               SQLT_CLOB (112)    QByteArray   QString
//   BLOB                      SQLT_BLOB (113)    QByteArray   QByteArray
//   RAW, LONG RAW             SQLT_BIN (23), 24  QByteArray   QByteArray
//   BINARY_FLOAT/DOUBLE       100, 101           (unknown to Qt 6.4: a warning,
//                                                 the value as text)
enum OciType : int {
    SqltChr = 1,
    SqltNum = 2,
    SqltInt = 3,
    SqltFlt = 4,
    SqltVnu = 6,
    SqltDat = 12,
    SqltBin = 23,
    SqltLbi = 24,
    SqltUin = 68,
    SqltIbFloat = 100,
    SqltIbDouble = 101,
    SqltClob = 112,
    SqltBlob = 113,
    SqltTimestamp = 187,
    SqltTimestampTz = 188,
    SqltTimestampLtz = 232,
};

FieldType mapOci(const QSqlField &field)
{
    switch (field.typeID()) {
    case SqltNum:
    case SqltVnu: return mapNumber(field.length(), field.precision());
    case SqltInt:
    case SqltUin: return FieldType::Int64;
    case SqltFlt:
    case SqltIbFloat:
    case SqltIbDouble: return FieldType::Double;
    case SqltDat:
    case SqltTimestamp:
    case SqltTimestampTz:
    case SqltTimestampLtz: return FieldType::DateTime;
    case SqltBin:
    case SqltLbi:
    case SqltBlob: return FieldType::Blob;
    default: return FieldType::Text; // character types, LONG, CLOB, ROWID
    }
}

// A number the driver wrote as text (QODBC and QOCI under high precision):
// digits, an optional sign, one decimal character and an exponent, never a
// group separator. ODBC writes a '.', Oracle the session's decimal
// character, which may be a ','; so either counts as the decimal point.
QString numberTextInCLocale(const QString &text)
{
    QString plain = text.trimmed();
    if (plain.count(u',') == 1 && !plain.contains(u'.'))
        plain.replace(u',', u'.');
    return plain;
}

} // namespace

qint64 wholeNumber(const QVariant &value, bool *ok)
{
    const int id = value.metaType().id();
    if (id == QMetaType::QString) {
        const QString text = numberTextInCLocale(value.toString());
        const qint64 number = text.toLongLong(ok);
        if (*ok)
            return number;
        const double d = text.toDouble(ok);
        *ok = *ok && std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18;
        return *ok ? qint64(d) : 0;
    }
    const bool fractional = id == QMetaType::Double || id == QMetaType::Float;
    qint64 number = fractional ? 0 : value.toLongLong(ok);
    if (fractional || !*ok) {
        const double d = value.toDouble(ok);
        *ok = *ok && std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18;
        number = *ok ? qint64(d) : 0;
    }
    return number;
}

double realNumber(const QVariant &value, bool *ok)
{
    if (value.metaType().id() == QMetaType::QString)
        return numberTextInCLocale(value.toString()).toDouble(ok);
    return value.toDouble(ok);
}

QDateTime dateTimeValue(const QVariant &value, bool *ok)
{
    *ok = true;
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QDate: return value.toDate().startOfDay();
    case QMetaType::QString: {
        const QString text = value.toString();
        QDateTime result = QDateTime::fromString(text, Qt::ISODate);
        if (!result.isValid())
            result = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!result.isValid())
            result = QDate::fromString(text, QStringLiteral("dd/MM/yyyy")).startOfDay();
        *ok = result.isValid();
        return result;
    }
    default: *ok = false; return {};
    }
}

ColumnTypes columnTypesOfDriver(const QString &driverName)
{
    if (driverName.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0)
        return ColumnTypes::Postgres;
    if (driverName.compare(QLatin1String("QOCI"), Qt::CaseInsensitive) == 0)
        return ColumnTypes::Oci;
    return ColumnTypes::Odbc;
}

FieldType mapFieldType(const QSqlField &field, ColumnTypes types)
{
    switch (types) {
    case ColumnTypes::Postgres: return mapPostgres(field);
    case ColumnTypes::Odbc: return mapOdbc(field);
    case ColumnTypes::Oci: return mapOci(field);
    }
    return FieldType::Text;
}

namespace {

bool digits(const char *text, int count, int *value)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

} // namespace

bool wholeNumberText(const char *text, int length, qint64 *number)
{
    if (length <= 0 || text[0] == '+')
        return false;
    const auto [end, error] = std::from_chars(text, text + length, *number);
    return error == std::errc() && end == text + length;
}

bool realNumberText(const char *text, int length, double *number)
{
    if (length <= 0)
        return false;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    const char *begin = text[0] == '+' ? text + 1 : text;
    const auto [end, error] = std::from_chars(begin, text + length, *number);
    return error == std::errc() && end == text + length && std::isfinite(*number);
}

bool dateText(const char *text, int length, QDate *date)
{
    int y = 0, m = 0, d = 0;
    if (length != 10 || text[4] != '-' || text[7] != '-' || !digits(text, 4, &y) || !digits(text + 5, 2, &m)
        || !digits(text + 8, 2, &d))
        return false;
    *date = QDate(y, m, d);
    return date->isValid();
}

bool timestampText(const char *text, int length, QDate *date, int *msecsOfDay)
{
    int h = 0, mi = 0, sec = 0;
    if (length != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':' || !dateText(text, 10, date)
        || !digits(text + 11, 2, &h) || !digits(text + 14, 2, &mi) || !digits(text + 17, 2, &sec) || h > 23 || mi > 59
        || sec > 59)
        return false;
    *msecsOfDay = ((h * 60 + mi) * 60 + sec) * 1000;
    return true;
}

} // namespace karvo
