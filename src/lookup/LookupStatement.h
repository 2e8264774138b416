#pragma once
// The statement of a lookup dialog, kept as a list of lines: the caller's
// SELECT inside the dialog's outer query (from the statement catalog), then
// the marker lines "/* Clausula WHERE */" and "/* Clausula ORDER BY */". A
// search puts its WHERE line between the markers, an ordering puts its
// ORDER BY line after the second one; each change finds the markers again
// by their text and replaces only its own region, so a search keeps the
// ordering and an ordering keeps the search.
//
// The searched word never becomes part of the text: it travels as the bind
// value PALAVRA. Column names are written as double-quoted identifiers taken
// from the result's own fields.

#include "session/Dialect.h"
#include "session/RowSet.h"

#include <QString>
#include <QStringList>

namespace karvo::lookup {

inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");
inline const QString kWordParam = QStringLiteral("PALAVRA");

// Outer queries in the statement catalog; the line "/* Consulta */" of each
// stands for the caller's statement.
inline const QString kSingleChoiceWrapper = QStringLiteral("PesquisaGlobal7.Envoltorio");
inline const QString kMultiChoiceWrapper = QStringLiteral("PesquisaGlobal7Report.Envoltorio");

// The nine entries of the operator box, in their order.
QStringList operatorNames();

// The letter-case choice of the search row.
enum class LetterCase { Upper, Lower, Exact };

// Only the letters a to z / A to Z change; accented letters stay as typed.
QString asciiUpper(const QString &text);
QString asciiLower(const QString &text);
QString applyLetterCase(const QString &word, LetterCase letterCase);

// "name" with any double quote inside doubled.
QString quotedIdentifier(const QString &name);

// The condition that follows the column expression, and the bind value that
// goes with it.
struct Predicate {
    QString condition; // e.g. "LIKE :PALAVRA"
    QString value;     // e.g. "%BOI%"
};

// "Contendo", "Iniciado", "Finalizado": LIKE with the wildcard around, after
// or before the word; "=", "<", "<=", ">", ">=", "<>": that comparison. Any
// other operator text (an operator box without selection) gives a condition
// without an operator, which the database rejects. NUL characters are left
// out of the word (see SemCaracteresNulos). The word is trimmed of
// leading and trailing blanks and control characters.
Predicate predicado(const QString &operador, const QString &valor);

bool isPatternOperator(const QString &operador);

// The column expression of a search: the quoted column, under UPPER or
// LOWER for those letter cases. PostgreSQL applies neither those functions
// nor LIKE to numbers and dates, so there a column that is not text is first
// turned into its text (dates as dd/mm/yyyy, the session's date format).
QString columnExpression(const QString &fieldName, FieldType type, LetterCase letterCase, const QString &operador,
                         Dialect dialect);

// The field definitions of rows, and the type of the field named `name`
// (text when there is none: the database then reports the unknown column).
QList<FieldDef> fieldDefs(const RowSet &rows);
FieldType fieldType(const QList<FieldDef> &fields, const QString &name);

// The catalog wrapper of the dialect with the caller's statement as one line.
QStringList wrappedStatement(const QString &wrapperName, const QString &sql, Dialect dialect);

// Index of the last line containing `marker`; 0 when none does.
int lastLineWith(const QStringList &lines, const QString &marker);

// Replaces whatever lies from the WHERE marker up to the ORDER BY marker by
// the WHERE marker and `whereLine`.
void setSearchLine(QStringList &lines, const QString &whereLine);

// Replaces the ORDER BY marker and everything after it by the marker and
// `orderLine` (no ordering line when it is empty).
void setOrderLine(QStringList &lines, const QString &orderLine);

// "ORDER BY "name"".
QString orderByLine(const QString &fieldName);

} // namespace karvo::lookup
