/*
 * Holds a query's whole result in memory by column: a cell lies in a vector of its column's type,
 * equal texts share one dictionary entry, and nulls are bits kept beside the values. load() fills
 * the columns from libpq's text where it can and from the driver's QVariant elsewhere, while
 * appendRow() and setValue() write through Column::store(). A column must grow by a slot before a
 * new row's cell is written. Readers name a cell by row and column, or by field name on the row
 * where the cursor stands.
 */
#include "session/RowSet.h"

#include "session/Dialect.h"
#include "session/Errors.h"

#include <QLocale>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <cmath>
#include <limits>

#ifdef KARVO_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

namespace karvo {

// ---------------------------------------------------------------------------
// Stored values

namespace {

constexpr qint64 kMsecsPerDay = 86400000;

// Wall-clock time as milliseconds since Julian day 0, without a time zone. Noon on 1 January 2000,
// Julian day 2451545, gives 2451545 * 86400000 + 43200000 = 211813531200000.
qint64 encodeDateTime(const QDateTime &value)
{
    return value.date().toJulianDay() * kMsecsPerDay + value.time().msecsSinceStartOfDay();
}

QDateTime decodeDateTime(qint64 stored)
{
    // Rounds the day down for negative values too, so the time part stays in 0 to 86399999: -1
    // gives day -1 and 86399999 ms, where plain division would give day 0 and -1 ms.
    const qint64 day = stored >= 0 ? stored / kMsecsPerDay : (stored - kMsecsPerDay + 1) / kMsecsPerDay;
    const int msecs = int(stored - day * kMsecsPerDay);
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(msecs));
}

// The variant type callers see. The three small integer types all appear as int, and a null cell
// carries its column's type as well.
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
    // Fifteen digits hide the binary rounding tail: 0.1 + 0.2 is shown as 0.3, with the locale's
    // separator.
    return locale.toString(value, 'g', 15);
}

QString dateTimeText(const QDateTime &value)
{
    if (value.time() == QTime(0, 0))
        return value.toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// How a column's cells are read from PostgreSQL's text form when libpq's
// result is at hand, instead of through the driver's QVariant (a QString
// per number and text, a QDateTime per moment): by the column's type oid.
// None: through the driver.
enum class CellText { None, Whole, Real, Date, Timestamp, Text, Boolean };

// Only types whose text form storeText() can parse get a kind; the rest, a timestamp with time
// zone among them, stay with the driver's conversion. Texts need a UTF-8 connection, as they are
// decoded with fromUtf8().
CellText cellTextOf(const QSqlField &field, FieldType type, bool utf8)
{
    switch (field.typeID()) {
    case 20:
    case 21:
    case 23:
    case 26: return CellText::Whole; // int8, int2, int4, oid
    case 700:
    case 701: return CellText::Real; // float4, float8
    case 1700:                       // numeric
        // numeric may have become an integer column or a double column, and the parser must match
        // the vector that was chosen.
        return type == FieldType::Double ? CellText::Real : CellText::Whole;
    case 1082: return CellText::Date;
    case 1114: return CellText::Timestamp; // without time zone only
    case 16: return CellText::Boolean;
    case 18:
    case 19:
    case 25:
    case 1042:
    case 1043: // char, name, text, bpchar, varchar
        return utf8 ? CellText::Text : CellText::None;
    default: return CellText::None;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Column storage

struct RowSet::Column {
    // Of the value vectors below, only the one for def.type gets slots, one per row; the others
    // stay empty.
    FieldDef def;
    std::vector<qint8> i8;
    std::vector<qint16> i16;
    std::vector<qint32> i32;
    std::vector<qint64> i64; // also date-times, encoded
    std::vector<double> f64;
    // Each entry is a position in dictionary, and dictionaryIndex maps a text back to that
    // position. intern() is the one place that adds to the two, which keeps them in step.
    std::vector<quint32> textIds;
    QStringList dictionary;
    QHash<QString, quint32> dictionaryIndex;
    // The highest value means no text stored yet: it fails the test against the dictionary's size.
    quint32 lastTextId = std::numeric_limits<quint32>::max();
    std::vector<QByteArray> blobs;
    std::vector<quint8> booleans;
    // One bit per row, 64 to a word, set for null.
    std::vector<quint64> nulls;

    // Row 70 is bit 6 of word 1: 70 >> 6 is 1 and 70 & 63 is 6.
    bool isNull(int row) const { return (nulls[size_t(row) >> 6] >> (row & 63)) & 1u; }

    // Changes the bit alone. The slot keeps its old value under a null, so readers have to test
    // the bit first.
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
        // Entries stay when cells change, so an id already stored in textIds remains valid.
        const quint32 id = quint32(dictionary.size());
        dictionary.append(text);
        dictionaryIndex.insert(text, id);
        return lastTextId = id;
    }

    // Grows every vector the type uses by one default slot.
    void growOne(int rows)
    {
        // rows is the index of the new row. At row 64 a second word is needed, as 64 >> 6 is 1 and
        // one word exists. New bits start as not null, and a text slot starts at id 0 that the
        // dictionary may not hold yet, so the cell must be stored or set null before it is read.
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
        // Leaves the null bit to the caller. Numbers and date-times may be refused, while texts,
        // blobs and booleans take whatever the variant converts to.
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
            const QDateTime dt = dateTimeValue(value, &ok);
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

    // Stores a non-null cell from its PostgreSQL text; false when the text
    // is not in the plain form read here (the driver's value is used then).
    bool storeText(int row, CellText kind, const char *text, int length)
    {
        switch (kind) {
        case CellText::Whole: {
            qint64 number = 0;
            return wholeNumberText(text, length, &number) && storeInteger(row, number);
        }
        case CellText::Real:
            // The kind follows the server's type and def.type follows mapFieldType(). Where they
            // disagree, the vector written here has no slot for the row, so the cell is left to
            // the driver's value.
            if (def.type != FieldType::Double)
                return false;
            return realNumberText(text, length, &f64[size_t(row)]);
        case CellText::Date: {
            QDate date;
            if (def.type != FieldType::DateTime || !dateText(text, length, &date))
                return false;
            // A date is stored as midnight of its day, in the encoding of encodeDateTime() but
            // without building a QDateTime.
            i64[size_t(row)] = date.toJulianDay() * kMsecsPerDay;
            return true;
        }
        case CellText::Timestamp: {
            QDate date;
            int msecs = 0;
            if (def.type != FieldType::DateTime || !timestampText(text, length, &date, &msecs))
                return false;
            i64[size_t(row)] = date.toJulianDay() * kMsecsPerDay + msecs;
            return true;
        }
        case CellText::Text:
            if (def.type != FieldType::Text)
                return false;
            textIds[size_t(row)] = sameAsLastText(text, length) ? lastTextId : intern(QString::fromUtf8(text, length));
            return true;
        case CellText::Boolean:
            if (def.type != FieldType::Boolean || length != 1 || (text[0] != 't' && text[0] != 'f'))
                return false;
            booleans[size_t(row)] = text[0] == 't' ? 1 : 0;
            return true;
        case CellText::None: return false;
        }
        return false;
    }

    // Whether UTF-8 `text` is the text stored last, compared without
    // decoding it; only plain ASCII is compared so, anything else is
    // decoded and looked up.
    bool sameAsLastText(const char *text, int length) const
    {
        if (lastTextId >= quint32(dictionary.size()))
            return false;
        const QString &last = dictionary.at(lastTextId);
        // Compares bytes with UTF-16 units, which agree in number for ASCII. "São" has 4 bytes but
        // 3 units and is turned away here. A false answer costs one decoding and lookup, not a
        // wrong text.
        if (last.size() != length)
            return false;
        const QChar *units = last.constData();
        for (int i = 0; i < length; ++i) {
            const auto byte = uchar(text[i]);
            if (byte >= 0x80 || units[i].unicode() != byte)
                return false;
        }
        return true;
    }

    bool storeInteger(int row, qint64 number)
    {
        switch (def.type) {
        case FieldType::Int8:
            // Out of range is refused, not cut: 200 does not fit in 8 signed bits and would turn
            // into -56. The callers then fall back or throw.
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
        default: i64[size_t(row)] = number; return true;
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
        // The test comes before the slot is read, as a null text may have an id without an entry.
        // The result is a null variant of the column's type.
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
        // Counts reserved capacity, not used size, so the sum may exceed what the rows hold. For
        // blobs this line covers the array objects and the loop below their contents.
        qint64 total = qint64(i8.capacity() + i16.capacity() * 2 + i32.capacity() * 4 + i64.capacity() * 8
                              + f64.capacity() * 8 + textIds.capacity() * 4 + booleans.capacity() + nulls.capacity() * 8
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
// Defined here because Column is complete only in this file, and unique_ptr needs the whole type
// to delete a column.
RowSet::~RowSet() = default;
RowSet::RowSet(RowSet &&) noexcept = default;
RowSet &RowSet::operator=(RowSet &&) noexcept = default;

RowSet::RowSet(const QList<FieldDef> &fields)
{
    for (const FieldDef &def : fields)
        addField(def);
}

// Fields go in before the first row, since a new column has no slots for rows that already exist.
// Of two equal names the second stays reachable by number.
void RowSet::addField(const FieldDef &def)
{
    const QString key = def.name.toUpper();
    if (!m_index.contains(key)) // the first of two equal names wins, as a lookup by name does
        m_index.insert(key, int(m_columns.size()));
    auto column = std::make_unique<Column>();
    column->def = def;
    m_columns.push_back(std::move(column));
}

namespace {

#ifdef KARVO_HAVE_LIBPQ
// The libpq result the driver holds for the query's current row: with a
// forward-only query QPSQL reads one row at a time (libpq's single-row
// mode), each its own result of one row; else the whole result, the row at
// the query's position.
const PGresult *currentResult(const QSqlQuery &query, int *row)
{
    const QSqlResult *result = query.result();
    if (!result)
        return nullptr;
    // The handle's type name is checked before the cast, so another driver or an unexpected handle
    // leads back to the QVariant path.
    const QVariant handle = result->handle();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGresult*") != 0 && qstrcmp(handle.typeName(), "pg_result*") != 0))
        return nullptr;
    // The variant holds the driver's own pointer: the result is not freed here and may be gone
    // after the next query.next().
    const PGresult *res = *static_cast<PGresult *const *>(handle.constData());
    if (!res)
        return nullptr;
    // With one row per result, at() 5 exceeds the count 1 and row 0 is taken; with a whole result
    // of 100 rows, row 5 is taken.
    const int at = query.at();
    *row = PQntuples(res) > at ? at : 0;
    return PQntuples(res) > *row ? res : nullptr;
}

// Whether the connection hands texts over in UTF-8 (QPSQL decodes them so).
bool utf8Connection(const QSqlQuery &query)
{
    if (!query.driver())
        return false;
    const QVariant handle = query.driver()->handle();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return false;
    const PGconn *connection = *static_cast<PGconn *const *>(handle.constData());
    return connection && qstrcmp(pg_encoding_to_char(PQclientEncoding(connection)), "UTF8") == 0;
}
#endif

} // namespace

// The rows are read as the driver fetches them, once: no copy of the
// whole result is kept beside the row set (QPSQL fetches a forward-only
// query row by row). On PostgreSQL most cells are read from libpq's text
// directly, without the QVariant (and its QString or QDateTime) the driver
// would build for each.
RowSet RowSet::load(QSqlQuery &query, ColumnTypes types)
{
    RowSet result;
    const QSqlRecord record = query.record();
    const int columns = record.count();
    // None is the default, so without libpq or on another database each cell goes through the
    // driver.
    std::vector<CellText> kinds(size_t(columns), CellText::None);
#ifdef KARVO_HAVE_LIBPQ
    const bool direct = types == ColumnTypes::Postgres;
    const bool utf8 = direct && utf8Connection(query);
#else
    const bool direct = false;
    const bool utf8 = false;
#endif
    for (int i = 0; i < columns; ++i) {
        const QSqlField field = record.field(i);
        FieldDef def;
        def.name = field.name();
        def.type = mapFieldType(field, types);
        def.size = field.length();
        def.scale = field.precision();
        result.addField(def);
        if (direct)
            kinds[size_t(i)] = cellTextOf(field, def.type, utf8);
    }
    while (query.next()) {
        const int row = result.m_rows;
        [[maybe_unused]] int resultRow = 0;
#ifdef KARVO_HAVE_LIBPQ
        // Asked for again on each row, because in single-row mode the driver holds a new result
        // after next().
        const PGresult *res = direct ? currentResult(query, &resultRow) : nullptr;
#endif
        for (int c = 0; c < columns; ++c) {
            Column &column = *result.m_columns[size_t(c)];
            column.growOne(row);
#ifdef KARVO_HAVE_LIBPQ
            if (res && kinds[size_t(c)] != CellText::None) {
                if (PQgetisnull(res, resultRow, c)) {
                    column.setNull(row, true);
                    continue;
                }
                // A text not in the plain form falls through to the driver's value below, for this
                // cell alone.
                if (column.storeText(row, kinds[size_t(c)], PQgetvalue(res, resultRow, c),
                                     PQgetlength(res, resultRow, c))) {
                    column.setNull(row, false);
                    continue;
                }
            }
#endif
            const QVariant value = query.value(c);
            const bool null = value.isNull();
            column.setNull(row, null);
            // A value that does not convert ends the load; the partly filled set is dropped with
            // the exception.
            if (!null && !column.store(row, value))
                throw ConversionError(
                    QStringLiteral("Valor \"%1\" inválido para o campo %2.").arg(value.toString(), column.def.name));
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
    // All columns grow before m_rows does, and m_rows before the values are set: setValue()
    // refuses a row that is not counted yet.
    for (int c = 0; c < fieldCount(); ++c)
        m_columns[size_t(c)]->growOne(row);
    ++m_rows;
    for (int c = 0; c < fieldCount(); ++c)
        setValue(row, c, values.at(c));
    // The first row added takes the cursor; later rows leave it where it stands.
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
    // Row 0 passes when there are no rows, which lets the readers answer with a null instead of an
    // error. The message counts from 1.
    if (row < 0 || (row >= m_rows && !(row == 0 && m_rows == 0)))
        throw Error(QStringLiteral("Registro %1 fora do conjunto de dados.").arg(row + 1));
}

bool RowSet::isNull(int row, int column) const
{
    checkCell(row, column);
    // No word of null bits exists yet, so the column must not be asked.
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
        // Reads the locale's decimal separator, the one numberText() writes.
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
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (c.def.type == FieldType::Double)
        return std::llround(c.f64[size_t(row)]);
    return c.integer(row);
}

QDateTime RowSet::toDateTime(int row, int column) const
{
    if (isNull(row, column))
        return {};
    bool ok = false;
    const QDateTime result = dateTimeValue(value(row, column), &ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é uma data válida.").arg(text(row, column)));
    return result;
}

QString RowSet::toString(int row, int column) const { return text(row, column); }

void RowSet::setValue(int row, int column, const QVariant &value)
{
    checkCell(row, column);
    // checkCell() lets row 0 through in an empty set, but there is no slot to write to.
    if (m_rows == 0)
        throw Error(QStringLiteral("Conjunto de dados vazio."));
    Column &c = *m_columns[size_t(column)];
    if (value.isNull()) {
        c.setNull(row, true);
        return;
    }
    if (!c.store(row, value))
        throw ConversionError(
            QStringLiteral("Valor \"%1\" inválido para o campo %2.").arg(value.toString(), c.def.name));
    // Cleared only after the value was stored, so a refused value leaves a null cell null.
    c.setNull(row, false);
}

// Cursor ---------------------------------------------------------------------

void RowSet::first()
{
    // m_row becomes -1 for an empty set. Both flags are then true, so a loop that runs until m_eof
    // does not start.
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
        // The cursor stays on the last row and only the flag changes. With 2 rows, the second
        // next() leaves m_row at 1, so reads by name still work after a loop.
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
    // With 3 rows, 9 gives the third and 0 the first. An empty set has returned above, as
    // std::clamp needs a lower bound not above the upper one.
    m_row = std::clamp(recNo, 1, m_rows) - 1;
    m_bof = false;
    m_eof = false;
}

int RowSet::currentRowChecked() const
{
    // Reading by name needs a current row and throws on an empty set, where reading by numbers
    // gives a null, an empty text or 0.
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
