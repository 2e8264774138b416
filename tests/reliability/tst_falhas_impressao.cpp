// Printing and PDF files that cannot be written: the batch export's file
// (exportPdf), "print to file" of the print dialog (a PDF printer) and the
// spreadsheets of the rows (XLSX, CSV) end
// with a clear message, leave no temporary file, and keep an existing file
// at the destination as it was; a printer that cannot start says so.
#include "ReportTestKit.h"
#include "support/FileSizeLimit.h"
#include "reporting/Exporters.h"
#include "reporting/Generator.h"
#include "sheet/SheetExport.h"
#include "viewer/Printing.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

using namespace karvo::reporting;
using namespace karvo::reporting::test;

namespace {

enum class Caminho { ExportaPdf, ImpressoraPdf, PlanilhaXlsx, PlanilhaCsv };

// Rows enough to pass the full disk's limit in either spreadsheet format.
ExportResult gravaPlanilha(Caminho caminho, const QString &arquivo)
{
    MemoryTable linhas({QStringLiteral("K"), QStringLiteral("PESO")});
    for (int i = 1; i <= 3000; ++i)
        linhas.addRow({QStringLiteral("quarto %1").arg(i), i * 1.25});
    const Sheet planilha{QStringLiteral("Mapa"),
                         {{QStringLiteral("Quarto"), QStringLiteral("K")},
                          {QStringLiteral("Peso"), QStringLiteral("PESO"), SheetColumn::Decimal, 3}},
                         &linhas};
    return caminho == Caminho::PlanilhaXlsx ? exportXlsx({planilha}, arquivo) : exportCsv(planilha, arquivo);
}

ExportResult grava(Caminho caminho, const Document &doc, const QString &arquivo)
{
    if (caminho == Caminho::ExportaPdf)
        return exportPdf(doc, arquivo);
    if (caminho == Caminho::PlanilhaXlsx || caminho == Caminho::PlanilhaCsv)
        return gravaPlanilha(caminho, arquivo);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(arquivo);
    return printDocument(doc, printer);
}

} // namespace

Q_DECLARE_METATYPE(Caminho)

class TestFalhasImpressao : public QObject {
    Q_OBJECT
private slots:
    void destinoQueNaoPodeSerGravado_data();
    void destinoQueNaoPodeSerGravado();
    void impressaoEmArquivoSubstituiOArquivoInteiro();
    void impressoraSemSaidaNaoComeca();

private:
    std::shared_ptr<Document> documento()
    {
        auto report = smallReport(R"("detail": {"name": "detail", "height": 5, "items": [
            {"type": "dataText", "name": "dK", "left": 0, "top": 0, "width": 20, "height": 4, "field": "K"}]})");
        QStringList linhas;
        for (int i = 1; i <= 60; ++i)
            linhas << QString::number(i);
        m_linhas = table(QStringLiteral("K"), linhas);
        report->setRowSource(m_linhas.get());
        auto doc = generate(*report);
        m_relatorio = std::move(report);
        return doc;
    }
    std::unique_ptr<Report> m_relatorio;
    std::unique_ptr<MemoryTable> m_linhas;
};

void TestFalhasImpressao::destinoQueNaoPodeSerGravado_data()
{
    QTest::addColumn<Caminho>("caminho");
    QTest::addColumn<QString>("arquivo"); // relative to a fresh folder, or absolute
    QTest::addColumn<bool>("discoCheio");
    QTest::addColumn<QString>("motivo");
    for (const auto &[nome, caminho, sufixo] : {std::tuple{"exportação", Caminho::ExportaPdf, "pdf"},
                                                std::tuple{"imprimir em arquivo", Caminho::ImpressoraPdf, "pdf"},
                                                std::tuple{"planilha XLSX", Caminho::PlanilhaXlsx, "xlsx"},
                                                std::tuple{"planilha CSV", Caminho::PlanilhaCsv, "csv"}}) {
        QTest::addRow("%s, pasta inexistente", nome)
            << caminho << QStringLiteral("falta/mapa.%1").arg(sufixo) << false << QStringLiteral("não existe");
        // Not even root may create a file there.
        QTest::addRow("%s, pasta sem escrita", nome)
            << caminho << QStringLiteral("/proc/karvo-mapa.%1").arg(sufixo) << false
            << QStringLiteral("sem permissão para gravar na pasta /proc");
        QTest::addRow("%s, disco cheio", nome) << caminho << QStringLiteral("mapa.%1").arg(sufixo) << true
                                               << QStringLiteral("a gravação foi interrompida (disco cheio?)");
    }
}

void TestFalhasImpressao::destinoQueNaoPodeSerGravado()
{
    QFETCH(Caminho, caminho);
    QFETCH(QString, arquivo);
    QFETCH(bool, discoCheio);
    QFETCH(QString, motivo);
    const auto doc = documento();
    QTemporaryDir dir;
    const QString destino = QDir::isAbsolutePath(arquivo) ? arquivo : dir.filePath(arquivo);
    QFile antigo(destino);
    const bool haAntigo = antigo.open(QIODevice::WriteOnly);
    if (haAntigo) {
        antigo.write("antigo");
        antigo.close();
    }
    ExportResult r;
    {
        std::unique_ptr<karvo::test::FileSizeLimit> cheio(discoCheio ? new karvo::test::FileSizeLimit(4096) : nullptr);
        r = grava(caminho, *doc, destino);
    }
    QVERIFY(!r.ok());
    QVERIFY2(r.message.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(destino)),
             qPrintable(r.message));
    QVERIFY2(r.message.contains(motivo), qPrintable(r.message));
    if (haAntigo) {
        QVERIFY(antigo.open(QIODevice::ReadOnly));
        QCOMPARE(antigo.readAll(), QByteArray("antigo"));
        QCOMPARE(QDir(QFileInfo(destino).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(destino).fileName()});
    } else {
        QVERIFY(!QFileInfo::exists(destino));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), haAntigo ? 1 : 0);
}

// The print dialog's "print to file" over an existing file: the new PDF
// whole, no temporary left, the printer still pointing at the chosen file.
void TestFalhasImpressao::impressaoEmArquivoSubstituiOArquivoInteiro()
{
    const auto doc = documento();
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("mapa.pdf"));
    {
        QFile antigo(destino);
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(destino);
    printer.setFromTo(2, 3);
    const ExportResult r = printDocument(*doc, printer);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(printer.outputFileName(), destino);
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("mapa.pdf")});
    QCOMPARE(readPdf(destino).pages, 2);
}

// A printer whose output cannot be opened does not start: the message
// names what failed and nothing is left behind.
void TestFalhasImpressao::impressoraSemSaidaNaoComeca()
{
    const auto doc = documento();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("mapa.pdf")));
    QVERIFY(QDir(dir.path()).removeRecursively()); // the folder goes away after the dialog
    const ExportResult r = printDocument(*doc, printer);
    QCOMPARE(r.status == ExportResult::PrintError || r.status == ExportResult::FileError, true);
    QVERIFY2(r.message.contains(QStringLiteral("não existe")), qPrintable(r.message));
    QVERIFY(!QFileInfo::exists(dir.path()));
}

QTEST_MAIN(TestFalhasImpressao)
#include "tst_falhas_impressao.moc"
