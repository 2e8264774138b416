// The Oracle texts of the shipping map's statements pass the Oracle grammar
// check in every form a run or a lookup dialog sends them: the report and
// legend queries with each combination of filter markers replaced, the
// window's list queries as stored, and the search statements inside the
// dialogs' wrappers with a search line, an ordering line and the active-row
// condition.

#include "R14Assembly.h"

#include "catalog/AssembledStatements.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace r14test;

// The grammar checker runs once, in initTestCase, over the files written from variants(). The
// verdicts land in m_errors under the variant's name, and the later slots just look them up there.
// A new statement form therefore needs an entry in variants() and nothing else.
class TestR14OracleGrammar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void variantParses_data();
    void variantParses();
    void unreplacedPedidoPlaceholderIsRefused();

private:
    struct Variant {
        QString name;
        QString text;
    };
    static QString stored(const QString &name);
    static QList<Variant> variants();

    QString m_folder;
    // A missing key is a third state: the checker gave no verdict for that file. variantParses
    // tests for it before reading the value.
    QHash<QString, QString> m_errors; // file name -> first error ("" when it parses)
};

QString TestR14OracleGrammar::stored(const QString &name)
{
    QFile file(QString::fromLocal8Bit(qgetenv("KARVO_SOURCE_DIR")) + QStringLiteral("/sql/oracle/") + name
               + QStringLiteral(".sql"));
    // The function returns a value and also runs inside data functions, so a QVERIFY, which
    // returns without a value, does not fit here; an unreadable statement ends the whole program.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the Oracle statement %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

QList<TestR14OracleGrammar::Variant> TestR14OracleGrammar::variants()
{
    QList<Variant> list;
    for (const QString &name :
         {QStringLiteral("Q_Relatorio"), QStringLiteral("Q_RelatorioV8"), QStringLiteral("Q_Legenda")}) {
        const bool legend = name == QStringLiteral("Q_Legenda");
        // Each of the three bits drives one member of Filters, so masks 0 to 7 give all eight
        // combinations. Mask 5, binary 101, sets the first and the third. With three statements
        // the two loops add 24 variants.
        for (int mask = 0; mask < 8; ++mask) {
            const Filters filters{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0};
            list.append({QStringLiteral("%1.abate%2-carregamento%3-romaneio%4")
                             .arg(name)
                             .arg(int(filters.dataAbate))
                             .arg(int(filters.dataCarregamento))
                             .arg(int(filters.romaneio)),
                         assemble(stored(name), legend, filters)});
        }
    }
    for (const QString &name :
         {QStringLiteral("Q_LinhaProducao"), QStringLiteral("Q_DataEmissao"), QStringLiteral("Q_Familia")})
        list.append({name + QStringLiteral(".stored"), stored(name)});

    // Multi-choice dialog: family, export qualification and order searches.
    const QString contendo = QStringLiteral("WHERE UPPER(\"Descrição\") LIKE :PALAVRA");
    const QString ativos = QStringLiteral("AND ATIVO = 1");
    // Both lists go through the same four forms: bare, with a search on the description, with that
    // search plus the active-row condition, and with a comparison on the code column.
    for (const QString &name : {QStringLiteral("Q_Familia"), QStringLiteral("PesquisaHabilitacao")}) {
        list.append({name + QStringLiteral(".multi"), multiChoiceWrap(stored(name))});
        list.append({name + QStringLiteral(".multi-search"), multiChoiceWrap(stored(name), contendo)});
        list.append({name + QStringLiteral(".multi-search-active"), multiChoiceWrap(stored(name), contendo, ativos)});
        list.append({name + QStringLiteral(".multi-identico"),
                     multiChoiceWrap(stored(name), QStringLiteral("WHERE \"Código\" >= :PALAVRA"))});
    }
    // The number is written into the text before wrapping. 0 stands for no chosen packing list, 15
    // for a chosen one, so both outcomes of the replacement are parsed.
    for (qint64 romaneio : {0, 15}) {
        const QString pedido = pedidoSearch(stored(QStringLiteral("PesquisaPedido")), romaneio);
        const QString base = QStringLiteral("PesquisaPedido.%1").arg(romaneio);
        list.append({base + QStringLiteral("-multi"), multiChoiceWrap(pedido)});
        list.append({base + QStringLiteral("-multi-search"),
                     multiChoiceWrap(pedido, QStringLiteral("WHERE UPPER(\"Data Emissão\") LIKE :PALAVRA"))});
    }

    // Single-choice dialog: packing-list search, with a search and after a
    // click on a column title.
    const QString romaneio = stored(QStringLiteral("PesquisaRomaneio"));
    const QString porData = QStringLiteral("WHERE UPPER(\"Data\") LIKE :PALAVRA");
    const QString ordem = QStringLiteral("ORDER BY \"Data\"");
    list.append({QStringLiteral("PesquisaRomaneio.single"), singleChoiceWrap(romaneio)});
    list.append({QStringLiteral("PesquisaRomaneio.single-search"), singleChoiceWrap(romaneio, porData)});
    list.append({QStringLiteral("PesquisaRomaneio.single-order"), singleChoiceWrap(romaneio, {}, ordem)});
    list.append({QStringLiteral("PesquisaRomaneio.single-search-order"),
                 singleChoiceWrap(romaneio, QStringLiteral("WHERE LOWER(\"Romaneio\") <> :PALAVRA"), ordem)});

    // The order search as stored, before the packing-list number is written in.
    list.append({QStringLiteral("PesquisaPedido.unreplaced"), stored(QStringLiteral("PesquisaPedido"))});
    // The name PesquisaPedido.unreplaced is compared literally in initTestCase, variantParses_data
    // and unreplacedPedidoPlaceholderIsRefused; rename it in all of them together.
    return list;
}

void TestR14OracleGrammar::initTestCase()
{
    const QString lintDir = QStringLiteral(KARVO_R14_ORACLE_LINT_DIR);
    // Checked first so that a missing package is reported with the remedy instead of as a failed
    // node run.
    QVERIFY2(QFile::exists(lintDir + QStringLiteral("/node_modules/antlr4ts-sql")),
             "the Oracle grammar check is not installed; run this test through ctest (fixture oracle_lint)");

    m_folder = QString::fromLocal8Bit(qgetenv("KARVO_BINARY_DIR")) + QStringLiteral("/tests/queries/oracle-variants");
    // Files of an earlier run go first, so a variant that was renamed or dropped leaves no stale
    // text behind.
    QDir(m_folder).removeRecursively();
    QVERIFY(QDir().mkpath(m_folder));

    QStringList arguments{lintDir + QStringLiteral("/lint-oracle.mjs")};
    for (const Variant &variant : variants()) {
        const QString path = m_folder + u'/' + variant.name + QStringLiteral(".sql");
        // The QFile is local to the loop body: its destructor flushes and closes the file before
        // node is started below.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(variant.text.toUtf8());
        arguments << path;
        if (variant.name != QStringLiteral("PesquisaPedido.unreplaced"))
            karvo::test::writeAssembledOracle(variant.name, variant.text);
    }

    QProcess lint;
    lint.start(QStringLiteral("node"), arguments);
    // The limit is in milliseconds, a little over 14 minutes for all files in one process.
    // waitForFinished also returns false when node could not be started, so that case ends here
    // too.
    QVERIFY2(lint.waitForFinished(850000), "the Oracle grammar check did not finish");
    QVERIFY2(lint.exitStatus() == QProcess::NormalExit, "the Oracle grammar check crashed");
    // Exit code 1 is accepted because the unreplaced order search is among the files and is
    // expected to be refused. Which file failed is decided from the output lines, not from the
    // code.
    QVERIFY2(lint.exitCode() == 0 || lint.exitCode() == 1, lint.readAllStandardError().constData());

    // "FILE: ok (...)" or "FILE:LINE:COL: error: MESSAGE", one line per file.
    const QString output = QString::fromUtf8(lint.readAllStandardOutput() + lint.readAllStandardError());
    static const QRegularExpression okLine(QStringLiteral("^(.*\\.sql): ok\\b"));
    // The first group is the path, the second the rest from the position on:
    // "/x/Q_Familia.multi.sql:12:5: error: text" gives "12:5: error: text". Lines that match
    // neither pattern are skipped.
    static const QRegularExpression errorLine(QStringLiteral("^(.*\\.sql):(\\d+:\\d+: error: .*)$"));
    for (const QString &line : output.split(u'\n')) {
        if (const auto ok = okLine.match(line); ok.hasMatch())
            m_errors.insert(QFileInfo(ok.captured(1)).completeBaseName(), QString());
        else if (const auto error = errorLine.match(line); error.hasMatch())
            m_errors.insert(QFileInfo(error.captured(1)).completeBaseName(), error.captured(2));
    }
}

void TestR14OracleGrammar::variantParses_data()
{
    QTest::addColumn<QString>("name");
    // variants() is built a second time here, so its names must come out the same as in
    // initTestCase for the lookups to succeed.
    for (const Variant &variant : variants())
        if (variant.name != QStringLiteral("PesquisaPedido.unreplaced"))
            QTest::newRow(qPrintable(variant.name)) << variant.name;
}

void TestR14OracleGrammar::variantParses()
{
    QFETCH(QString, name);
    QVERIFY2(m_errors.contains(name), qPrintable(QStringLiteral("no verdict of the grammar check for ") + name));
    // The message joins folder, name and the stored "LINE:COL: error: ..." into a full position in
    // the written file, which can be opened there.
    QVERIFY2(m_errors.value(name).isEmpty(),
             qPrintable(QStringLiteral("%1/%2.sql:%3").arg(m_folder, name, m_errors.value(name))));
}

// The order search must not reach the server with its placeholders in it:
// the stored text is refused until the packing-list number is written in.
void TestR14OracleGrammar::unreplacedPedidoPlaceholderIsRefused()
{
    const QString name = QStringLiteral("PesquisaPedido.unreplaced");
    QVERIFY(m_errors.contains(name));
    // This is also the proof that the checker can refuse a text at all; if it accepted everything,
    // variantParses alone would not show it.
    QVERIFY2(!m_errors.value(name).isEmpty(), "the order search parsed with its placeholders in place");
}

QTEST_GUILESS_MAIN(TestR14OracleGrammar)
#include "tst_r14_oracle_grammar.moc"
