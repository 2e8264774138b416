#include "session/Routines.h"

#include "session/Errors.h"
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
void putNames(Query &query, const QMap<QString, QString> &names)
{
    QStringList words = names.keys();
    const QRegularExpression word(QStringLiteral("\\b(%1)\\b").arg(words.join(u'|')));
    for (QString &line : query.sql()) {
        QString result;
        qsizetype last = 0;
        auto it = word.globalMatch(line);
        while (it.hasNext()) {
            const auto match = it.next();
            result += QStringView(line).mid(last, match.capturedStart() - last);
            result += names.value(match.captured(1));
            last = match.capturedEnd();
        }
        result += QStringView(line).mid(last);
        line = result;
    }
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
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

QImage LogotipoEmpresa()
{
    try {
        Query query = Query::fromCatalog(statements::logotipoEmpresa);
        const RowSet rows = query.open();
        if (rows.isEmpty() || rows.isNull(0, 0))
            return {};
        return bitmapFromBytes(rows.value(0, 0).toByteArray());
    } catch (...) {
        return {};
    }
}

QVariant BuscaCampo(const QString &tabela, const QString &campo, const QString &chave, const QString &condicao,
                    const QVariant &valor)
{
    requireIdentifier(tabela, "tabela");
    requireIdentifier(campo, "campo");
    requireIdentifier(chave, "campo chave");
    Query query = Query::fromCatalog(condicao.isEmpty() ? statements::buscaCampo : statements::buscaCampoCondicao);
    putNames(query, {{QStringLiteral("NOME_TABELA"), tabela},
                     {QStringLiteral("NOME_CAMPO"), campo},
                     {QStringLiteral("NOME_CHAVE"), chave}});
    if (!condicao.isEmpty())
        SubstituiMarcadorSQL(query, QStringLiteral("/*CONDICAO*/"), condicao);
    query.setValue(QStringLiteral("1"), valor);
    const RowSet rows = query.open();
    if (rows.isEmpty())
        return {};
    return QVariant(rows.text(0, 0));
}

QVariant ValorConfiguracao(const QString &item)
{
    requireIdentifier(item, "item de configuração");
    Query query = Query::fromCatalog(statements::valorConfiguracao);
    putNames(query, {{QStringLiteral("NOME_ITEM"), item}});
    const RowSet rows = query.open();
    if (rows.isEmpty())
        return {};
    return rows.value(0, 0);
}

void SubstituiMarcadorSQL(Query &query, const QString &marcador, const QString &texto)
{
    QStringList &lines = query.sql();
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
    return rows.toDateTime(0, rows.fieldIndex(QStringLiteral("Data")));
}

QString SubstituiTexto(const QString &texto, const QString &procura, const QString &troca)
{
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
        from = p + procura.size();
    }
    result += QStringView(texto).mid(from);
    return result;
}

} // namespace karvo
