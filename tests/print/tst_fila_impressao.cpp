// Printing the shipping map from the preview window to a real print queue:
// a private CUPS scheduler with a cups-pdf printer (scripts/print-queue,
// started by the CTest fixture "print_queue"). The job's text, read back
// from the file the printer wrote, must be the batch export's text: the
// whole map, a page range, and two copies.
#include "R14Fixture.h"

#include "framework/PrintDialog.h"
#include "framework/U_Preview7.h"
#include "viewer/PageViewer.h"
#include "reports/r14/R14ExportacaoLote.h"
#include "reports/r14/R14Previa.h"
#include "reports/r14/U_RMapeamentoExpedicaoQuatosV6.h"
#include "support/MessageRecorder.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace karvo;

namespace {

// The queue's values from the file the fixture wrote (KARVO_PRINT_ENV):
// CUPS_SERVER goes to this process's environment, before anything prints.
QMap<QString, QString> &fila()
{
    // One map for the whole process, handed out by reference: leFila fills it and the other
    // helpers read it. While it is empty, no queue is known, and initTestCase stops on that.
    static QMap<QString, QString> valores;
    return valores;
}

bool leFila()
{
    QFile file(qEnvironmentVariable("KARVO_PRINT_ENV"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &linha : file.readAll().split('\n')) {
        // Only the first equals sign separates, so "A=b=c" gives key A with value "b=c". Lines
        // with no sign, or with nothing before it, are skipped.
        const qsizetype igual = linha.indexOf('=');
        if (igual > 0)
            fila().insert(QString::fromUtf8(linha.left(igual)), QString::fromUtf8(linha.mid(igual + 1)));
    }
    qputenv("CUPS_SERVER", fila().value(QStringLiteral("CUPS_SERVER")).toUtf8());
    return fila().contains(QStringLiteral("KARVO_PRINT_QUEUE"));
}

// Each page's words; the emission moment (it moves between two runs) is
// left out.
QList<QStringList> palavrasPorPagina(const QString &pdf)
{
    // Pages are separated by form feeds. One after the last page leaves an empty final piece,
    // which is dropped so that it does not count as a page.
    QString texto = karvo::test::pdfText(pdf, karvo::test::PdfTextMode::Layout);
    static const QRegularExpression momento(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d"));
    // This must come before the split into words, because the moment contains a blank and would
    // otherwise become two words.
    texto.replace(momento, QStringLiteral("<momento>"));
    QStringList paginas = texto.split(u'\f');
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    QList<QStringList> resultado;
    // Splitting on runs of white space makes the comparison ignore spacing and line breaks, while
    // the order of the words still counts.
    for (const QString &pagina : paginas)
        resultado << pagina.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return resultado;
}

QStringList arquivosDaFila()
{
    return QDir(fila().value(QStringLiteral("KARVO_PRINT_OUT"))).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

// Lists the queue's unfinished jobs. A call that fails or takes over 30 seconds counts as not
// empty, so the caller goes on polling instead of taking a file too early.
bool filaVazia()
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), fila().value(QStringLiteral("KARVO_PRINT_QUEUE"))});
    return lpstat.waitForFinished(30000) && lpstat.exitCode() == 0
           && lpstat.readAllStandardOutput().trimmed().isEmpty();
}

// The file the printer wrote for the one job sent after `antes` was taken;
// empty when none came within the time.
QString arquivoDoTrabalho(const QStringList &antes, int segundos)
{
    const QDeadlineTimer prazo(segundos * 1000);
    while (!prazo.hasExpired()) {
        // Removing the names known before the job leaves only the files that are new since then.
        QStringList novos = arquivosDaFila();
        for (const QString &a : antes)
            novos.removeOne(a);
        // The file may appear while the printer is still writing it, so the queue must be empty as
        // well. With two or more new files the loop runs on until the time is up and the result is
        // empty.
        if (novos.size() == 1 && filaVazia())
            return QDir(fila().value(QStringLiteral("KARVO_PRINT_OUT"))).filePath(novos.first());
        QTest::qWait(200);
    }
    return {};
}

// The export and the preview must use the same settings, or their texts could not be compared.
const QStringList mapaPequeno{QStringLiteral("cbFiltrarDataAbate=0"), QStringLiteral("cbFiltrarDataCarregamento=0"),
                              QStringLiteral("CkB_ExibirLegenda=0")};

} // namespace

class TestFilaImpressao : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void previewPrintsToTheQueue_data();
    void previewPrintsToTheQueue();

private:
    TGlobal_Library *m_session = nullptr;
    QTemporaryDir m_dir;
    QList<QStringList> m_exportado; // the batch export's pages
};

void TestFilaImpressao::initTestCase()
{
    // When initTestCase fails, Qt Test runs none of the test functions, so a missing queue is
    // reported once, here.
    QVERIFY2(!fila().isEmpty(), "no print queue: KARVO_PRINT_ENV names no file from scripts/print-queue");
    m_session = r14test::conectaFixture();
    auto janela = r14test::novaJanela<TF_RMapeamentoExpedicaoQuatosV6>(mapaPequeno);
    const QString pdf = m_dir.filePath(QStringLiteral("exportado.pdf"));
    janela->setArquivoPdf(pdf);
    janela->B_Imprime->click();
    QVERIFY(janela->pdfGravado());
    m_exportado = palavrasPorPagina(pdf);
    // The row "pages 2 to 3" needs pages on both sides of the range, so that a job ignoring the
    // range is noticed.
    QVERIFY(m_exportado.size() >= 4);
}

void TestFilaImpressao::cleanupTestCase()
{
    // The global is cleared before the delete so that it cannot be left pointing at a destroyed
    // session. Qt Test calls this even after a failed initTestCase; m_session may then still be
    // null, which delete accepts.
    Global_Library = nullptr;
    delete m_session;
}

void TestFilaImpressao::previewPrintsToTheQueue_data()
{
    QTest::addColumn<int>("de");
    QTest::addColumn<int>("ate");
    QTest::addColumn<int>("copias");
    // A range of 0 to 0 means no range: QPrinter then takes the whole document.
    QTest::newRow("whole map") << 0 << 0 << 1;
    QTest::newRow("pages 2 to 3") << 2 << 3 << 1;
    QTest::newRow("two copies") << 0 << 0 << 2;
}

void TestFilaImpressao::previewPrintsToTheQueue()
{
    QFETCH(int, de);
    QFETCH(int, ate);
    QFETCH(int, copias);
    r14test::FalsosGlobais falsos;
    const QString impressora = fila().value(QStringLiteral("KARVO_PRINT_QUEUE"));
    // Stands in for the print dialog. It runs later, when the preview's print button is clicked,
    // and captures the row's values by reference.
    falsos.dialogoImpressao([&](QPrinter &printer, QWidget *, int, int) {
        // The user picks the queue, the range and the copies.
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(impressora);
        printer.setFromTo(de, ate);
        printer.setCopyCount(copias);
        return true;
    });
    // Taken before anything is sent, since arquivoDoTrabalho finds the job's file by comparing
    // with this list.
    const QStringList antes = arquivosDaFila();
    int paginas = 0;
    falsos.previa([&](TCF_Preview7 &previa, reporting::Report &relatorio) {
        // The spy is connected before Open, so a signal sent during Open is counted too; the check
        // below accepts that case or waits up to 60 seconds.
        QSignalSpy gerado(previa.ppViewer1, &reporting::PageViewer::generationFinished);
        previa.Open(relatorio);
        // A failure here leaves only the lambda, not the test function. paginas then stays 0, and
        // the page count comparison after the click ends the test.
        QVERIFY(gerado.count() == 1 || gerado.wait(60000));
        paginas = previa.ppViewer1->pageCount();
        previa.B_Imprime->click();
        previa.close();
    });
    auto janela = r14test::novaJanela<TF_RMapeamentoExpedicaoQuatosV6>(mapaPequeno);
    janela->B_Visualiza->click();
    QVERIFY2(falsos.mensagens.messages().isEmpty(), qPrintable(falsos.mensagens.lastText()));
    QCOMPARE(paginas, int(m_exportado.size()));

    const QString trabalho = arquivoDoTrabalho(antes, 180);
    QVERIFY2(!trabalho.isEmpty(), "the queue wrote no file");
    const QList<QStringList> impresso = palavrasPorPagina(trabalho);
    // For pages 2 to 3 this gives mid(1, 2), the second and third exported pages. For 0 to 0 with
    // 5 pages it gives mid(0, 5), all of them.
    const int primeira = de > 0 ? de : 1;
    const int ultima = ate > 0 ? ate : paginas;
    QList<QStringList> esperado;
    // Copies are expected collated: pages 1, 2, 3 and then 1, 2, 3 again, not each page twice in a
    // row.
    for (int c = 0; c < copias; ++c)
        esperado += m_exportado.mid(primeira - 1, ultima - primeira + 1);
    // Equal sizes are required first because the loop indexes both lists with the same p. The page
    // number it reports is the position in the job, so in a job of pages 2 to 3, page 1 is the
    // map's page 2.
    QCOMPARE(impresso.size(), esperado.size());
    for (qsizetype p = 0; p < esperado.size(); ++p)
        QVERIFY2(impresso[p] == esperado[p], qPrintable(QStringLiteral("page %1 differs:\n%2\n---\n%3")
                                                            .arg(p + 1)
                                                            .arg(impresso[p].join(u' '), esperado[p].join(u' '))));
}

int main(int argc, char **argv)
{
    // Runs before QApplication exists so that CUPS_SERVER is set before any printing code can read
    // it. The result is not needed here, as initTestCase checks the map.
    leFila();
    QApplication app(argc, argv);
    TestFilaImpressao test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fila_impressao.moc"
