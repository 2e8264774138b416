/*
 * Supplies the filter searches with their statements and hands them to the two module-wide lookup
 * dialogs, which must already exist. Windows take the shared search object from pesquisaPadrao, so
 * a replacement leaves windows already built with the one they hold. Statements come from the SQL
 * catalogue by name, and primeiroCodigo turns the answer of a code search into a number.
 */
#include "reports/r14/R14Pesquisa.h"

#include "lookup/C_PesquisaGlobal7Report.h"
#include "session/Errors.h"
#include "session/Global_Library.h"
#include "session/SqlCatalog.h"

#include <QLocale>

namespace karvo::r14 {

namespace {

std::shared_ptr<R14Pesquisa> &pesquisaAtual()
{
    // Built on first use and returned by reference, which lets setPesquisaPadrao replace the
    // object in place.
    static std::shared_ptr<R14Pesquisa> p = std::make_shared<R14Pesquisa>();
    return p;
}

QString doCatalogo(const QString &nome) { return SqlCatalog::text(nome, Global_Library->dialect()); }

} // namespace

QVariant R14Pesquisa::pesquisaUnica(const QString &sql, int resultField, int defaultField, int defaultOperator,
                                    pgStyle style, const QString &orderField)
{
    if (!F_PesquisaGlobal7)
        throw Error(QStringLiteral("A janela de pesquisa não foi criada."));
    return F_PesquisaGlobal7->Open(sql, resultField, defaultField, defaultOperator, style, orderField);
}

std::optional<QStringList> R14Pesquisa::pesquisaUnicaReport(const QString &sql)
{
    if (!F_PesquisaGlobal7Report)
        throw Error(QStringLiteral("A janela de pesquisa não foi criada."));
    F_PesquisaGlobal7Report->parametrosPesquisa.Sql = sql;
    return F_PesquisaGlobal7Report->Open();
}

std::shared_ptr<R14Pesquisa> pesquisaPadrao() { return pesquisaAtual(); }

void setPesquisaPadrao(std::shared_ptr<R14Pesquisa> pesquisa)
{
    // A null pointer brings back the real dialogs, so pesquisaPadrao never returns null.
    pesquisaAtual() = pesquisa ? std::move(pesquisa) : std::make_shared<R14Pesquisa>();
}

QString sqlPesquisaFamilia() { return doCatalogo(QStringLiteral("Q_Familia")); }
QString sqlPesquisaHabilitacao() { return doCatalogo(QStringLiteral("PesquisaHabilitacao")); }
QString sqlPesquisaRomaneio() { return doCatalogo(QStringLiteral("PesquisaRomaneio")); }

QString sqlPesquisaPedido(qint64 romaneio)
{
    // The placeholder is itself an SQL comment; for packing list 512 it becomes the digits 512.
    QString texto = doCatalogo(QStringLiteral("PesquisaPedido"));
    return texto.replace(QStringLiteral("/*ROMANEIO*/"), QString::number(romaneio));
}

double primeiroCodigo(const QStringList &codigos)
{
    // An empty answer gives an empty text here, which fails the conversion and throws like other
    // non-numbers.
    const QString texto = codigos.value(0);
    bool ok = false;
    const double valor = QLocale().toDouble(texto, &ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um valor numérico válido").arg(texto));
    return valor;
}

} // namespace karvo::r14
