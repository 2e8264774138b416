/*
 * Turns report rows into CSV or XLSX through a shared path: sourceColumns finds each column in the
 * row source, cellOf makes a typed Cell of each value, and the format's writer renders it. Both
 * exports run inside writeReplacing; the CSV writer fills the QFile it is given, while the XLSX
 * writer takes only its name. Failures travel as a false return with the text in *error. A sheet
 * too long for the format is also recorded in a ContentRefusal, so that exportXlsx can word it
 * differently. Rows are read once, forwards, with first() and next().
 */
#include "sheet/SheetExport.h"

#include "reporting/ValueFormat.h"
#include "sheet/WorkbookCheck.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <vector>

#ifdef KARVO_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#if defined(Q_OS_UNIX)
#include <locale.h>
#endif
#endif

namespace karvo::reporting {

namespace {

// A value as the spreadsheet stores it.
struct Cell {
    // The type says which member counts: number for Number, text for Text, date for Date. Blank
    // uses none.
    enum Type { Blank, Number, Text, Date };
    Type type = Blank;
    double number = 0;
    QString text;
    QDateTime date;
};

Cell textCell(const QVariant &value) { return {Cell::Text, 0, value.toString(), {}}; }

Cell numberCell(const QVariant &value)
{
    if (isNumeric(value))
        return {Cell::Number, value.toDouble(), {}, {}};
    // A number the source holds as text ("12", "1.5") is still a number;
    // anything else stays the text it is.
    bool ok = false;
    const double number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    return ok && std::isfinite(number) ? Cell{Cell::Number, number, {}, {}} : textCell(value);
}

Cell dateCell(const QVariant &value, bool withTime)
{
    QDateTime date;
    if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime();
    else if (value.typeId() == QMetaType::QDate)
        date = value.toDate().startOfDay();
    else
        date = QDateTime::fromString(value.toString(), Qt::ISODate);
    // A value that gives no valid date is kept as text, so its content still reaches the sheet.
    if (!date.isValid())
        return textCell(value);
    // With the time at midnight, all cells of one day hold the same value and so sort and filter
    // as that day.
    if (!withTime)
        date = QDateTime(date.date(), QTime(0, 0));
    return {Cell::Date, 0, {}, date};
}

Cell cellOf(const QVariant &value, const SheetColumn &column)
{
    // Settled before the column kind is looked at, so a missing amount leaves an empty cell
    // instead of a 0 or an empty text.
    if (value.isNull() || !value.isValid())
        return {};
    switch (column.kind) {
    case SheetColumn::Integer:
    case SheetColumn::Decimal: return numberCell(value);
    case SheetColumn::Date: return dateCell(value, false);
    case SheetColumn::DateTime: return dateCell(value, true);
    case SheetColumn::Text: break;
    }
    return textCell(value);
}

// The row source's column of each sheet column; false with `error` when
// one is missing.
bool sourceColumns(const Sheet &sheet, std::vector<int> &indexes, QString *error)
{
    // indexes[i] belongs to sheet.columns[i]; both writers walk the two lists in step.
    indexes.clear();
    for (const SheetColumn &column : sheet.columns) {
        const int index = sheet.rows->columnIndex(column.field);
        if (index < 0) {
            *error = QStringLiteral("a coluna %1 não está nos dados da planilha %2").arg(column.field, sheet.name);
            return false;
        }
        indexes.push_back(index);
    }
    return true;
}

ExportResult refusal(const QString &text) { return {ExportResult::FileError, text}; }

// A sheet whose rows the format cannot hold: said as such, not as a failed
// write.
struct ContentRefusal {
    QString reason;
};

// --- CSV ----------------------------------------------------------------------

QString csvNumber(const Cell &cell, const SheetColumn &column)
{
    // With three decimals 1234.5 becomes "1234,500". In an Integer column 12 gives "12", and 2.5
    // keeps its fraction as "2,5". The 1e15 bound keeps the cast to qint64 in range; larger values
    // go out with 15 significant digits.
    QString text;
    if (column.kind == SheetColumn::Decimal)
        text = QString::number(cell.number, 'f', column.decimals);
    else if (cell.number == std::trunc(cell.number) && std::abs(cell.number) < 1e15)
        text = QString::number(qint64(cell.number));
    else
        text = QString::number(cell.number, 'g', 15);
    // QString::number writes no thousands separators, so a '.' here can only be the decimal point.
    return text.replace(u'.', u',');
}

QString csvField(const QString &text)
{
    static const QString special = QStringLiteral(";\"\r\n");
    bool quote = false;
    for (QChar c : text)
        quote = quote || special.contains(c);
    if (!quote)
        return text;
    // Inner quotes are doubled before the outer pair is added, or the outer ones would be doubled
    // too: a"b;c becomes "a""b;c".
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvText(const Cell &cell, const SheetColumn &column)
{
    switch (cell.type) {
    case Cell::Blank: return {};
    // Numbers and dates bypass csvField: their text holds no semicolon, quote or line break.
    case Cell::Number: return csvNumber(cell, column);
    case Cell::Date:
        return cell.date.toString(column.kind == SheetColumn::Date ? QStringLiteral("dd/MM/yyyy")
                                                                   : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case Cell::Text: break;
    }
    return csvField(cell.text);
}

bool writeCsv(const Sheet &sheet, QFile &file, QString *error)
{
    // Columns are resolved before the first byte is written, so a missing one fails with the file
    // still untouched.
    std::vector<int> indexes;
    if (!sourceColumns(sheet, indexes, error))
        return false;
    QByteArray buffer("\xEF\xBB\xBF");
    // Writes the buffer out once it holds at least `limit` bytes. The row loop passes 65536 to
    // write in large pieces; the last call passes 0, which no size is below, so the rest always
    // goes out. A short write counts as a failure.
    auto flushIfFull = [&](qsizetype limit) {
        if (buffer.size() < limit)
            return true;
        if (file.write(buffer) != buffer.size()) {
            *error = file.errorString();
            return false;
        }
        buffer.clear();
        return true;
    };
    QStringList fields;
    for (const SheetColumn &column : sheet.columns)
        fields << csvField(column.caption);
    buffer += fields.join(u';').toUtf8() + "\r\n";
    for (bool more = sheet.rows->first(); more; more = sheet.rows->next()) {
        fields.clear();
        for (int i = 0; i < sheet.columns.size(); ++i) {
            const SheetColumn &column = sheet.columns[i];
            fields << csvText(cellOf(sheet.rows->value(indexes[std::size_t(i)]), column), column);
        }
        buffer += fields.join(u';').toUtf8() + "\r\n";
        if (!flushIfFull(1 << 16))
            return false;
    }
    return flushIfFull(0);
}

// --- XLSX ---------------------------------------------------------------------

#ifdef KARVO_HAVE_XLSXWRITER

constexpr int kMaxCellText = 32767; // the most characters a cell holds

// Owns the library's workbook for one file. The order is: construct, test isOpen(), addSheet for
// each sheet, then close() once. Only close() reports whether the file was completed.
class Workbook {
public:
    // `scratchFolder` takes the library's scratch files: the folder of the
    // workbook itself, so a full temporary folder elsewhere cannot cut the
    // workbook, and a full disk here fails the workbook's own writes too.
    Workbook(const QString &path, const QString &scratchFolder) : m_scratch(QFile::encodeName(scratchFolder))
    {
        lxw_workbook_options options{};
        // Rows go to the file as they are written: a month of quarters
        // does not sit in memory twice.
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        // The option holds a bare pointer, so the encoded path is kept in a member that lives as
        // long as the workbook.
        options.tmpdir = m_scratch.data();
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (m_book) {
            m_caption = workbook_add_format(m_book);
            if (m_caption)
                format_set_bold(m_caption);
        }
    }
    ~Workbook()
    {
        // Reached with an open book only when close() was not called, as after a failed addSheet.
        // It releases the library's memory and files; the result is dropped because the caller
        // already has its error.
        if (m_book)
            workbook_close(m_book);
    }
    // A copy would close the same workbook a second time.
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // A missing caption format counts as not open, so addSheet can rely on m_caption.
    bool isOpen() const { return m_book != nullptr && m_caption != nullptr; }
    const ContentRefusal &refusal() const { return m_refusal; }

    bool addSheet(const Sheet &sheet, QString *error)
    {
        std::vector<int> indexes;
        if (!sourceColumns(sheet, indexes, error))
            return false;
        // Spreadsheets allow at most 31 characters in a tab name. The library returns null for a
        // name it does not accept, including one already used, so sheet names must differ within
        // their first 31 characters.
        lxw_worksheet *ws = workbook_add_worksheet(m_book, sheet.name.left(31).toUtf8().constData());
        if (!ws) {
            *error = QStringLiteral("a planilha %1 não pôde ser criada").arg(sheet.name);
            return false;
        }
        // One entry per column, in column order; null for text columns.
        std::vector<lxw_format *> formats;
        for (int c = 0; c < sheet.columns.size(); ++c) {
            lxw_format *format = nullptr;
            if (!formatOf(sheet.columns[c], format, error))
                return false;
            formats.push_back(format);
            if (!check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), sheet.columns[c].width, format), error)
                || !check(worksheet_write_string(ws, 0, lxw_col_t(c), sheet.columns[c].caption.toUtf8().constData(),
                                                 m_caption),
                          error))
                return false;
        }
        // Freezes one row and no columns.
        worksheet_freeze_panes(ws, 1, 0);
        lxw_row_t row = 0;
        for (bool more = sheet.rows->first(); more; more = sheet.rows->next()) {
            // Rows count from 0 and the caption takes row 0. LXW_ROW_MAX is 1,048,576, so
            // 1,048,575 data rows fit, and the next is refused before any of its cells are
            // written.
            if (row + 1 >= LXW_ROW_MAX) {
                m_refusal.reason = QStringLiteral("a planilha %1 passa de %2 linhas, o limite do formato XLSX")
                                       .arg(sheet.name, QLocale().toString(qint64(LXW_ROW_MAX)));
                *error = m_refusal.reason;
                return false;
            }
            // With constant_memory the library flushes a row once a later one is begun, so cells
            // must be written in rising row order.
            ++row;
            for (int c = 0; c < sheet.columns.size(); ++c) {
                const Cell cell = cellOf(sheet.rows->value(indexes[std::size_t(c)]), sheet.columns[c]);
                if (!writeCell(ws, row, lxw_col_t(c), cell, formats[std::size_t(c)], error))
                    return false;
            }
        }
        // `row` is the last row written, or 0 without data, when the filter covers just the
        // captions. Without columns, size() - 1 would be negative and wrap in lxw_col_t.
        if (!sheet.columns.isEmpty())
            return check(worksheet_autofilter(ws, 0, 0, row, lxw_col_t(sheet.columns.size() - 1)), error);
        return true;
    }

    bool close(QString *error)
    {
        const lxw_error result = workbook_close(m_book);
        // workbook_close frees the book even when it fails, so the pointer is cleared before the
        // result is judged; otherwise the destructor would free it again.
        m_book = nullptr;
        return check(result, error);
    }

private:
    static bool check(lxw_error result, QString *error)
    {
        if (result == LXW_NO_ERROR)
            return true;
        *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }

    // The column's number format, or none for text; false when the library
    // cannot make one.
    bool formatOf(const SheetColumn &column, lxw_format *&format, QString *error)
    {
        const QString numberFormat = sheetNumberFormat(column);
        // Leaves `format` at the null the caller set, which the library takes as no format.
        if (numberFormat.isEmpty())
            return true;
        format = workbook_add_format(m_book);
        if (!format) {
            *error = QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
            return false;
        }
        format_set_num_format(format, numberFormat.toUtf8().constData());
        return true;
    }

    static bool writeCell(lxw_worksheet *ws, lxw_row_t row, lxw_col_t col, const Cell &cell, lxw_format *format,
                          QString *error)
    {
        switch (cell.type) {
        case Cell::Blank: return true;
        case Cell::Number: return check(worksheet_write_number(ws, row, col, cell.number, format), error);
        case Cell::Date: {
            const QDate d = cell.date.date();
            const QTime t = cell.date.time();
            if (d.year() < 1900) // before the spreadsheet's first day
                return check(worksheet_write_string(ws, row, col, d.toString(Qt::ISODate).toUtf8().constData(),
                                                    nullptr),
                             error);
            // The library takes seconds as a fraction, so 5 s and 250 ms become 5.25.
            lxw_datetime value{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
            return check(worksheet_write_datetime(ws, row, col, &value, format), error);
        }
        case Cell::Text: break;
        }
        // The library refuses a longer string with an error, which would fail the whole export; a
        // text of 40,000 characters is cut to its first 32,767 instead.
        return check(worksheet_write_string(ws, row, col, cell.text.left(kMaxCellText).toUtf8().constData(), nullptr),
                     error);
    }

    QByteArray m_scratch;
    lxw_workbook *m_book = nullptr;
    lxw_format *m_caption = nullptr;
    ContentRefusal m_refusal;
};

#if defined(Q_OS_UNIX)
// libxlsxwriter writes numbers with printf, which follows LC_NUMERIC; Qt
// sets it from the environment on Unix, and a Brazilian one writes
// "1234,5", which no spreadsheet program reads. The calling thread writes
// with C's numbers while the workbook is made; the process's locale is not
// touched.
class CNumbersOnThisThread {
public:
    CNumbersOnThisThread()
    {
        // uselocale with a null argument only reports the thread's current locale. It is
        // duplicated because newlocale modifies and takes over its base: on success m_c is the
        // only handle left, on failure the copy is still ours to free. Only LC_NUMERIC changes. If
        // either call fails, m_c stays null and the thread keeps its locale.
        locale_t copy = duplocale(uselocale(locale_t(nullptr)));
        m_c = copy ? newlocale(LC_NUMERIC_MASK, "C", copy) : locale_t(nullptr);
        if (m_c)
            m_previous = uselocale(m_c);
        else if (copy)
            freelocale(copy);
    }
    ~CNumbersOnThisThread()
    {
        if (m_c) {
            // The previous locale goes back first, because a locale still in use must not be
            // freed. As uselocale acts on the calling thread, the object must be destroyed on the
            // thread that made it.
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    CNumbersOnThisThread(const CNumbersOnThisThread &) = delete;
    CNumbersOnThisThread &operator=(const CNumbersOnThisThread &) = delete;

private:
    locale_t m_c = nullptr;
    locale_t m_previous = nullptr;
};
#else
// The Windows build's libxlsxwriter converts numbers without the locale.
struct CNumbersOnThisThread {};
#endif

bool writeXlsx(const QList<Sheet> &sheets, const QString &path, ContentRefusal &refused, QString *error)
{
    // Declared before the workbook and so destroyed after it: when an early return leaves the
    // closing to Workbook's destructor, numbers are still written in C's form.
    [[maybe_unused]] CNumbersOnThisThread cNumbers;
    Workbook book(path, QFileInfo(path).absolutePath());
    if (!book.isOpen()) {
        *error = QStringLiteral("o arquivo não pôde ser aberto");
        return false;
    }
    for (const Sheet &sheet : sheets) {
        if (!book.addSheet(sheet, error)) {
            // Copied out before the workbook goes away. The reason is empty when the sheet failed
            // for another cause.
            refused = book.refusal();
            return false;
        }
    }
    if (!book.close(error))
        return false;
    // The library does not report every failed write of its scratch files:
    // the workbook is read back whole before it replaces anything.
    QString problem;
    if (!checkWorkbookPackage(path, &problem)) {
        *error = QStringLiteral("a planilha gravada não está completa: %1").arg(problem);
        return false;
    }
    return true;
}

#endif

} // namespace

QString sheetNumberFormat(const SheetColumn &column)
{
    switch (column.kind) {
    case SheetColumn::Integer: return QStringLiteral("0");
    case SheetColumn::Decimal:
        if (column.decimals <= 0)
            return QStringLiteral("#,##0;-#,##0");
        // For three decimals this gives "#,##0.000;-#,##0.000", the part after ';' being for
        // negative numbers. Comma and point are format-code symbols here; the spreadsheet shows
        // the separators of its own locale.
        return QStringLiteral("#,##0.%1;-#,##0.%1").arg(QString(column.decimals, u'0'));
    case SheetColumn::Date: return QStringLiteral("dd/mm/yyyy");
    case SheetColumn::DateTime: return QStringLiteral("dd/mm/yyyy hh:mm:ss");
    case SheetColumn::Text: break;
    }
    return {};
}

bool xlsxAvailable()
{
#ifdef KARVO_HAVE_XLSXWRITER
    return true;
#else
    return false;
#endif
}

ExportResult exportXlsx(const QList<Sheet> &sheets, const QString &path)
{
#ifdef KARVO_HAVE_XLSXWRITER
    // Filled by the callback while writeReplacing runs, hence captured by reference.
    ContentRefusal refused;
    ExportResult result = writeReplacing(path, [&](QFile &file, QString *error) {
        return writeXlsx(sheets, file.fileName(), refused, error);
    });
    // Tested before the general result, so that a sheet over the row limit gets its own message
    // and not that of a failed write.
    if (!refused.reason.isEmpty())
        return refusal(QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(path, refused.reason));
    if (result.ok())
        result.message = QStringLiteral("Planilha gravada em %1.").arg(path);
    return result;
#else
    Q_UNUSED(sheets)
    Q_UNUSED(path)
    return refusal(QStringLiteral("Esta instalação não grava planilhas XLSX; use CSV."));
#endif
}

ExportResult exportCsv(const Sheet &sheet, const QString &path)
{
    ExportResult result = writeReplacing(path, [&sheet](QFile &file, QString *error) {
        return writeCsv(sheet, file, error);
    });
    if (result.ok())
        result.message = QStringLiteral("Planilha gravada em %1.").arg(path);
    return result;
}

} // namespace karvo::reporting
