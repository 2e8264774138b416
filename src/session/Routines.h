#pragma once
// Database routines shared by the module's windows. Each database routine
// runs one statement on a query of its own on the main connection.

#include "session/Dialect.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

namespace karvo {

class Query;

// The current company's logo (KARVO_FIS.EMPRESA.LOGOTIPO, a Windows bitmap).
// A null image on any problem: no company, no row, no logo, another picture
// format, a database error.
QImage LogotipoEmpresa();

// The picture of a logo column: a Windows bitmap, or a null image for any
// other content (another picture format, damaged bytes).
QImage bitmapFromBytes(const QByteArray &bytes);

// The value of `campo` in the first row of `tabela` whose `chave` equals
// `valor` (bound with the type the variant carries), as text; the null
// variant when no row matches. `tabela`, `campo` and `chave` are fixed names
// (SCHEMA.NAME or NAME) and are refused with karvo::Error otherwise;
// `condicao`, when not empty, is added as "AND (condicao)" and must be fixed
// SQL written by the caller, never text a user typed. Database errors reach
// the caller.
QVariant BuscaCampo(const QString &tabela, const QString &campo, const QString &chave, const QString &condicao,
                    const QVariant &valor);

// One configuration item (a column of KARVO.CONFIG_KARVO) with its own
// type; the null variant when the table has no row or the value is null.
QVariant ValorConfiguracao(const QString &item);

// Replaces every occurrence of `marcador` in each SQL line of the query,
// line by line (a marker split over two lines is not found).
void SubstituiMarcadorSQL(Query &query, const QString &marcador, const QString &texto);

// The server's current date and time.
QDateTime DataHoraServidor();

// The text without NUL characters. PostgreSQL text cannot hold them, and the
// driver, which writes bound values into its EXECUTE text, would end the
// statement at the first one; nobody sees them in an edit either, so text
// typed or pasted by a user goes to the database without them.
QString SemCaracteresNulos(const QString &texto);

// Every occurrence of `procura` replaced by `troca`, left to right, without
// searching replaced text again; an empty `procura` changes nothing.
QString SubstituiTexto(const QString &texto, const QString &procura, const QString &troca);

// The statement texts BuscaCampo and ValorConfiguracao run, built from the
// catalog with the names checked and put in place (karvo::Error for a name
// that is not a plain identifier).
QString buscaCampoText(Dialect dialect, const QString &tabela, const QString &campo, const QString &chave,
                       const QString &condicao);
QString valorConfiguracaoText(Dialect dialect, const QString &item);

namespace statements {
inline const QString logotipoEmpresa = QStringLiteral("LOGOTIPO_EMPRESA");
inline const QString buscaCampo = QStringLiteral("BUSCA_CAMPO");
inline const QString buscaCampoCondicao = QStringLiteral("BUSCA_CAMPO_CONDICAO");
inline const QString valorConfiguracao = QStringLiteral("VALOR_CONFIGURACAO");
inline const QString dataHoraServidor = QStringLiteral("DATA_HORA_SERVIDOR");
} // namespace statements

} // namespace karvo
