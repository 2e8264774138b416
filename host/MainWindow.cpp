/*
 * Shows the connection and passes the user's actions on to the module. An action reads its input
 * from the form, calls ModuleApi and takes an empty text as success; any other text goes into an
 * error box. The window keeps only a reference to the ModuleApi, which must outlive it.
 */
#include "MainWindow.h"

#include "ModuleApi.h"

#include <QLocale>
#include <QMessageBox>

MainWindow::MainWindow(ModuleApi &module, const QString &connectionInfo, const QString &company, QWidget *parent)
    : QMainWindow(parent), m_module(module)
{
    m_ui.setupUi(this);
    m_ui.lblConexao->setText(connectionInfo);
    m_ui.edtEmpresa->setText(company);
    connect(m_ui.B_Empresa, &QPushButton::clicked, this, &MainWindow::changeCompany);
    connect(m_ui.edtEmpresa, &QLineEdit::returnPressed, this, &MainWindow::changeCompany);
    setUpReportButton(m_ui.B_RelatorioV6, 6);
    setUpReportButton(m_ui.B_RelatorioV8, 8);
}

void MainWindow::setUpReportButton(QPushButton *button, int version)
{
    // load() accepts a module without the report entry points, so a missing one disables its
    // button here instead of failing on a click.
    if (!m_module.hasReport(version)) {
        button->setEnabled(false);
        button->setToolTip(QStringLiteral("Este módulo ainda não oferece o relatório versão %1.").arg(version));
        return;
    }
    connect(button, &QPushButton::clicked, this, [this, version] { openReport(version); });
}

void MainWindow::changeCompany()
{
    bool ok = false;
    // Read in the default locale, which decides the decimal separator; empty or non-numeric text
    // leaves ok false.
    const double company = QLocale().toDouble(m_ui.edtEmpresa->text(), &ok);
    if (!ok) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Informe o código da empresa."));
        return;
    }
    const QString error = m_module.setEmpresa(company);
    if (!error.isEmpty())
        showModuleError(error);
    else
        statusBar()->showMessage(QStringLiteral("Empresa atual: %1").arg(m_ui.edtEmpresa->text()), 5000);
}

void MainWindow::openReport(int version)
{
    const QString error = m_module.openReport(version, m_ui.ckbModal->isChecked());
    if (!error.isEmpty())
        showModuleError(error);
}

void MainWindow::showModuleError(const QString &error) { QMessageBox::critical(this, windowTitle(), error); }
