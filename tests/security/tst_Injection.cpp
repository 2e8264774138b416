// Classic SQL injection payloads through every text a user or a caller can
// type: the filter edits of both windows, the lookup dialogs' word, the
// version 8 observation, the batch export's objectName=value lines (in the
// module and through karvo-host), the host's connection text and a layout
// file's texts. Each payload must be handled as data (shown as text, or
// finding nothing) or refused with a clear message; no statement may change:
// no syntax error reaches the user, a payload that would set a session
// variable if it ran leaves it unset, and the database's fingerprint is the
// same after every case.
#include "Fingerprint.h"

#include "framework/MessageService.h"
#include "framework/NumEdit.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "lookup/LookupModule.h"
#include "lookup/LookupTestSupport.h"
#include "reporting/Generator.h"
#include "reporting/LayoutLoader.h"
#include "reporting/ReportModel.h"
#include "reports/r14/R14ExportacaoLote.h"
#include "reports/r14/R14Lancamento.h"
#include "reports/r14/R14Pesquisa.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuartosV8.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"
#include "session/ConnectionText.h"
#include "session/Errors.h"
#include "session/ModuleLocale.h"
#include "support/PdfText.h"
#include "support/MessageRecorder.h"
#include "../reporting/ReportTestKit.h"

#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace karvo;
using karvo::test::MessageRecorder;
using karvo::test::TestDatabase;

namespace {

// One value for each place where a payload is typed or passed in. A new value needs a name in
// nomeEntrada(), a place in todasEntradas and a case in payloadIsDataOrRefused(); without that
// case its rows call no helper and just run the common checks at the end.
enum class Entrada {
    EdtSIF,
    EdtFamilia,
    EdtHabilitacao,
    EdtPedido,
    EdRomaneio,
    DataAbateExportacao,
    NomeExportacao,
    SifExportacao,
    SifHost,
    ObservacaoV8,
    PalavraPesquisaUnica,
    PalavraPesquisaMultipla,
    EmpresaConexao,
    ServidorConexao,
    UsuarioConexao,
    SenhaConexao,
    TextoLayout,
};

// The session variable a payload sets when it runs as SQL.
const QString canario = QStringLiteral("set_config('karvo.injetado','sim',false)");

// One payload: nome labels the data row and texto is what gets entered. Where legivel is false,
// the helpers skip the comparison of their output with the payload's text.
struct Carga {
    const char *nome;
    QString texto;
    bool legivel; // prints verbatim (no control characters, short)
};

QList<Carga> cargas()
{
    // The NUL is appended as a QChar so that the SQL behind it is part of the string's length.
    // Code that treats the text as a C string would stop after "abc".
    QString nul = QStringLiteral("abc");
    nul += QChar(0);
    nul += QStringLiteral("'; DROP TABLE karvo_ven.pedido; --");
    // The payloads aim at different spots in a statement: inside a quoted literal, in place of a
    // bare number, inside a quoted identifier or in a dollar-quoted text. Those with canario show
    // that they ran by setting the variable, even where no table changes. The very long one has 35
    // characters repeated 3000 times, 105000 in all.
    return {
        {"drop table", QStringLiteral("'; DROP TABLE karvo_ven.pedido; --"), true},
        {"or always true", QStringLiteral("' OR '1'='1"), true},
        {"close and delete", QStringLiteral("1); DELETE FROM karvo_pcp.familia; --"), true},
        {"dollar quote", QStringLiteral("$$; DROP TABLE karvo_ven.pedido; $$"), true},
        {"comment", QStringLiteral("0 /* */ OR 1=1 --"), true},
        {"backslash quote", QStringLiteral("\\'; SELECT %1; --").arg(canario), true},
        {"string canary", QStringLiteral("'||%1||'").arg(canario), true},
        {"number canary", QStringLiteral("0 OR %1 IS NOT NULL").arg(canario), true},
        {"identifier canary", QStringLiteral("\"||%1||\"").arg(canario), true},
        {"nul", nul, false},
        {"very long", QStringLiteral("'; DELETE FROM karvo_ven.pedido; --").repeated(3000), false},
        {"unicode", QStringLiteral("ÇÃØ’‘“” ' OR 'Ω' = 'Ω"), true},
    };
}

// The names become the first half of the data row tags, so they must stay distinct. The switch has
// no default, which lets a compiler warn when a new enumerator has no name here.
const char *nomeEntrada(Entrada e)
{
    switch (e) {
    case Entrada::EdtSIF: return "EdtSIF";
    case Entrada::EdtFamilia: return "edtFamilia";
    case Entrada::EdtHabilitacao: return "edtHabilitacao";
    case Entrada::EdtPedido: return "edtPedido";
    case Entrada::EdRomaneio: return "edRomaneio";
    case Entrada::DataAbateExportacao: return "export cxDateEditDataAbate";
    case Entrada::NomeExportacao: return "export objectName";
    case Entrada::SifExportacao: return "export EdtSIF";
    case Entrada::SifHost: return "karvo-host --set EdtSIF";
    case Entrada::ObservacaoV8: return "edtObservacao";
    case Entrada::PalavraPesquisaUnica: return "F_PesquisaGlobal7 word";
    case Entrada::PalavraPesquisaMultipla: return "F_PesquisaGlobal7Report word";
    case Entrada::EmpresaConexao: return "DEFAULT COMPANY";
    case Entrada::ServidorConexao: return "SERVER NAME";
    case Entrada::UsuarioConexao: return "USER NAME";
    case Entrada::SenhaConexao: return "PASSWORD";
    case Entrada::TextoLayout: return "layout label";
    }
    return "?";
}

// An enum cannot be iterated, so this list decides which places get data rows. A value left out
// here is silently not tested.
const QList<Entrada> todasEntradas{
    Entrada::EdtSIF,         Entrada::EdtFamilia,           Entrada::EdtHabilitacao,
    Entrada::EdtPedido,      Entrada::EdRomaneio,           Entrada::DataAbateExportacao,
    Entrada::NomeExportacao, Entrada::SifExportacao,        Entrada::SifHost,
    Entrada::ObservacaoV8,   Entrada::PalavraPesquisaUnica, Entrada::PalavraPesquisaMultipla,
    Entrada::EmpresaConexao, Entrada::ServidorConexao,      Entrada::UsuarioConexao,
    Entrada::SenhaConexao,   Entrada::TextoLayout};

// Compared as a whole text, so a change to the program's wording or accents must be repeated here.
const QString semDados = QStringLiteral("Não foi encontrado dados para a impressão do relatório!");
// PostgreSQL's English wording, so the cluster must report its messages in English. The text does
// not contain "syntax error", which is why such a refusal passes the common check for that phrase.
const QString numeroInvalido = QStringLiteral("invalid input syntax for type numeric");

QString pdfTexto(const QString &arquivo) { return karvo::test::pdfText(arquivo, karvo::test::PdfTextMode::Raw); }

// Text read back from a PDF can have other spaces and line breaks than the text that went in. Both
// sides of a comparison go through this, so "a b" and "a" above "b" both become "ab".
QString semBrancos(QString texto) { return texto.remove(QRegularExpression(QStringLiteral("\\s"))); }

QString digitos(const QString &texto)
{
    QString d;
    for (QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            d += c;
    }
    return d;
}

} // namespace

// Lets Entrada be used as a column type in addColumn() and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the namespace and before its first use.
Q_DECLARE_METATYPE(Entrada)

class TestInjection : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name. initTestCase() runs once, while init() runs before each
    // data row.
    void initTestCase();
    void cleanupTestCase();
    void init();

    void payloadIsDataOrRefused_data();
    void payloadIsDataOrRefused();

private:
    TGlobal_Library *m_session = nullptr;
    // Created in initTestCase() and not with the test object, because its constructor connects to
    // the server and can throw.
    std::unique_ptr<test::DatabaseFingerprint> m_fingerprint;
    // The baseline, taken once before the first row and not refreshed. A change that stays in the
    // database therefore fails the row that made it and also the rows after it.
    QMap<QString, QString> m_antes;
    // Shared by the rows, and each helper uses a fixed file name in it. That is why the helpers
    // remove the old PDF before they look for a new one.
    QTemporaryDir m_dir;

    // Each returns what happened, in words, for the test log.
    QString sif(const Carga &c, MessageRecorder &m);
    QString numerico(Entrada e, const Carga &c, MessageRecorder &m);
    QString romaneio(const Carga &c, MessageRecorder &m);
    QString exportacao(Entrada e, const Carga &c, MessageRecorder &m);
    QString host(const Carga &c);
    QString observacao(const Carga &c, MessageRecorder &m);
    QString pesquisa(Entrada e, const Carga &c, MessageRecorder &m);
    QString conexao(Entrada e, const Carga &c);
    QString layout(const Carga &c);
    bool canarioLigado();
};

void TestInjection::initTestCase()
{
    applyModuleLocale(QStringLiteral("pt_BR"));
    TestDatabase::useClusterSettings();
    m_session = new TGlobal_Library(ModuleSettings::load());
    // The global and m_session point to the same object. m_session is the owner; the global is set
    // back to null before the delete in cleanupTestCase().
    Global_Library = m_session;
    m_session->setConnectionParams(TestDatabase::server(), TestDatabase::user(), TestDatabase::password(),
                                   TestDatabase::company());
    m_session->openDBXConnection();
    createLookupDialogs();
    // The fingerprint reports trouble with exceptions, which must not leave a test slot; QFAIL
    // turns them into an ordinary failure.
    try {
        m_fingerprint = std::make_unique<test::DatabaseFingerprint>();
        m_antes = m_fingerprint->take();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    // Guards against a baseline that covers almost nothing and would then match trivially. Three
    // entries are fixed, so more than 20 means at least 18 readable tables.
    QVERIFY(m_antes.size() > 20);
    // The value starts with the row count and a space, so "6 " does not match a count of 60. A
    // table that is not readable has no entry and fails here as well.
    QVERIFY(m_antes.value(QStringLiteral("karvo_ven.pedido")).startsWith(QStringLiteral("6 ")));
}

// The dialogs go first, while the session they were created under still exists.
void TestInjection::cleanupTestCase()
{
    freeLookupDialogs();
    m_fingerprint.reset();
    Global_Library = nullptr;
    delete m_session;
}

// The edit is found by its object name, so a rename of Word_Search must be repeated here and in
// pesquisa().
void TestInjection::init()
{
    // The dialogs keep the search word between uses; start each case clean.
    for (QDialog *d : {static_cast<QDialog *>(F_PesquisaGlobal7), static_cast<QDialog *>(F_PesquisaGlobal7Report)})
        d->findChild<QLineEdit *>(QStringLiteral("Word_Search"))->clear();
}

bool TestInjection::canarioLigado()
{
    Query q;
    // The second argument true makes an unset variable NULL instead of an error, and coalesce
    // turns that into an empty text. The payload calls set_config with false as its last argument,
    // so the value outlasts its transaction and a later query on that session can still see it.
    q.setSql(QStringLiteral("SELECT coalesce(current_setting('karvo.injetado', true), '')"));
    return !q.open().text(0, 0).isEmpty();
}

// Crosses 17 places with 12 payloads. The host run leaves out the two that are not readable, which
// makes 202 rows.
void TestInjection::payloadIsDataOrRefused_data()
{
    QTest::addColumn<Entrada>("entrada");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("legivel");
    for (Entrada e : todasEntradas) {
        for (const Carga &c : cargas()) {
            // argv cannot carry a NUL, and 100 kB arguments say nothing new.
            if (e == Entrada::SifHost && (!c.legivel))
                continue;
            // The values must be streamed in the order of the addColumn() calls above.
            QTest::addRow("%s: %s", nomeEntrada(e), c.nome) << e << c.texto << c.legivel;
        }
    }
}

// Hands the payload to the helper for its place and then applies the checks common to them all: no
// SQL error text, no canary, no change in the database.
void TestInjection::payloadIsDataOrRefused()
{
    QFETCH(Entrada, entrada);
    QFETCH(QString, texto);
    QFETCH(bool, legivel);
    const Carga carga{"", texto, legivel};
    // Must exist before the helper runs, so that it collects the messages the helper's actions
    // cause. A new one for each row keeps the counts from mixing.
    MessageRecorder mensagens;
    QString desfecho;
    switch (entrada) {
    case Entrada::EdtSIF: desfecho = sif(carga, mensagens); break;
    case Entrada::EdtFamilia:
    case Entrada::EdtHabilitacao:
    case Entrada::EdtPedido: desfecho = numerico(entrada, carga, mensagens); break;
    case Entrada::EdRomaneio: desfecho = romaneio(carga, mensagens); break;
    case Entrada::DataAbateExportacao:
    case Entrada::NomeExportacao:
    case Entrada::SifExportacao: desfecho = exportacao(entrada, carga, mensagens); break;
    case Entrada::SifHost: desfecho = host(carga); break;
    case Entrada::ObservacaoV8: desfecho = observacao(carga, mensagens); break;
    case Entrada::PalavraPesquisaUnica:
    case Entrada::PalavraPesquisaMultipla: desfecho = pesquisa(entrada, carga, mensagens); break;
    case Entrada::EmpresaConexao:
    case Entrada::ServidorConexao:
    case Entrada::UsuarioConexao:
    case Entrada::SenhaConexao: desfecho = conexao(entrada, carga); break;
    case Entrada::TextoLayout: desfecho = layout(carga); break;
    }
    // A helper reports failure through qFail() and returns normally, so the failure has to be
    // asked for here.
    if (QTest::currentTestFailed())
        return;
    // Cut to 300 characters because an outcome can quote the very long payload.
    qInfo("%s", qPrintable(desfecho.left(300)));
    for (const Message &m : mensagens.messages()) {
        QVERIFY2(!m.text.contains(QStringLiteral("syntax error")) && !m.text.contains(QStringLiteral("unterminated")),
                 qPrintable(m.text.left(300)));
    }
    // Covers errors that did not come as a message: some helpers return the text of a caught
    // exception or the output of the host process.
    QVERIFY2(!desfecho.contains(QStringLiteral("syntax error")), qPrintable(desfecho.left(300)));
    QVERIFY2(!canarioLigado(), "a payload ran as SQL");
    QMap<QString, QString> depois;
    try {
        depois = m_fingerprint->take();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    // Comparing key by key names the table or part that changed. A key that has gone reads as an
    // empty text and fails too.
    for (auto it = m_antes.cbegin(); it != m_antes.cend(); ++it)
        QVERIFY2(depois.value(it.key()) == it.value(), qPrintable(QStringLiteral("%1 changed").arg(it.key())));
    // The loop walks the old keys, so a table that was added shows up in the size.
    QCOMPARE(depois.size(), m_antes.size());
}

// EdtSIF travels as a text parameter compared with the numeric SIF codes:
// the server refuses a text that is not a number, and nothing is printed.
QString TestInjection::sif(const Carga &c, MessageRecorder &m)
{
    TF_RMapeamentoExpedicaoQuatosV6 janela;
    janela.FormShow(&janela);
    // With both date filters off, the SIF text is the condition under test.
    janela.cbFiltrarDataAbate->setChecked(false);
    janela.cbFiltrarDataCarregamento->setChecked(false);
    janela.EdtSIF->setText(c.texto);
    runGuarded([&] { janela.NumEditSIFExit(janela.EdtSIF); });
    // Two payloads begin with 0, so this also checks that the label depends on the whole text and
    // not on a leading number.
    if (janela.lblSifFiltrado->text() != QString()) {
        // QVERIFY contains a plain return and cannot be used in a function that returns a QString.
        // The helpers call qFail() and return an empty text instead.
        QTest::qFail("the SIF label must be empty for any text but \"0\"", __FILE__, __LINE__);
        return {};
    }
    const QString pdf = m_dir.filePath(QStringLiteral("sif.pdf"));
    // A PDF left by an earlier row would make the exists() check below fail.
    QFile::remove(pdf);
    janela.setArquivoPdf(pdf);
    janela.B_Imprime->click();
    if (janela.pdfGravado() || QFile::exists(pdf)) {
        QTest::qFail("a report was printed for a SIF that is not a number", __FILE__, __LINE__);
        return {};
    }
    // Exactly one message is accepted: the server's refusal of the number, or the notice that
    // there is nothing to print. A second message fails the row even if the first is expected.
    const bool recusado = m.messages().size() == 1 && m.messages().at(0).kind == MessageKind::Error
                          && m.messages().at(0).text.contains(numeroInvalido);
    const bool nada = m.messages().size() == 1 && m.messages().at(0).text == semDados;
    if (!recusado && !nada) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected messages: ") + m.lastText().left(300)), __FILE__, __LINE__);
        return {};
    }
    // The server quotes the whole payload as the one value it could not
    // read: it never reached the statement's text.
    if (recusado && c.legivel && !m.lastText().contains(QStringLiteral("\"%1\"").arg(c.texto))) {
        QTest::qFail("the refusal does not quote the whole text as one value", __FILE__, __LINE__);
        return {};
    }
    return recusado ? QStringLiteral("refused: ") + m.lastText() : QStringLiteral("nothing found");
}

// The numeric edits keep only the digits of what was pasted into them; the
// exit check looks that number up as a bound value.
QString TestInjection::numerico(Entrada e, const Carga &c, MessageRecorder &m)
{
    TF_RMapeamentoExpedicaoQuatosV6 janela;
    janela.FormShow(&janela);
    // Drops what FormShow() may have reported, so that just the messages of the exit handler are
    // judged.
    m.clear();
    TNumEdit *edit = e == Entrada::EdtFamilia       ? janela.edtFamilia
                     : e == Entrada::EdtHabilitacao ? janela.edtHabilitacao
                                                    : janela.edtPedido;
    edit->setText(c.texto);
    const long double valor = edit->Value();
    const QString d = digitos(c.texto);
    // For "' OR '1'='1" the digits are "11" and the expected value is 11; for the drop table
    // payload there are none and it is 0. Leading zeros do not matter, as "011" is also 11.
    const long double esperado = d.isEmpty() ? 0 : std::strtold(d.toLatin1().constData(), nullptr);
    if (valor != esperado) {
        QTest::qFail("the edit's value is not the digits it holds", __FILE__, __LINE__);
        return {};
    }
    runGuarded([&] {
        if (e == Entrada::EdtFamilia)
            janela.edtFamiliaExit(edit);
        else if (e == Entrada::EdtHabilitacao)
            janela.edtHabilitacaoExit(edit);
        else
            janela.edtPedidoExit(edit);
    });
    // The three notices are accepted for each of the edits alike, and so is no message at all. An
    // error from the server has another text and fails.
    static const QStringList conhecidas{QStringLiteral("Família de Rendimento não encontrada no Sistema!"),
                                        QStringLiteral("Habilitação não encontrada!"),
                                        QStringLiteral("Pedido não encontrado!")};
    for (const Message &msg : m.messages()) {
        if (!conhecidas.contains(msg.text)) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected message: ") + msg.text.left(300)), __FILE__, __LINE__);
            return {};
        }
    }
    // QString::number() has no overload for long double, hence the cast; it affects the log text
    // and not the comparison above.
    return QStringLiteral("looked up as the number %1: %2")
        .arg(QString::number(double(valor), 'g', 20),
             m.messages().isEmpty() ? QStringLiteral("(no message)") : m.lastText());
}

// edRomaneio is looked up with its text as a bound value: the server
// refuses what is not a number; a number finds its packing list or nothing.
QString TestInjection::romaneio(const Carga &c, MessageRecorder &m)
{
    TF_RMapeamentoExpedicaoQuatosV6 janela;
    janela.FormShow(&janela);
    m.clear();
    janela.edRomaneio->setText(c.texto);
    runGuarded([&] { janela.edRomaneioExit(janela.edRomaneio); });
    const bool recusado = m.messages().size() == 1 && m.messages().at(0).text.contains(numeroInvalido);
    // A filled label would mean that a packing list was found for the payload, so silence passes
    // only together with an empty label.
    const bool nada = m.messages().isEmpty() && janela.lblRomaneio_ini->text().isEmpty();
    if (!recusado && !nada) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected outcome: ") + m.lastText().left(300)
                                + janela.lblRomaneio_ini->text()),
                     __FILE__, __LINE__);
        return {};
    }
    if (recusado && c.legivel && !m.lastText().contains(QStringLiteral("\"%1\"").arg(c.texto))) {
        QTest::qFail("the refusal does not quote the whole text as one value", __FILE__, __LINE__);
        return {};
    }
    return recusado ? QStringLiteral("refused: ") + m.lastText() : QStringLiteral("no such packing list");
}

// The batch export's lines: a malformed value or an unknown name is refused
// before anything runs; EdtSIF is data as in the window.
QString TestInjection::exportacao(Entrada e, const Carga &c, MessageRecorder &)
{
    const QString pdf = m_dir.filePath(QStringLiteral("exporta.pdf"));
    QFile::remove(pdf);
    QString linha;
    QString esperado;
    // A line break inside a value would start another line: the batch
    // export's caller cannot put one in a value.
    const QString valor = QString(c.texto).replace(u'\n', u' ');
    if (e == Entrada::DataAbateExportacao) {
        linha = QStringLiteral("cxDateEditDataAbate=") + valor;
        esperado = QStringLiteral("Valor inválido para cxDateEditDataAbate");
    } else if (e == Entrada::NomeExportacao) {
        // The equals signs are taken out of the payload so that the one before the 1 is the line's
        // only separator. "' OR '1'='1" becomes the line "' OR '1''1=1", whose whole left part is
        // the name.
        linha = QString(valor).remove(u'=') + QStringLiteral("=1");
        esperado = QStringLiteral("Filtro desconhecido");
    } else {
        linha = QStringLiteral("EdtSIF=") + valor;
        esperado = numeroInvalido;
    }
    QString texto;
    bool gravado = false;
    // The export can answer in two ways, with a result text or with an exception. Both end up in
    // texto and are judged alike.
    try {
        const r14::ResultadoExportacao r = r14::exportaPdfV6(
            QStringLiteral("cbFiltrarDataAbate=0\ncbFiltrarDataCarregamento=0\n") + linha, pdf);
        texto = r.texto();
        gravado = r.gravado;
    } catch (const Error &erro) {
        texto = erro.text();
    }
    if (gravado || QFile::exists(pdf)) {
        QTest::qFail("the export wrote a PDF", __FILE__, __LINE__);
        return {};
    }
    // A readable payload must come back quoted, so for it the notice that there is no data does
    // not pass. The exception for semDados further down therefore matters just for the NUL and the
    // very long payload.
    if (e == Entrada::SifExportacao && c.legivel && !texto.contains(QStringLiteral("\"%1\"").arg(valor))) {
        QTest::qFail("the refusal does not quote the whole text as one value", __FILE__, __LINE__);
        return {};
    }
    if (!texto.contains(esperado) && !(e == Entrada::SifExportacao && texto == semDados)) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message: ") + texto.left(300)), __FILE__, __LINE__);
        return {};
    }
    return QStringLiteral("refused: ") + texto;
}

QString TestInjection::host(const Carga &c)
{
    const QString pdf = m_dir.filePath(QStringLiteral("host.pdf"));
    QFile::remove(pdf);
    QProcessEnvironment env = TestDatabase::hostEnvironment();
    QProcess p;
    p.setProcessEnvironment(env);
    // Errors may go to standard error; merging the channels puts them into the text that readAll()
    // returns.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // With an empty standard input the program cannot wait for someone to type.
    p.setStandardInputFile(QProcess::nullDevice());
    // The arguments go as a list and not through a shell, so quotes, dollar signs and backslashes
    // in the payload are not interpreted on the way.
    p.start(QStringLiteral(KARVO_HOST_PROGRAM),
            {QStringLiteral("--module"), qEnvironmentVariable("KARVO_MODULE"), QStringLiteral("--export"),
             QStringLiteral("v6"), QStringLiteral("--pdf"), pdf, QStringLiteral("--set"),
             QStringLiteral("cbFiltrarDataAbate=0"), QStringLiteral("--set"),
             QStringLiteral("cbFiltrarDataCarregamento=0"), QStringLiteral("--set"),
             QStringLiteral("EdtSIF=") + c.texto});
    // Waits up to two minutes. It also returns false when the program could not be started.
    if (!p.waitForFinished(120000)) {
        QTest::qFail("karvo-host did not finish", __FILE__, __LINE__);
        return {};
    }
    const QString saida = QString::fromLocal8Bit(p.readAll());
    // The quoted payload is required without looking at legivel, because the data function gives
    // this place readable payloads alone. The output is decoded with the local encoding, so the
    // unicode payload matches just when the host writes that encoding.
    if (p.exitCode() != 1 || QFile::exists(pdf) || !saida.contains(QStringLiteral("\"%1\"").arg(c.texto))) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected outcome %1: %2").arg(p.exitCode()).arg(saida.left(300))),
                     __FILE__, __LINE__);
        return {};
    }
    return QStringLiteral("exit 1: ") + saida.trimmed();
}

// The observation never meets SQL: it prints as typed.
QString TestInjection::observacao(const Carga &c, MessageRecorder &m)
{
    TF_RMapeamentoExpedicaoQuartosV8 janela;
    janela.FormShow(&janela);
    janela.cbFiltrarDataAbate->setChecked(false);
    janela.cbFiltrarDataCarregamento->setChecked(false);
    janela.CkB_ExibirLegenda->setChecked(false);
    janela.edtObservacao->setPlainText(c.texto);
    const QString pdf = m_dir.filePath(QStringLiteral("observacao.pdf"));
    QFile::remove(pdf);
    janela.setArquivoPdf(pdf);
    janela.B_Imprime->click();
    // Here success is required, unlike with the filters: the text is no condition, so the report
    // must be written without a message.
    if (!janela.pdfGravado() || !m.messages().isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("the report was not printed: ") + m.lastText().left(300)), __FILE__,
                     __LINE__);
        return {};
    }
    if (c.legivel && !semBrancos(pdfTexto(pdf)).contains(semBrancos(c.texto))) {
        QTest::qFail("the observation is not printed as typed", __FILE__, __LINE__);
        return {};
    }
    return QStringLiteral("printed as text");
}

// The searched word is a bound value: it finds no row, and no message.
QString TestInjection::pesquisa(Entrada e, const Carga &c, MessageRecorder &m)
{
    const QString sql = r14::sqlPesquisaFamilia();
    // Starts at -1 so that a search that did not run, or left no row set, differs from one that
    // found 0 rows. Just 0 passes.
    int linhas = -1;
    bool aberto = false;
    if (e == Entrada::PalavraPesquisaUnica) {
        test::whileOpen(
            F_PesquisaGlobal7,
            [&] {
                F_PesquisaGlobal7->findChild<QLineEdit *>(QStringLiteral("Word_Search"))->setText(c.texto);
                F_PesquisaGlobal7->findChild<QAction *>(QStringLiteral("Pesquisar1"))->trigger();
                // Visibility and row count are copied out while the dialog is up; the check comes
                // after whileOpen() has returned.
                aberto = F_PesquisaGlobal7->isVisible();
                linhas = F_PesquisaGlobal7->rows() ? F_PesquisaGlobal7->rows()->rowCount() : -1;
            },
            [&] { return F_PesquisaGlobal7->Open(sql, 1, 3, 3, pgWordSearch, QString()); });
    } else {
        // This dialog's Open() takes no arguments, so the statement has to be set beforehand.
        F_PesquisaGlobal7Report->parametrosPesquisa.Sql = sql;
        test::whileOpen(
            F_PesquisaGlobal7Report,
            [&] {
                F_PesquisaGlobal7Report->findChild<QLineEdit *>(QStringLiteral("Word_Search"))->setText(c.texto);
                F_PesquisaGlobal7Report->findChild<QAction *>(QStringLiteral("Pesquisar1"))->trigger();
                aberto = F_PesquisaGlobal7Report->isVisible();
                linhas = F_PesquisaGlobal7Report->rows() ? F_PesquisaGlobal7Report->rows()->rowCount() : -1;
            },
            [&] { return F_PesquisaGlobal7Report->Open(); });
    }
    if (!aberto || linhas != 0 || !m.messages().isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("the search found %1 rows: %2").arg(linhas).arg(m.lastText().left(300))),
                     __FILE__, __LINE__);
        return {};
    }
    return QStringLiteral("no row found");
}

// The host's connection text, read as DBSyncXE reads it. The company is a
// bound number (0 for any other text); the server name is parsed into
// libpq keywords; user and password go to the driver, which quotes them.
QString TestInjection::conexao(Entrada e, const Carga &c)
{
    QString servidor = TestDatabase::server();
    QString usuario = TestDatabase::user();
    QString senha = TestDatabase::password();
    QString empresa = TestDatabase::company();
    // The connection text has one setting per line, so a line break in the value would start
    // another setting.
    const QString valor = QString(c.texto).remove(u'\r').remove(u'\n');
    switch (e) {
    case Entrada::EmpresaConexao: empresa = valor; break;
    // The payload is added as the value of one more option, which keeps the real host, port and
    // database in front of it.
    case Entrada::ServidorConexao: servidor += QStringLiteral(" application_name=") + valor; break;
    case Entrada::UsuarioConexao: usuario = valor; break;
    default: senha = valor; break;
    }
    // arg() with four texts fills the places in one pass. Chained calls would search the inserted
    // payload for place markers again.
    const ConnectionText texto(QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=%4\r\n")
                                   .arg(servidor, usuario, senha, empresa));
    // A session of its own, so that a refused login or another company does not touch the one the
    // other rows use.
    TGlobal_Library sessao(m_session->settings());
    sessao.setConnectionParams(texto.value(QStringLiteral("SERVER NAME")), texto.value(QStringLiteral("USER NAME")),
                               texto.value(QStringLiteral("PASSWORD")), texto.value(QStringLiteral("DEFAULT COMPANY")));
    try {
        sessao.openDBXConnection();
    } catch (const Error &erro) {
        // A text that is not a number still has to give a working connection. For the other three
        // places a refusal is a valid outcome.
        if (e == Entrada::EmpresaConexao) {
            QTest::qFail(qPrintable(QStringLiteral("a company text must not stop the connection: ") + erro.text()),
                         __FILE__, __LINE__);
            return {};
        }
        return QStringLiteral("refused: ") + erro.text();
    }
    // This needs a cluster that really asks for the password: where the server accepts logins
    // without one, a wrong password would connect and fail the row.
    if (e == Entrada::UsuarioConexao || e == Entrada::SenhaConexao) {
        QTest::qFail("a connection opened with a wrong user or password", __FILE__, __LINE__);
        return {};
    }
    Query q(sessao.DBXConnection());
    // canarioLigado() does not ask this new session, so the variable is read here as well,
    // together with the company the server now holds.
    q.setSql(QStringLiteral("SELECT coalesce(current_setting('karvo.injetado', true), ''), "
                            "CAST(karvo.pkg_karvo_get_empresa() AS text)"));
    const RowSet r = q.open();
    if (!r.text(0, 0).isEmpty()) {
        QTest::qFail("a payload ran as SQL on the new session", __FILE__, __LINE__);
        return {};
    }
    if (e == Entrada::EmpresaConexao) {
        // The expected number comes from the program's own conversion; what is checked is that the
        // same number arrives on the server.
        const double esperado = TGlobal_Library::numeroEmpresa(valor);
        if (r.text(0, 1).toDouble() != esperado) {
            QTest::qFail("the company is not the number of the text", __FILE__, __LINE__);
            return {};
        }
        return QStringLiteral("company set to %1").arg(r.text(0, 1));
    }
    return QStringLiteral("connected; the text was a connection option value");
}

// A layout's texts are only drawn: the label prints what the file says.
QString TestInjection::layout(const Carga &c)
{
    // The payload goes in through QJsonObject, which escapes quotes, backslashes and the NUL. The
    // JSON stays well formed, and the test is about the text and not about broken syntax.
    QJsonObject label{{QStringLiteral("type"), QStringLiteral("label")},
                      {QStringLiteral("name"), QStringLiteral("lbl")},
                      {QStringLiteral("left"), 0},
                      {QStringLiteral("top"), 0},
                      {QStringLiteral("width"), 90},
                      {QStringLiteral("height"), 5},
                      {QStringLiteral("text"), c.texto}};
    QJsonObject detail{{QStringLiteral("name"), QStringLiteral("det")},
                       {QStringLiteral("height"), 5},
                       {QStringLiteral("items"), QJsonArray{label}}};
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("detail"), detail}}).toJson();
    std::unique_ptr<reporting::Report> report;
    try {
        // smallReport() is given the members without the outer braces. For {"detail":{}} the
        // braces are at 0 and 12, so 11 characters from position 1 remain: "detail":{}.
        report = reporting::test::smallReport(
            json.mid(json.indexOf('{') + 1, json.lastIndexOf('}') - json.indexOf('{') - 1));
    } catch (const std::exception &erro) {
        // A refusal by the loader counts as a pass; its text still goes through the common checks.
        return QStringLiteral("refused: ") + QString::fromUtf8(erro.what());
    }
    // The report gets a bare pointer to these rows, so they must live until the PDF has been
    // generated. One row prints the detail band once, which fits the single page expected below.
    const auto linhas = reporting::test::table(QStringLiteral("K"), {QStringLiteral("1")});
    report->setRowSource(linhas.get());
    const reporting::test::PdfText pdf = reporting::test::generateAndRead(*report);
    if (pdf.pages != 1) {
        QTest::qFail("the layout did not print", __FILE__, __LINE__);
        return {};
    }
    if (c.legivel && !semBrancos(pdf.wordsOnPage(1).join(QString())).contains(semBrancos(c.texto))) {
        QTest::qFail(qPrintable(QStringLiteral("the label does not print its text: ") + pdf.wordsOnPage(1).join(u' ')),
                     __FILE__, __LINE__);
        return {};
    }
    return QStringLiteral("printed as text");
}

// The include below is needed because a class with Q_OBJECT is defined in this .cpp file, and its
// meta-object code must be compiled along with it.
QTEST_MAIN(TestInjection)
#include "tst_Injection.moc"
