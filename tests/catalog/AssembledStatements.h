#pragma once
// Oracle statements as the module assembles them (markers replaced, lookup
// clauses added), for the Oracle grammar check of tst_OracleLint. A test
// that builds such a text calls writeAssembledOracle(); the files go to
// <build>/oracle-assembled/<name>.sql. Register the writing test with
//   set_tests_properties(<test> PROPERTIES FIXTURES_SETUP oracle_assembled)
// so that the grammar check runs after it.

#include <QDir>
#include <QFile>
#include <QString>

#include <stdexcept>

namespace karvo::test {

inline QString assembledOracleFolder()
{
    return QDir(qEnvironmentVariable("KARVO_BINARY_DIR")).filePath(QStringLiteral("oracle-assembled"));
}

// `name` becomes the file name: use the statement's name and a variant
// word, e.g. "Q_Relatorio.todos-filtros".
inline void writeAssembledOracle(const QString &name, const QString &text)
{
    if (qEnvironmentVariableIsEmpty("KARVO_BINARY_DIR"))
        throw std::runtime_error("KARVO_BINARY_DIR is not set: run the test through ctest");
    QDir().mkpath(assembledOracleFolder());
    QFile file(QDir(assembledOracleFolder()).filePath(name + QStringLiteral(".sql")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
    file.write(text.toUtf8());
}

} // namespace karvo::test
