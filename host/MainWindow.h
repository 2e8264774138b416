#pragma once
// The host's main window: the connection, the current company and the
// buttons that open the report in its two versions.

#include "ui_MainWindow.h"

#include <QMainWindow>

class ModuleApi;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(ModuleApi &module, const QString &connectionInfo, const QString &company, QWidget *parent = nullptr);

private:
    Ui::MainWindow m_ui;
    ModuleApi &m_module;

    void changeCompany();
    void openReport(int version);
    void setUpReportButton(QPushButton *button, int version);
    void showModuleError(const QString &error);
};
