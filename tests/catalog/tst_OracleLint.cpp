// Every Oracle statement of the catalog through the Oracle grammar: as
// stored, as the session and the routines assemble them, and every
// assembled form other tests wrote to <build>/oracle-assembled/.
#include "catalog/AssembledStatements.h"
#include "session/Global_Library.h"
#include "session/Routines.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace karvo;

// initTestCase must have filled the source folder and the fragment list before the other slots use
// them. Both tests go through lint(), one expecting no errors beyond the listed fragments, the
// other expecting one.
class TestOracleLint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void grammarAcceptsEveryStatement();
    void grammarRefusesABrokenStatement();

private:
    // Deleted with its contents when the test object goes, so the written variants do not pile up.
    QTemporaryDir m_variants;
    QMap<QString, QString> m_fragments; // name -> reason
    QString m_sourceDir;
    QStringList writeSessionVariants();
    QMap<QString, QString> lint(const QStringList &files); // file -> first error
};

void TestOracleLint::initTestCase()
{
    m_sourceDir = qEnvironmentVariable("KARVO_SOURCE_DIR");
    QVERIFY2(!m_sourceDir.isEmpty(), "KARVO_SOURCE_DIR is not set: run through ctest");
    // The macro has to be a string literal, since it is joined to the path at compile time.
    QVERIFY2(QFileInfo::exists(QStringLiteral(KARVO_ORACLE_LINT_DIR "/node_modules/antlr4ts-sql")),
             "the Oracle grammar tool is not installed (test catalog_oracle_lint_install)");
    QFile list(m_sourceDir + QStringLiteral("/tests/catalog/oracle-fragments.txt"));
    QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        // Blank lines and lines starting with # are not entries.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The name ends at the first space and the rest is the reason: `ABC needs a table` is
        // stored as ABC with `needs a table`. The line is already trimmed, so a position of 0
        // cannot occur and -1 means that there is no reason.
        const qsizetype blank = line.indexOf(u' ');
        QVERIFY2(blank > 0, qPrintable(QStringLiteral("a fragment without its reason: ") + line));
        m_fragments.insert(line.left(blank), line.mid(blank).trimmed());
    }
}

// The texts the session and the routines build from the catalog.
QStringList TestOracleLint::writeSessionVariants()
{
    // Each key becomes a file name, the statement and then the variant after a dot, so that an
    // error in the output tells which form was refused.
    const QMap<QString, QString> variants{
        {QStringLiteral("SESSAO_HABILITA_PAPEL.senha"),
         roleStatementText(Dialect::Oracle, QStringLiteral("7A1B2C3D4E5F6G7H8I9J0KLMNOPQR"))},
        {QStringLiteral("BUSCA_CAMPO.empresa"),
         buscaCampoText(Dialect::Oracle, QStringLiteral("KARVO_FIS.EMPRESA"), QStringLiteral("SIF"),
                        QStringLiteral("CODIGO_EMPRESA"), QString())},
        {QStringLiteral("BUSCA_CAMPO_CONDICAO.linha"),
         buscaCampoText(Dialect::Oracle, QStringLiteral("KARVO_PCP.LINHA_PRODUCAO"), QStringLiteral("DESCRICAO"),
                        QStringLiteral("ID_LINHA_PRODUCAO"), QStringLiteral("ATIVA = 1 AND TIPO_PROCESSO = 'M'"))},
        {QStringLiteral("VALOR_CONFIGURACAO.gerar_estoque"),
         valorConfiguracaoText(Dialect::Oracle, QStringLiteral("GERAR_ESTOQUE_ABATE"))},
    };
    QStringList files;
    for (auto it = variants.cbegin(); it != variants.cend(); ++it) {
        // Declared inside the loop: its destructor closes the file and writes out the buffer
        // before the checker reads it.
        QFile file(m_variants.filePath(it.key() + QStringLiteral(".sql")));
        // QVERIFY returns without a value and cannot be used in a function that returns a list,
        // hence qFatal here and in lint().
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write a statement variant");
        file.write(it.value().toUtf8());
        files.append(file.fileName());
    }
    return files;
}

// Starts the checker once for the whole list, and gives the first error of each refused file. A
// file that is not in the result was accepted, so whatever keeps the checker from doing its work
// must end the test instead of returning an empty map.
QMap<QString, QString> TestOracleLint::lint(const QStringList &files)
{
    QProcess node;
    // Both output channels are read as one, so the fatal messages below also show what the tool
    // wrote as errors.
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(QStringLiteral("node"),
               QStringList{QStringLiteral(KARVO_ORACLE_LINT_DIR "/lint-oracle.mjs"), QStringLiteral("--quiet")}
                   + files);
    // The limit is 850 seconds for all files together. A node program that cannot be started ends
    // here too, because waitForFinished is then false.
    if (!node.waitForFinished(850000))
        qFatal("the Oracle grammar check did not finish");
    const QString output = QString::fromUtf8(node.readAll());
    // 0 means no errors and 1 means errors found; a higher code or a crash means that the check
    // itself did not work.
    if (node.exitStatus() != QProcess::NormalExit || node.exitCode() > 1)
        qFatal("the Oracle grammar check failed to run: %s", qPrintable(output));
    // A line such as `/x/A.sql:3:14: error: text` is split into the path `/x/A.sql` and `3:14:
    // error: text`. The multiline option lets ^ and $ match at each line of the output.
    static const QRegularExpression errorLine(QStringLiteral(R"(^(.+\.sql):(\d+:\d+: error: .*)$)"),
                                              QRegularExpression::MultilineOption);
    QMap<QString, QString> errors;
    auto it = errorLine.globalMatch(output);
    while (it.hasNext()) {
        const auto m = it.next();
        // Later errors in a file are often only a result of the first, so they are dropped.
        if (!errors.contains(m.captured(1)))
            errors.insert(m.captured(1), m.captured(2));
    }
    // Code 1 without one line that matches means that the output could not be read; an empty map
    // would pass for success.
    if (node.exitCode() == 1 && errors.isEmpty())
        qFatal("the Oracle grammar check reported a failure without errors: %s", qPrintable(output));
    return errors;
}

void TestOracleLint::grammarAcceptsEveryStatement()
{
    const QDir stored(m_sourceDir + QStringLiteral("/sql/oracle"));
    QStringList files;
    for (const QString &name : stored.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files.append(stored.filePath(name));
    // An empty or wrong folder would leave nothing to refuse, and the test would pass without
    // checking.
    QVERIFY(files.size() > 5);
    const QStringList variants = writeSessionVariants();
    QStringList assembled;
    const QDir others(test::assembledOracleFolder());
    // These files depend on other tests having run. When there are none the list is empty, and
    // only the stored texts and the session variants are checked.
    for (const QString &name : others.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        assembled.append(others.filePath(name));

    const QMap<QString, QString> errors = lint(files + variants + assembled);
    QStringList failures;
    for (auto it = errors.cbegin(); it != errors.cend(); ++it) {
        const QFileInfo file(it.key());
        // The excuse holds only in the folder of stored texts. An assembled file with an error
        // counts as a failure, even for a statement that is listed as a fragment.
        const bool storedFragment = file.absolutePath() == stored.absolutePath()
                                    && m_fragments.contains(file.completeBaseName());
        if (storedFragment)
            qInfo("%s as stored is not checked (%s)", qPrintable(file.fileName()),
                  qPrintable(m_fragments.value(file.completeBaseName())));
        else
            failures.append(file.filePath() + u':' + it.value());
    }
    for (const QString &fragment : m_fragments.keys()) {
        const bool covered = std::any_of(assembled.cbegin(), assembled.cend(), [&](const QString &path) {
            // The dot keeps BUSCA_CAMPO from being covered by a file of BUSCA_CAMPO_CONDICAO.
            return QFileInfo(path).fileName().startsWith(fragment + u'.');
        });
        // Only a note, not a failure.
        if (!covered)
            qInfo("%s: no assembled form in %s yet", qPrintable(fragment), qPrintable(others.path()));
    }
    qInfo("checked %lld stored statements, %lld session variants, %lld assembled forms", qlonglong(files.size()),
          qlonglong(variants.size()), qlonglong(assembled.size()));
    // All refused files are collected first and shown together, one on each line.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

void TestOracleLint::grammarRefusesABrokenStatement()
{
    // The check must be able to fail: a statement with a typo is refused.
    QFile file(m_variants.filePath(QStringLiteral("broken.sql")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("SELEC LOGOTIPO FROM KARVO_FIS.EMPRESA");
    // Closed before the check, because node is another process and sees only what has left the
    // buffer.
    file.close();
    // Counts refused files, not errors: the map keeps one entry for a file however many errors it
    // has.
    QCOMPARE(lint({file.fileName()}).size(), 1);
}

QTEST_GUILESS_MAIN(TestOracleLint)
#include "tst_OracleLint.moc"
