/*
 * Builds the text of a lookup query and edits it as a list of lines. wrappedStatement makes the
 * list; setSearchLine and setOrderLine then change it in place, in either order and as often as
 * needed. The two halves of a WHERE line come from columnExpression and predicado, which must be
 * given the same operator, since it decides both the LIKE and the conversion to text. No state is
 * kept between calls: the list belongs to the caller.
 */
#include "lookup/LookupStatement.h"

#include "session/Errors.h"
#include "session/Routines.h"
#include "session/SqlCatalog.h"

namespace karvo::lookup {

namespace {

const QString kStatementPlaceholder = QStringLiteral("/* Consulta */");

// Blanks and control characters (everything up to the space character).
QString trimControl(const QString &text)
{
    // For a space, a tab, "boi" and a space, begin stops at 2 and end at 5, which leaves "boi". A
    // text of blanks alone gives an empty string. A no-break space (U+00A0) lies above the limit
    // and is kept.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

bool isComparisonOperator(const QString &operador)
{
    static const QStringList comparisons{QStringLiteral("="), QStringLiteral("<"),  QStringLiteral("<="),
                                         QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    return comparisons.contains(operador);
}

// The column's text in PostgreSQL, where UPPER, LOWER and LIKE take text only.
QString postgresText(const QString &column, FieldType type)
{
    if (type == FieldType::Text)
        return column;
    // The time of day is lost in this text, so a pattern can match only day, month and year, such
    // as 05/2024 with Contendo.
    if (type == FieldType::DateTime)
        return QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(column);
    return QStringLiteral("CAST(%1 AS TEXT)").arg(column);
}

} // namespace

QStringList operatorNames()
{
    // These texts are also the keys that predicado, isPatternOperator and isComparisonOperator
    // compare with. An entry changed only here would fall through to the condition without an
    // operator.
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

QString asciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

QString asciiLower(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - 'A' + 'a');
    }
    return result;
}

QString applyLetterCase(const QString &word, LetterCase letterCase)
{
    switch (letterCase) {
    case LetterCase::Upper: return asciiUpper(word);
    case LetterCase::Lower: return asciiLower(word);
    case LetterCase::Exact: break;
    }
    return word;
}

QString quotedIdentifier(const QString &name)
{
    QString inner = name;
    // A"B becomes "A""B", so a quote in the name cannot end the identifier early.
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

bool isPatternOperator(const QString &operador)
{
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado")
           || operador == QLatin1String("Finalizado");
}

Predicate predicado(const QString &operador, const QString &valor)
{
    const QString word = trimControl(SemCaracteresNulos(valor));
    const QString bind = u':' + kWordParam;
    // An empty word gives %% here and a single % for the other two patterns; each matches every
    // value except null.
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + bind, u'%' + word + u'%'};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + bind, word + u'%'};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + bind, u'%' + word};
    if (isComparisonOperator(operador))
        return {operador + u' ' + bind, word};
    // Only the operator box's own entries are ever written into the text.
    return {bind, word};
}

QString columnExpression(const QString &fieldName, FieldType type, LetterCase letterCase, const QString &operador,
                         Dialect dialect)
{
    QString column = quotedIdentifier(fieldName);
    // A number compared with = in exact case keeps its own type. Under Upper or Lower it is
    // compared as text, where 10 sorts before 9.
    const bool needsText = letterCase != LetterCase::Exact || isPatternOperator(operador);
    if (dialect == Dialect::Postgres && needsText)
        column = postgresText(column, type);
    switch (letterCase) {
    case LetterCase::Upper: return QStringLiteral("UPPER(%1)").arg(column);
    case LetterCase::Lower: return QStringLiteral("LOWER(%1)").arg(column);
    case LetterCase::Exact: break;
    }
    return column;
}

QList<FieldDef> fieldDefs(const RowSet &rows)
{
    QList<FieldDef> fields;
    for (int i = 0; i < rows.fieldCount(); ++i)
        fields.append(rows.fieldDef(i));
    return fields;
}

FieldType fieldType(const QList<FieldDef> &fields, const QString &name)
{
    for (const FieldDef &field : fields) {
        // The match is case-sensitive, and the first of several fields with the same name decides.
        if (field.name == name)
            return field.type;
    }
    return FieldType::Text;
}

QStringList wrappedStatement(const QString &wrapperName, const QString &sql, Dialect dialect)
{
    QStringList lines = SqlCatalog::text(wrapperName, dialect).split(u'\n');
    // Compares whole lines, so the catalog line must be exactly the placeholder, with no
    // indentation or trailing blank.
    const qsizetype at = lines.indexOf(kStatementPlaceholder);
    if (at < 0)
        throw Error(QStringLiteral("O envoltório '%1' não tem a linha da consulta.").arg(wrapperName));
    // The caller's SQL stays one list element even when it has line breaks, so the line numbers
    // here are positions in the list.
    lines[at] = sql;
    return lines;
}

int lastLineWith(const QStringList &lines, const QString &marker)
{
    int found = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(marker))
            found = i;
    }
    return found;
}

void setSearchLine(QStringList &lines, const QString &whereLine)
{
    // Both positions are read before anything is removed. In the list query, WHERE marker, old
    // line, ORDER BY marker they are 1 and 3, so two lines go and two come in. On a first search
    // they are 1 and 2, and the list grows by one line.
    const int where = lastLineWith(lines, kWhereMarker);
    const int order = lastLineWith(lines, kOrderMarker);
    for (int n = order - where; n > 0; --n)
        lines.removeAt(where);
    lines.insert(where, kWhereMarker);
    lines.insert(where + 1, whereLine);
}

void setOrderLine(QStringList &lines, const QString &orderLine)
{
    // The list must contain the marker: without it the position is 0 and the loop would empty the
    // whole statement.
    const int order = lastLineWith(lines, kOrderMarker);
    while (lines.size() > order)
        lines.removeLast();
    // Put back even when there is no ordering, because setSearchLine needs it as the end of its
    // region.
    lines.append(kOrderMarker);
    if (!orderLine.isEmpty())
        lines.append(orderLine);
}

QString orderByLine(const QString &fieldName) { return QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName); }

} // namespace karvo::lookup
