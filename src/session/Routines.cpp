/*
 * Runs the module's small shared lookups through Query. Table and column names cannot travel as
 * bind values, so buscaCampoText() and valorConfiguracaoText() check them as plain identifiers and
 * put them into a catalog template, while the searched value is bound. Those two take the dialect
 * as an argument and need no connection. The rest is text and picture handling, such as the marker
 * replacement done on a query's lines before it runs.
 */
#include "session/Routines.h"

#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/Query.h"
#include "session/SqlCatalog.h"
#include "session/SqlText.h"

#include <QBuffer>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>

namespace karvo {

namespace {

void requireIdentifier(const QString &name, const char *what)
{
    if (!sqltext::isPlainIdentifier(name))
        throw Error(QStringLiteral("Nome de %1 inválido: \"%2\" (use NOME ou ESQUEMA.NOME).")
                        .arg(QString::fromLatin1(what), name));
}

// Puts fixed names in place of the catalog template's name words in one
// pass, so a name that happens to equal another word is not replaced again.
QString putNames(const QString &text, const QMap<QString, QString> &names)
{
    // The word boundaries keep a longer word that merely contains NOME_CAMPO untouched. The keys
    // enter the pattern unescaped, so they must be plain words.
    const QRegularExpression word(QStringLiteral("\\b(%1)\\b").arg(names.keys().join(u'|')));
    QString result;
    qsizetype last = 0;
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += names.value(match.captured(1));
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

} // namespace

// A Windows bitmap and nothing else: the bytes must start with "BM" and
// decode as BMP without guessing another format.
QImage bitmapFromBytes(const QByteArray &bytes)
{
    if (!bytes.startsWith("BM"))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "bmp");
    // With both switches off only the BMP handler is tried, and damaged bytes give a null image.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

// No row, no logo or a picture that is not a bitmap: the company has no
// logo to print. A failing statement (a lost connection) is not that, and
// reaches the caller.
QImage LogotipoEmpresa()
{
    Query query = Query::fromCatalog(statements::logotipoEmpresa);
    const RowSet rows = query.open();
    if (rows.isEmpty() || rows.isNull(0, 0))
        return {};
    return bitmapFromBytes(rows.value(0, 0).toByteArray());
}

QString buscaCampoText(Dialect dialect, const QString &tabela, const QString &campo, const QString &chave,
                       const QString &condicao)
{
    requireIdentifier(tabela, "tabela");
    requireIdentifier(campo, "campo");
    requireIdentifier(chave, "campo chave");
    const QString &name = condicao.isEmpty() ? statements::buscaCampo : statements::buscaCampoCondicao;
    return putNames(SqlCatalog::text(name, dialect), {{QStringLiteral("NOME_TABELA"), tabela},
                                                      {QStringLiteral("NOME_CAMPO"), campo},
                                                      {QStringLiteral("NOME_CHAVE"), chave},
                                                      {QStringLiteral("NOME_CONDICAO"), condicao}});
}

QString valorConfiguracaoText(Dialect dialect, const QString &item)
{
    requireIdentifier(item, "item de configuração");
    return putNames(SqlCatalog::text(statements::valorConfiguracao, dialect), {{QStringLiteral("NOME_ITEM"), item}});
}

QVariant BuscaCampo(const QString &tabela, const QString &campo, const QString &chave, const QString &condicao,
                    const QVariant &valor)
{
    // Without a session the PostgreSQL text stands in, so that a bad name is still reported first;
    // the Query made next then throws for the missing session.
    const QString text = buscaCampoText(Global_Library ? Global_Library->dialect() : Dialect::Postgres, tabela, campo,
                                        chave, condicao);
    Query query;
    query.setSql(text);
    // A null text is passed on unchanged: rebuilt through toString() it would be an empty text, no
    // longer a null.
    const bool texto = valor.typeId() == QMetaType::QString && !valor.isNull();
    query.setValue(QStringLiteral("1"), texto ? QVariant(SemCaracteresNulos(valor.toString())) : valor);
    const RowSet rows = query.open();
    if (rows.isEmpty())
        return {};
    // A found row with a null cell gives an empty text here, while no row gives the invalid
    // variant above.
    return QVariant(rows.text(0, 0));
}

QVariant ValorConfiguracao(const QString &item)
{
    const QString text = valorConfiguracaoText(Global_Library ? Global_Library->dialect() : Dialect::Postgres, item);
    Query query;
    query.setSql(text);
    const RowSet rows = query.open();
    if (rows.isEmpty())
        return {};
    return rows.value(0, 0);
}

void SubstituiMarcadorSQL(Query &query, const QString &marcador, const QString &texto)
{
    QStringList &lines = query.sql();
    // Lines are changed in place and not split again, so a replacement holding a line break stays
    // in its entry and later line indexes do not move.
    const qsizetype count = lines.size();
    for (qsizetype i = 0; i < count; ++i)
        lines[i] = SubstituiTexto(lines.at(i), marcador, texto);
}

QDateTime DataHoraServidor()
{
    Query query = Query::fromCatalog(statements::dataHoraServidor);
    const RowSet rows = query.open();
    if (rows.isEmpty())
        throw DatabaseError(QStringLiteral("O servidor não informou a data e hora."));
    // A missing Data column throws in fieldIndex(); a null in it gives an invalid date-time.
    return rows.toDateTime(0, rows.fieldIndex(QStringLiteral("Data")));
}

QString SemCaracteresNulos(const QString &texto)
{
    if (!texto.contains(QChar(0)))
        return texto;
    return QString(texto).remove(QChar(0));
}

QString SubstituiTexto(const QString &texto, const QString &procura, const QString &troca)
{
    // An empty text is found at each position without moving from forward, so the loop below would
    // not end.
    if (procura.isEmpty())
        return texto;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = texto.indexOf(procura, from, Qt::CaseSensitive);
        if (p < 0)
            break;
        result += QStringView(texto).mid(from, p - from);
        result += troca;
        // Continues after the match in the source, so matches do not overlap: "aaa" with "aa"
        // replaced by "b" gives "ba".
        from = p + procura.size();
    }
    result += QStringView(texto).mid(from);
    return result;
}

} // namespace karvo
