#include "session/RowSet.h"

#include "session/Dialect.h"
#include "session/Errors.h"

#include <QLocale>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <limits>

namespace karvo {

// ---------------------------------------------------------------------------
// Data-type map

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
    PgBool = 16, PgBytea = 17, PgInt8 = 20, PgInt2 = 21, PgInt4 = 23, PgOid = 26,
    PgFloat4 = 700, PgFloat8 = 701, PgDate = 1082, PgTimestamp = 1114,
    PgTimestampTz = 1184, PgNumeric = 1700,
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
    SqlLongVarBinary = -4, SqlVarBinary = -3, SqlBinary = -2, SqlBigInt = -5, SqlTinyInt = -6, SqlBit = -7,
    SqlNumeric = 2, SqlDecimal = 3, SqlInteger = 4, SqlSmallInt = 5, SqlFloat = 6, SqlReal = 7,
    SqlDouble = 8, SqlDate = 9, SqlTimestamp = 11, SqlTypeDate = 91, SqlTypeTimestamp = 93,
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
    SqltChr = 1, SqltNum = 2, SqltInt = 3, SqltFlt = 4, SqltVnu = 6, SqltDat = 12, SqltBin = 23, SqltLbi = 24,
    SqltUin = 68, SqltIbFloat = 100, SqltIbDouble = 101, SqltClob = 112, SqltBlob = 113, SqltTimestamp = 187,
    SqltTimestampTz = 188, SqltTimestampLtz = 232,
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

// A whole number from a driver's value, exactly when it came as digits.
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

constexpr qint64 msecsPerDay = 86400000;

qint64 encodeDateTime(const QDateTime &value)
{
    return value.date().toJulianDay() * msecsPerDay + value.time().msecsSinceStartOfDay();
}

QDateTime decodeDateTime(qint64 stored)
{
    const qint64 day = stored >= 0 ? stored / msecsPerDay : (stored - msecsPerDay + 1) / msecsPerDay;
    const int msecs = int(stored - day * msecsPerDay);
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(msecs));
}

QDateTime toDateTimeValue(const QVariant &value, bool *ok)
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
    default:
        *ok = false;
        return {};
    }
}

QMetaType metaTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32: return QMetaType(QMetaType::Int);
    case FieldType::Int64: return QMetaType(QMetaType::LongLong);
    case FieldType::Double: return QMetaType(QMetaType::Double);
    case FieldType::DateTime: return QMetaType(QMetaType::QDateTime);
    case FieldType::Text: return QMetaType(QMetaType::QString);
    case FieldType::Blob: return QMetaType(QMetaType::QByteArray);
    case FieldType::Boolean: return QMetaType(QMetaType::Bool);
    }
    return {};
}

// Number text as the module shows it: locale decimal separator, no group
// separator, up to 15 significant digits.
QString numberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

QString dateTimeText(const QDateTime &value)
{
    if (value.time() == QTime(0, 0))
        return value.toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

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

double toDays(const QDateTime &value)
{
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    return double(value.date().toJulianDay() - base) + value.time().msecsSinceStartOfDay() / double(msecsPerDay);
}

QDateTime fromDays(double days)
{
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    const double whole = std::floor(days);
    const qint64 msecs = std::llround((days - whole) * msecsPerDay);
    return decodeDateTime((base + qint64(whole)) * msecsPerDay + msecs);
}

// ---------------------------------------------------------------------------
// Column storage

struct RowSet::Column {
    FieldDef def;
    std::vector<qint8> i8;
    std::vector<qint16> i16;
    std::vector<qint32> i32;
    std::vector<qint64> i64; // also date-times, encoded
    std::vector<double> f64;
    std::vector<quint32> textIds;
    QStringList dictionary;
    QHash<QString, quint32> dictionaryIndex;
    quint32 lastTextId = std::numeric_limits<quint32>::max();
    std::vector<QByteArray> blobs;
    std::vector<quint8> booleans;
    std::vector<quint64> nulls;

    bool isNull(int row) const { return (nulls[size_t(row) >> 6] >> (row & 63)) & 1u; }

    void setNull(int row, bool null)
    {
        const quint64 bit = quint64(1) << (row & 63);
        if (null)
            nulls[size_t(row) >> 6] |= bit;
        else
            nulls[size_t(row) >> 6] &= ~bit;
    }

    quint32 intern(const QString &text)
    {
        // Rows come sorted by their groups, so a text mostly repeats the one
        // stored before it: one comparison instead of hashing it again.
        if (lastTextId < quint32(dictionary.size()) && dictionary.at(lastTextId) == text)
            return lastTextId;
        const auto it = dictionaryIndex.constFind(text);
        if (it != dictionaryIndex.constEnd())
            return lastTextId = *it;
        const quint32 id = quint32(dictionary.size());
        dictionary.append(text);
        dictionaryIndex.insert(text, id);
        return lastTextId = id;
    }

    // Grows every vector the type uses by one default slot.
    void growOne(int rows)
    {
        if (size_t(rows) >> 6 >= nulls.size())
            nulls.push_back(0);
        switch (def.type) {
        case FieldType::Int8: i8.push_back(0); break;
        case FieldType::Int16: i16.push_back(0); break;
        case FieldType::Int32: i32.push_back(0); break;
        case FieldType::Int64:
        case FieldType::DateTime: i64.push_back(0); break;
        case FieldType::Double: f64.push_back(0); break;
        case FieldType::Text: textIds.push_back(0); break;
        case FieldType::Blob: blobs.emplace_back(); break;
        case FieldType::Boolean: booleans.push_back(0); break;
        }
    }

    // Stores a non-null value; false when it does not convert.
    bool store(int row, const QVariant &value)
    {
        bool ok = true;
        switch (def.type) {
        case FieldType::Int8:
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Int64: {
            const qint64 number = wholeNumber(value, &ok);
            return ok && storeInteger(row, number);
        }
        case FieldType::Double: f64[size_t(row)] = realNumber(value, &ok); return ok;
        case FieldType::DateTime: {
            const QDateTime dt = toDateTimeValue(value, &ok);
            if (ok)
                i64[size_t(row)] = encodeDateTime(dt);
            return ok;
        }
        case FieldType::Text: textIds[size_t(row)] = intern(value.toString()); return true;
        case FieldType::Blob: blobs[size_t(row)] = value.toByteArray(); return true;
        case FieldType::Boolean: booleans[size_t(row)] = value.toBool() ? 1 : 0; return true;
        }
        return false;
    }

    bool storeInteger(int row, qint64 number)
    {
        switch (def.type) {
        case FieldType::Int8:
            if (number < std::numeric_limits<qint8>::min() || number > std::numeric_limits<qint8>::max())
                return false;
            i8[size_t(row)] = qint8(number);
            return true;
        case FieldType::Int16:
            if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
                return false;
            i16[size_t(row)] = qint16(number);
            return true;
        case FieldType::Int32:
            if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
                return false;
            i32[size_t(row)] = qint32(number);
            return true;
        default:
            i64[size_t(row)] = number;
            return true;
        }
    }

    qint64 integer(int row) const
    {
        switch (def.type) {
        case FieldType::Int8: return i8[size_t(row)];
        case FieldType::Int16: return i16[size_t(row)];
        case FieldType::Int32: return i32[size_t(row)];
        case FieldType::Int64: return i64[size_t(row)];
        case FieldType::Double: return qint64(f64[size_t(row)]);
        case FieldType::Boolean: return booleans[size_t(row)];
        default: return 0;
        }
    }

    QVariant get(int row) const
    {
        if (isNull(row))
            return QVariant(metaTypeOf(def.type));
        switch (def.type) {
        case FieldType::Int8:
        case FieldType::Int16:
        case FieldType::Int32: return QVariant(int(integer(row)));
        case FieldType::Int64: return QVariant(qlonglong(i64[size_t(row)]));
        case FieldType::Double: return QVariant(f64[size_t(row)]);
        case FieldType::DateTime: return QVariant(decodeDateTime(i64[size_t(row)]));
        case FieldType::Text: return QVariant(dictionary.at(textIds[size_t(row)]));
        case FieldType::Blob: return QVariant(blobs[size_t(row)]);
        case FieldType::Boolean: return QVariant(booleans[size_t(row)] != 0);
        }
        return {};
    }

    qint64 bytes() const
    {
        qint64 total = qint64(i8.capacity() + i16.capacity() * 2 + i32.capacity() * 4
                              + i64.capacity() * 8 + f64.capacity() * 8 + textIds.capacity() * 4
                              + booleans.capacity() + nulls.capacity() * 8
                              + blobs.capacity() * sizeof(QByteArray));
        for (const QString &text : dictionary)
            total += qint64(sizeof(QString)) + text.capacity() * 2 + 32;
        for (const QByteArray &blob : blobs)
            total += blob.capacity();
        return total;
    }
};

// ---------------------------------------------------------------------------
// RowSet

RowSet::RowSet() = default;
RowSet::~RowSet() = default;
RowSet::RowSet(RowSet &&) noexcept = default;
RowSet &RowSet::operator=(RowSet &&) noexcept = default;

RowSet::RowSet(const QList<FieldDef> &fields)
{
    for (const FieldDef &def : fields)
        addField(def);
}

void RowSet::addField(const FieldDef &def)
{
    const QString key = def.name.toUpper();
    if (!m_index.contains(key)) // the first of two equal names wins, as a lookup by name does
        m_index.insert(key, int(m_columns.size()));
    auto column = std::make_unique<Column>();
    column->def = def;
    m_columns.push_back(std::move(column));
}

RowSet RowSet::load(QSqlQuery &query, ColumnTypes types)
{
    RowSet result;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        FieldDef def;
        def.name = field.name();
        def.type = mapFieldType(field, types);
        def.size = field.length();
        def.scale = field.precision();
        result.addField(def);
    }
    const int columns = record.count();
    while (query.next()) {
        const int row = result.m_rows;
        for (int c = 0; c < columns; ++c) {
            Column &column = *result.m_columns[size_t(c)];
            column.growOne(row);
            const QVariant value = query.value(c);
            const bool null = value.isNull();
            column.setNull(row, null);
            if (!null && !column.store(row, value))
                throw ConversionError(QStringLiteral("Valor \"%1\" inválido para o campo %2.")
                                          .arg(value.toString(), column.def.name));
        }
        ++result.m_rows;
    }
    result.first();
    return result;
}

void RowSet::appendRow(const QVariantList &values)
{
    if (values.size() != fieldCount())
        throw Error(QStringLiteral("Linha com %1 valores para %2 campos.").arg(values.size()).arg(fieldCount()));
    const int row = m_rows;
    for (int c = 0; c < fieldCount(); ++c)
        m_columns[size_t(c)]->growOne(row);
    ++m_rows;
    for (int c = 0; c < fieldCount(); ++c)
        setValue(row, c, values.at(c));
    if (m_row < 0)
        first();
}

int RowSet::fieldCount() const { return int(m_columns.size()); }

const FieldDef &RowSet::fieldDef(int column) const
{
    checkCell(0, column);
    return m_columns[size_t(column)]->def;
}

QStringList RowSet::fieldNames() const
{
    QStringList names;
    for (const auto &column : m_columns)
        names.append(column->def.name);
    return names;
}

int RowSet::findField(const QString &name) const { return m_index.value(name.toUpper(), -1); }

int RowSet::fieldIndex(const QString &name) const
{
    const int column = findField(name);
    if (column < 0)
        throw Error(QStringLiteral("Campo \"%1\" não encontrado.").arg(name));
    return column;
}

void RowSet::setProviderFlags(int column, ProviderFlags flags)
{
    checkCell(0, column);
    m_columns[size_t(column)]->def.providerFlags = flags;
}

void RowSet::setRequired(int column, bool required)
{
    checkCell(0, column);
    m_columns[size_t(column)]->def.required = required;
}

int RowSet::rowCount() const { return m_rows; }

void RowSet::checkCell(int row, int column) const
{
    if (column < 0 || column >= fieldCount())
        throw Error(QStringLiteral("Campo de número %1 fora do conjunto de dados.").arg(column));
    if (row < 0 || (row >= m_rows && !(row == 0 && m_rows == 0)))
        throw Error(QStringLiteral("Registro %1 fora do conjunto de dados.").arg(row + 1));
}

bool RowSet::isNull(int row, int column) const
{
    checkCell(row, column);
    if (m_rows == 0)
        return true;
    return m_columns[size_t(column)]->isNull(row);
}

QVariant RowSet::value(int row, int column) const
{
    checkCell(row, column);
    const Column &c = *m_columns[size_t(column)];
    if (m_rows == 0)
        return QVariant(metaTypeOf(c.def.type));
    return c.get(row);
}

QString RowSet::text(int row, int column) const
{
    if (isNull(row, column))
        return {};
    const Column &c = *m_columns[size_t(column)];
    switch (c.def.type) {
    case FieldType::Double: return numberText(c.f64[size_t(row)]);
    case FieldType::DateTime: return dateTimeText(decodeDateTime(c.i64[size_t(row)]));
    case FieldType::Text: return c.dictionary.at(c.textIds[size_t(row)]);
    case FieldType::Blob: return QString::fromLatin1(c.blobs[size_t(row)]);
    case FieldType::Boolean: return c.booleans[size_t(row)] ? QStringLiteral("True") : QStringLiteral("False");
    default: return QString::number(c.integer(row));
    }
}

double RowSet::toDouble(int row, int column) const
{
    if (isNull(row, column))
        return 0;
    const Column &c = *m_columns[size_t(column)];
    switch (c.def.type) {
    case FieldType::Double: return c.f64[size_t(row)];
    case FieldType::DateTime: return toDays(decodeDateTime(c.i64[size_t(row)]));
    case FieldType::Text: {
        bool ok = false;
        const double result = QLocale().toDouble(text(row, column), &ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' não é um valor numérico válido.").arg(text(row, column)));
        return result;
    }
    default: return double(c.integer(row));
    }
}

qint64 RowSet::toInt64(int row, int column) const
{
    if (isNull(row, column))
        return 0;
    const Column &c = *m_columns[size_t(column)];
    if (c.def.type == FieldType::Text) {
        bool ok = false;
        const qint64 result = text(row, column).toLongLong(&ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(text(row, column)));
        return result;
    }
    if (c.def.type == FieldType::Double)
        return std::llround(c.f64[size_t(row)]);
    return c.integer(row);
}

QDateTime RowSet::toDateTime(int row, int column) const
{
    if (isNull(row, column))
        return {};
    bool ok = false;
    const QDateTime result = toDateTimeValue(value(row, column), &ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é uma data válida.").arg(text(row, column)));
    return result;
}

QString RowSet::toString(int row, int column) const { return text(row, column); }

void RowSet::setValue(int row, int column, const QVariant &value)
{
    checkCell(row, column);
    if (m_rows == 0)
        throw Error(QStringLiteral("Conjunto de dados vazio."));
    Column &c = *m_columns[size_t(column)];
    if (value.isNull()) {
        c.setNull(row, true);
        return;
    }
    if (!c.store(row, value))
        throw ConversionError(QStringLiteral("Valor \"%1\" inválido para o campo %2.").arg(value.toString(), c.def.name));
    c.setNull(row, false);
}

// Cursor ---------------------------------------------------------------------

void RowSet::first()
{
    m_row = m_rows > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_rows == 0;
}

void RowSet::last()
{
    m_row = m_rows - 1;
    m_eof = true;
    m_bof = m_rows == 0;
}

void RowSet::next()
{
    if (m_row + 1 < m_rows) {
        ++m_row;
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void RowSet::prior()
{
    if (m_row > 0) {
        --m_row;
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

int RowSet::recNo() const { return m_row + 1; }

void RowSet::setRecNo(int recNo)
{
    if (m_rows == 0)
        return;
    m_row = std::clamp(recNo, 1, m_rows) - 1;
    m_bof = false;
    m_eof = false;
}

int RowSet::currentRowChecked() const
{
    if (m_row < 0)
        throw Error(QStringLiteral("Conjunto de dados vazio."));
    return m_row;
}

QVariant RowSet::value(const QString &field) const { return value(currentRowChecked(), fieldIndex(field)); }
bool RowSet::isNull(const QString &field) const { return isNull(currentRowChecked(), fieldIndex(field)); }
QString RowSet::text(const QString &field) const { return text(currentRowChecked(), fieldIndex(field)); }
double RowSet::toDouble(const QString &field) const { return toDouble(currentRowChecked(), fieldIndex(field)); }
qint64 RowSet::toInt64(const QString &field) const { return toInt64(currentRowChecked(), fieldIndex(field)); }
QDateTime RowSet::toDateTime(const QString &field) const { return toDateTime(currentRowChecked(), fieldIndex(field)); }

qint64 RowSet::memoryUsage() const
{
    qint64 total = 0;
    for (const auto &column : m_columns)
        total += column->bytes();
    return total;
}

} // namespace karvo
