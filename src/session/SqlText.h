#pragma once
// Lexical view of a statement text: where its bind variables and markers
// are. Quoted literals ('...'), quoted identifiers ("..."), line comments
// (-- ...) and block comments are skipped when looking for bind variables,
// so "::" casts, "HH24:MI:SS" inside a literal and ":=" never count.

#include <QList>
#include <QString>
#include <QStringList>

namespace karvo::sqltext {

struct Placeholder {
    qsizetype position; // of the ':'
    qsizetype length;   // ':' included
    QString name;       // as written, without ':'
};

// Bind variables in order of appearance (":NAME", ":1").
QList<Placeholder> placeholders(const QString &sql);

// Distinct bind names, first occurrence first, compared ignoring case.
QStringList bindNames(const QString &sql);

// Block comments written as filter markers, e.g. "/*FILTRODATAABATE*/",
// in order of appearance, each once.
QStringList markers(const QString &sql);

// True when text is a plain identifier, optionally qualified by a schema
// (NAME or SCHEMA.NAME: letters, digits, '_', '$', '#', starting with a
// letter). Names that are built into a statement must pass this test.
bool isPlainIdentifier(const QString &text);

} // namespace karvo::sqltext
