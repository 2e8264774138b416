#pragma once
// How a run of the shipping map and the lookup dialogs turn the stored
// statements into the texts that reach the server: the filter markers and
// their replacement texts, and the wrappers the two lookup dialogs put around
// a caller's statement. Shared by the grammar test and the database tests.

#include <QString>
#include <QStringList>

namespace r14test {

inline const QString markerDataAbate = QStringLiteral("/*FILTRODATAABATE*/");
inline const QString markerDataCarregamento = QStringLiteral("/*FILTRODATACARREGAMENTO*/");
inline const QString markerRomaneio = QStringLiteral("/*FILTRARROMANEIO*/");

// The order search statement carries the packing-list number in two places.
inline const QString markerNumeroRomaneio = QStringLiteral("/*ROMANEIO*/");

// Which filters of the window are switched on.
struct Filters {
    bool dataAbate = false;
    bool dataCarregamento = false;
    bool romaneio = false;
};

// The replacement text of each marker. The legend's slaughter-date text ends
// with one blank more than the report's.
inline QString dataAbateText(bool legend)
{
    const QString text = QStringLiteral("AND R.DATA_ABATE BETWEEN :DATA_ABATE_INICIAL AND :DATA_ABATE_FINAL");
    return legend ? text + u' ' : text;
}
inline QString dataCarregamentoText()
{
    return QStringLiteral("AND IPL.DATA_MOVIMENTACAO BETWEEN :DATA_CARREGA_INI AND :DATA_CARREGA_FIM");
}
inline QString romaneioText() { return QStringLiteral("AND  P.SEQUENCIAL_ROMANEIO   = :SEQUENCIAL_ROMANEIO"); }

// The statement with the markers of the switched-on filters replaced, line
// by line as the run does; markers of filters that are off stay comments.
inline QString assemble(const QString &statement, bool legend, const Filters &filters)
{
    QStringList lines = statement.split(u'\n');
    for (QString &line : lines) {
        if (filters.dataAbate)
            line.replace(markerDataAbate, dataAbateText(legend));
        if (filters.dataCarregamento)
            line.replace(markerDataCarregamento, dataCarregamentoText());
        if (filters.romaneio)
            line.replace(markerRomaneio, romaneioText());
    }
    return lines.join(u'\n');
}

// The order search statement for packing list n (0: every packing list).
inline QString pedidoSearch(const QString &statement, qint64 numeroRomaneio)
{
    QString text = statement;
    return text.replace(markerNumeroRomaneio, QString::number(numeroRomaneio));
}

// The single-choice dialog's statement: the caller's text inside an outer
// query, the two marker lines, an optional search line and ordering line.
inline QString singleChoiceWrap(const QString &statement, const QString &whereLine = {}, const QString &orderLine = {})
{
    QStringList lines{QStringLiteral("SELECT * FROM ("), statement, QStringLiteral(")"),
                      QStringLiteral("/* Clausula WHERE */")};
    if (!whereLine.isEmpty())
        lines << whereLine;
    lines << QStringLiteral("/* Clausula ORDER BY */");
    if (!orderLine.isEmpty())
        lines << orderLine;
    return lines.join(u'\n');
}

// The multi-choice dialog's statement: the caller's text as derived table T,
// the marker lines, an optional search line and the active-row condition.
inline QString multiChoiceWrap(const QString &statement, const QString &whereLine = {}, const QString &activeLine = {})
{
    QStringList lines{QStringLiteral("SELECT T.*  FROM ("), statement, QStringLiteral(") T "),
                      QStringLiteral("/* Clausula WHERE */")};
    if (!whereLine.isEmpty())
        lines << whereLine;
    lines << QStringLiteral("/* Clausula ORDER BY */");
    if (!activeLine.isEmpty())
        lines << activeLine;
    return lines.join(u'\n');
}

} // namespace r14test
