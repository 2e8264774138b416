// The Oracle texts that the lookup dialogs send for the report filters'
// search statements, for the catalog's Oracle grammar check: each statement
// inside the dialog's outer query as Open builds it, after a search of each
// letter case and operator kind, after a title-click ordering, and with the
// active-row condition; all assembled by the dialogs' own statement code.
#include "catalog/AssembledStatements.h"
#include "lookup/LookupStatement.h"
#include "session/SqlCatalog.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace karvo;
using namespace karvo::lookup;

namespace {

// The name does more than label a test row: it becomes the end of the written file's name, and
// writeAssembledForms looks for "-single" in it to choose the wrapper. Names must therefore be
// unique and usable as file names.
struct Variant {
    QString name;
    QString text;
};

struct Search {
    const char *name;
    LetterCase letterCase;
    const char *operador;
};

// Each name spells its operator in letters ("ge" for ">=", "ne" for "<>") because it ends up in a
// file name.
const Search searches[] = {
    {"upper-contendo", LetterCase::Upper, "Contendo"},
    {"lower-iniciado", LetterCase::Lower, "Iniciado"},
    {"exact-finalizado", LetterCase::Exact, "Finalizado"},
    {"exact-ge", LetterCase::Exact, ">="},
    {"upper-ne", LetterCase::Upper, "<>"},
};

// The same operator goes to both the predicate and the column expression, so the two halves of the
// line belong to one search. The searched value is a fixed "x", as only the form of the statement
// matters here.
QString whereLine(const QString &field, const Search &search)
{
    const Predicate p = predicado(QString::fromLatin1(search.operador), QStringLiteral("x"));
    return QStringLiteral("WHERE ")
           + columnExpression(field, FieldType::Text, search.letterCase, QString::fromLatin1(search.operador),
                              Dialect::Oracle)
           + u' ' + p.condition;
}

QString joined(const QStringList &lines) { return lines.join(u'\n'); }

// The multi-choice dialog's texts for one statement.
void addMultiChoice(QList<Variant> &list, const QString &name, const QString &sql, const QString &field,
                    const QString &activeField)
{
    // This list stays unchanged as the starting point; each search edits its own copy, so no
    // search line carries over into the next variant.
    const QStringList base = wrappedStatement(kMultiChoiceWrapper, sql, Dialect::Oracle);
    list.append({name + QStringLiteral("-multi"), joined(base)});
    for (const Search &search : searches) {
        QStringList lines = base;
        setSearchLine(lines, whereLine(field, search));
        list.append({name + QStringLiteral("-multi-") + QString::fromLatin1(search.name), joined(lines)});
        // A statement without an active field gets only the plain search variants.
        if (!activeField.isEmpty()) {
            for (const char *value : {"1", "0"}) {
                QStringList active = lines;
                // The condition begins with AND, so it needs a WHERE line before it. That is why
                // these variants are built only from lines that already hold a search, never from
                // the bare base.
                active.append(
                    QStringLiteral("AND %1 = %2").arg(quotedIdentifier(activeField), QString::fromLatin1(value)));
                list.append({name + QStringLiteral("-multi-") + QString::fromLatin1(search.name)
                                 + QStringLiteral("-ativo") + QString::fromLatin1(value),
                             joined(active)});
            }
            // With both active and inactive rows wanted, an empty line takes the place of the
            // condition, so the joined text ends with a line break.
            QStringList both = lines;
            both.append(QString());
            list.append({name + QStringLiteral("-multi-") + QString::fromLatin1(search.name) + QStringLiteral("-ambos"),
                         joined(both)});
        }
    }
}

// The single-choice dialog's texts for one statement.
void addSingleChoice(QList<Variant> &list, const QString &name, const QString &sql, const QString &field)
{
    QStringList base = wrappedStatement(kSingleChoiceWrapper, sql, Dialect::Oracle);
    list.append({name + QStringLiteral("-single"), joined(base)});
    QStringList ordered = base;
    // The searches below copy this ordered list, so each of them starts with an ordering already
    // in place.
    ordered.append(orderByLine(field));
    list.append({name + QStringLiteral("-single-orderfield"), joined(ordered)});
    for (const Search &search : searches) {
        QStringList lines = ordered;
        setSearchLine(lines, whereLine(field, search));
        list.append({name + QStringLiteral("-single-") + QString::fromLatin1(search.name), joined(lines)});
        // The ordering is changed on lines that already hold the search, which gives the state
        // after a search followed by a title click.
        setOrderLine(lines, orderByLine(QStringLiteral("Romaneio")));
        list.append({name + QStringLiteral("-single-") + QString::fromLatin1(search.name) + QStringLiteral("-title"),
                     joined(lines)});
    }
}

// Both tests call this, so the texts checked for markers are the texts written out. A multi-choice
// statement with an active field gives 1 + 5 x 4 = 21 variants, one without gives 1 + 5 = 6, and
// the single-choice statement gives 2 + 5 x 2 = 12. In total that is 2 x 21 + 2 x 6 + 12 = 66.
QList<Variant> variants()
{
    const auto oracle = [](const QString &name) { return SqlCatalog::text(name, Dialect::Oracle); };
    QList<Variant> list;
    addMultiChoice(list, QStringLiteral("Q_Familia"), oracle(QStringLiteral("Q_Familia")), QStringLiteral("Descrição"),
                   QStringLiteral("ATIVO"));
    addMultiChoice(list, QStringLiteral("PesquisaHabilitacao"), oracle(QStringLiteral("PesquisaHabilitacao")),
                   QStringLiteral("Descrição"), QStringLiteral("ATIVO"));
    // Packing list 0 stands for every packing list and 15 for a single one. The number is put in
    // before wrapping and also goes into the variant name, which keeps the two sets apart.
    for (const int romaneio : {0, 15}) {
        const QString pedido = oracle(QStringLiteral("PesquisaPedido"))
                                   .replace(QStringLiteral("/*ROMANEIO*/"), QString::number(romaneio));
        addMultiChoice(list, QStringLiteral("PesquisaPedido%1").arg(romaneio), pedido, QStringLiteral("Data Emissão"),
                       QString());
    }
    addSingleChoice(list, QStringLiteral("PesquisaRomaneio"), oracle(QStringLiteral("PesquisaRomaneio")),
                    QStringLiteral("Data"));
    return list;
}

} // namespace

class TestLookupOracleGrammar : public QObject {
    Q_OBJECT
private slots:
    void markersSurviveEveryEdit_data();
    void markersSurviveEveryEdit();
    void writeAssembledForms();
};

void TestLookupOracleGrammar::markersSurviveEveryEdit_data()
{
    QTest::addColumn<QString>("text");
    for (const Variant &variant : variants())
        QTest::newRow(qPrintable(variant.name)) << variant.text;
}

// Each marker once, on a line of its own, WHERE before ORDER BY.
void TestLookupOracleGrammar::markersSurviveEveryEdit()
{
    QFETCH(QString, text);
    const QStringList lines = text.split(u'\n');
    // The count compares whole list entries, so a marker that shares its line with other text,
    // even a trailing blank, counts as missing.
    QCOMPARE(lines.count(kWhereMarker), 1);
    QCOMPARE(lines.count(kOrderMarker), 1);
    QVERIFY(lines.indexOf(kWhereMarker) < lines.indexOf(kOrderMarker));
}

// The texts go to the catalog's Oracle grammar check (tests/catalog), named
// after the wrapper they come from.
void TestLookupOracleGrammar::writeAssembledForms()
{
    for (const Variant &variant : variants()) {
        // The wrapper name leads the file name, and the folder patterns below rely on that prefix
        // to tell the two dialogs apart.
        const QString wrapper = variant.name.contains(QStringLiteral("-single")) ? kSingleChoiceWrapper
                                                                                 : kMultiChoiceWrapper;
        test::writeAssembledOracle(wrapper + u'.' + variant.name, variant.text);
    }
    const QDir folder(test::assembledOracleFolder());
    // Both limits lie below what variants() yields, 12 single-choice and 54 multi-choice texts, so
    // a few variants can go without touching them.
    QVERIFY(folder.entryList({kSingleChoiceWrapper + QStringLiteral(".*.sql")}, QDir::Files).size() > 5);
    QVERIFY(folder.entryList({kMultiChoiceWrapper + QStringLiteral(".*.sql")}, QDir::Files).size() > 20);
}

QTEST_GUILESS_MAIN(TestLookupOracleGrammar)
#include "tst_lookup_oracle_grammar.moc"
