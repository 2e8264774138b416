/*
 * Reads exported workbooks and CSV files back into Qt values. For XLSX, readXlsx runs a Python
 * script that prints the workbook as JSON, and xlsxRows then picks one sheet's rows out of that
 * object; readCsv parses the bytes itself. Failures to read throw std::runtime_error, so a test
 * never goes on with a half-read file.
 */
#include "support/SheetReader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <stdexcept>

namespace karvo::test {

QJsonObject readXlsx(const QString &file)
{
    QProcess p;
    // The script is found through KARVO_SOURCE_DIR, which must therefore be set to the source
    // tree.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QString::fromLocal8Bit(qgetenv("KARVO_SOURCE_DIR")) + QStringLiteral("/tests/support/read_xlsx.py"),
             file});
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        throw std::runtime_error("read_xlsx.py failed: " + p.readAllStandardError().toStdString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("read_xlsx.py printed no JSON: " + error.errorString().toStdString());
    return doc.object();
}

QList<QJsonArray> xlsxRows(const QJsonObject &workbook, const QString &sheet)
{
    for (const QJsonValue &s : workbook.value(QStringLiteral("sheets")).toArray()) {
        if (s.toObject().value(QStringLiteral("name")).toString() != sheet)
            continue;
        QList<QJsonArray> rows;
        for (const QJsonValue &row : s.toObject().value(QStringLiteral("rows")).toArray())
            rows << row.toArray();
        return rows;
    }
    throw std::runtime_error("no sheet " + sheet.toStdString());
}

CsvFile readCsv(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.toStdString());
    QByteArray bytes = f.readAll();
    CsvFile csv;
    csv.byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    if (csv.byteOrderMark)
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    QStringList record;
    QString field;
    bool quoted = false;
    // Goes through the text once, with quoted telling whether separators count. For a;"b;""c"""
    // the first semicolon ends the field a, the second is kept, and each doubled quote gives one,
    // so the second field is b;"c".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            record << field;
            field.clear();
        } else if (c == u'\r' || c == u'\n') {
            // CR LF counts as one line end, and its second character is skipped. A lone CR or LF
            // also ends the record but clears crlf.
            if (c == u'\n' || i + 1 >= text.size() || text[i + 1] != u'\n')
                csv.crlf = false;
            else
                ++i;
            record << field;
            field.clear();
            csv.records << record;
            record.clear();
        } else {
            field += c;
        }
    }
    // A last record without a line end is still kept, and clears crlf.
    if (!field.isEmpty() || !record.isEmpty()) {
        record << field;
        csv.records << record;
        csv.crlf = false;
    }
    return csv;
}

} // namespace karvo::test
