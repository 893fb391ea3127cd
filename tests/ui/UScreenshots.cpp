// Renders every window and state of the desktop program into PNG files named after the form's class
// and the state ("TMainForm-logged-on.png"), against the test servers, on the offscreen platform.
// Run by scripts/screenshots.sh: ui_screenshots <folder>.
#include "app/UApp.h"
#include "app/UMruList.h"
#include "base/USettingsStore.h"
#include "db/ui/UDBLogonForm.h"
#include "db/ui/UDBToDBLogonForm.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "mainui/UMainForm.h"
#include "mainui/UMDIPager.h"
#include "mainui/UTabRenameDlg.h"
#include "ui/UUiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <cstdio>
#include <functional>

namespace corvantis::test {

namespace {

class TScreenshots {
public:
    TScreenshots(QString folder, TUiServers servers) : m_folder(std::move(folder)), m_servers(std::move(servers)) {}

    void Save(QWidget& widget, const QString& name)
    {
        QTest::qWait(50);   // let layouts and palettes settle
        const QString file = m_folder + "/" + name + ".png";
        if (!widget.grab().save(file))
            throw EConvertError("Cannot write " + file.toStdString());
        std::printf("%s\n", qPrintable(file));
        ++m_count;
    }

    // The top-level widget that is a visible message box (of that objectName), saved and answered.
    void SaveMessageBox(const char* objectName, const QString& name, QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        QMessageBox* box = WaitForMessageBox(objectName);
        if (!box) {
            std::string shown;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible())
                    shown += " " + widget->objectName().toStdString();
                if (auto* other = qobject_cast<QMessageBox*>(widget); other && other->isVisible())
                    shown += " (" + other->text().toStdString() + ")";
            }
            throw EConvertError("No message box " + std::string(objectName) + " for " + name.toStdString() +
                                "; shown:" + shown);
        }
        Save(*box, name);
        AnswerMessageBox(box, answer);
    }

    void StandaloneForms();
    void MainWindow();
    int Count() const { return m_count; }

private:
    void StandalonePostgres();
    void StandaloneMysql();
    void LogonDialog(TMainForm& main);
    void ChildWindows(TMainForm& main);

    QString m_folder;
    TUiServers m_servers;
    int m_count = 0;
};

TDBLogonForm& FormOf(TDBLogon& logon) { return dynamic_cast<TDBLogonForm&>(logon.GetLogonForm()); }

void ShowSized(QWidget& widget)
{
    widget.show();
    widget.adjustSize();
    QTest::qWait(20);
}

void TScreenshots::StandaloneForms()
{
    StandalonePostgres();
    StandaloneMysql();
}

void TScreenshots::StandalonePostgres()
{
    auto logon = TDBObjectFactory::CreateDBLogon("Postgres");
    TDBLogonForm& form = FormOf(*logon);
    form.SetFormUseMode(TFormUseMode::fumSingleLogon);
    ShowSized(form);
    Save(form, "TPostgresLogonForm-single");
    FillPostgresLogon(form, m_servers.postgres, QString("wrong password"));
    ConnectAndWait(form);
    Save(form, "TPostgresLogonForm-failed");
    SaveMessageBox("ErrorMessageDlg", "MessageBox-logon-failed");

    form.SetFormUseMode(TFormUseMode::fumConfig);
    FillPostgresLogon(form, m_servers.postgres);
    Save(form, "TPostgresLogonForm-config");
    ConnectAndWait(form);
    Save(form, "TPostgresLogonForm-config-successful");
    form.SetFormUseMode(TFormUseMode::fumMultiLogon);
    form.RefreshStatus();
    Save(form, "TPostgresLogonForm-connected");
    form.SetFormUseMode(TFormUseMode::fumSwitchLogon);
    Save(form, "TPostgresLogonForm-switch");
    form.hide();
    logon->FreeLogonForm();
}

void TScreenshots::StandaloneMysql()
{
    auto logon = TDBObjectFactory::CreateDBLogon("Mysql");
    TDBLogonForm& form = FormOf(*logon);
    form.SetFormUseMode(TFormUseMode::fumSingleLogon);
    ShowSized(form);
    Save(form, "TMysqlLogonForm-single");
    FillMysqlLogon(form, m_servers.mysql, QString("wrong password"));
    ConnectAndWait(form);
    Save(form, "TMysqlLogonForm-failed");
    AnswerMessageBox(WaitForMessageBox("ErrorMessageDlg"));

    form.SetFormUseMode(TFormUseMode::fumConfig);
    FillMysqlLogon(form, m_servers.mysql);
    Save(form, "TMysqlLogonForm-config");
    ConnectAndWait(form);
    Save(form, "TMysqlLogonForm-config-successful");
    form.SetFormUseMode(TFormUseMode::fumMultiLogon);
    form.RefreshStatus();
    Save(form, "TMysqlLogonForm-connected");

    if (const auto ssh = SshServer()) {
        FillMysqlSSHPage(form, *ssh);
        Save(form, "TMysqlLogonForm-ssh-page");
        Click(Control<QPushButton>(form, "btnConnect"));
        SaveMessageBox("SSHHostKeyDlg", "TSSHHostKeyDlg");
        WaitUntil([&] { return !form.IsBusy(); }, "the SSH logon", 30000);
        Save(form, "TMysqlLogonForm-ssh-connected");
    }
    form.SetFormUseMode(TFormUseMode::fumSwitchLogon);
    Save(form, "TMysqlLogonForm-switch");
    form.hide();
    logon->FreeLogonForm();
}

void TScreenshots::MainWindow()
{
    // Recent session files, so that the start dialog shows its lists filled.
    TSettingsStore store;
    const std::string sessions = std::string(kProgramKey) + "\\";
    TMruList(store, sessions + "TableSessions").Add(QDir::homePath().toStdString() + "/Documents/orders.uld");
    TMruList(store, sessions + "TableSessions").Add(QDir::homePath().toStdString() + "/Documents/customers.uld");
    TMruList(store, sessions + "AllSessions").Add(QDir::homePath().toStdString() + "/Documents/shop.ula");

    TMainForm main(DBConvertApp());
    main.show();
    WaitUntil([&] { return main.LogonForm().isVisible(); }, "the logon dialog");
    Save(main, "TMainForm-logged-off");
    LogonDialog(main);

    WaitUntil([&] { return QApplication::activeModalWidget() != nullptr; }, "the start dialog");
    if (QWidget* start = QApplication::activeModalWidget()) {
        Save(*start, "TStartTaskDlg");
        start->close();
    }
    Save(main, "TMainForm-logged-on");
    ChildWindows(main);

    main.Action("actShowLog")->trigger();
    if (QWidget* log = QApplication::activeModalWidget()) {
        log->resize(820, 420);
        Save(*log, "TLogViewerDlg");
        log->close();
    }
    main.Action("actAbout")->trigger();
    if (QWidget* about = QApplication::activeModalWidget()) {
        Save(*about, "TAboutBox");
        about->close();
    }
    main.Action("actTableToTable")->trigger();
    SaveMessageBox("MessageDlg", "MessageBox-not-available");

    main.Action("actLogoff")->trigger();
    WaitUntil([&] { return !main.IsLoggedOn(); }, "the logoff");
    Save(main, "TMainForm-after-logoff");
    main.close();
}

void TScreenshots::LogonDialog(TMainForm& main)
{
    TDBToDBLogonForm& dialog = main.LogonForm();
    Save(dialog, "TDBToDBLogonForm-start");
    Click(Control<QPushButton>(dialog, "btConnect"));
    SaveMessageBox("MessageDlg", "MessageBox-log-on-to-source");

    FillPostgresLogon(dialog.SourceForm(), m_servers.postgres);
    ConnectAndWait(dialog.SourceForm());
    Save(dialog, "TDBToDBLogonForm-source-connected");

    ChooseTab(Control<QTabWidget>(dialog, "pgcDB"), 1);
    FillMysqlLogon(dialog.TargetForm(), m_servers.mysql, QString("wrong password"));
    ConnectAndWait(dialog.TargetForm());
    Save(dialog, "TDBToDBLogonForm-failed");
    AnswerMessageBox(WaitForMessageBox("ErrorMessageDlg"));

    FillMysqlLogon(dialog.TargetForm(), m_servers.mysql);
    ConnectAndWait(dialog.TargetForm());
    Save(dialog, "TDBToDBLogonForm-connected");
    Click(Control<QPushButton>(dialog, "btConnect"));
}

void TScreenshots::ChildWindows(TMainForm& main)
{
    for (const char* caption : {"Source PostgreSQL: Query", "Target MySQL: Query"}) {
        main.Pager().OpenChild(
            [caption] {
                auto* editor = new QPlainTextEdit;
                editor->setPlainText(QString("-- ") + caption + "\nselect * from customer;");
                return editor;
            },
            caption);
    }
    Save(main, "TMainForm-two-children");

    auto* strip = Control<QTabBar>(main, "pgcChild");
    strip->customContextMenuRequested(strip->tabRect(0).center());
    main.Pager().PopupMenu()->close();
    for (QAction* action : main.Pager().PopupMenu()->actions()) {
        if (action->text() == "Rename")
            action->trigger();
    }
    TTabRenameDlg& rename = *main.Pager().RenameDialog();
    Save(rename, "TTabRenameDlg");
    rename.reject();
}

}  // namespace

}  // namespace corvantis::test

int main(int argc, char** argv)
{
    using namespace corvantis;
    using namespace corvantis::test;
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui_screenshots <folder>\n");
        return 2;
    }
    const TUiTestHome home;
    QApplication application(argc, argv);
    const auto servers = UiServers();
    if (!servers) {
        std::fprintf(stderr, "ui_screenshots: %s\n", kNoServersMessage);
        return 2;
    }
    QDir().mkpath(argv[1]);
    int exitCode = 0;
    try {
        TCorvantis::Instance("corvantis", {});
        TScreenshots shots(QDir(argv[1]).absolutePath(), *servers);
        shots.StandaloneForms();
        shots.MainWindow();
        std::printf("ui_screenshots: %d pictures\n", shots.Count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ui_screenshots: %s\n", e.what());
        exitCode = 1;
    }
    CloseMessageBoxes();
    if (TApp::Exists()) {
        for (TDBObjectFactory* factory : {DBConvertApp().SourceDBFactory(), DBConvertApp().TargetDBFactory()})
            factory->GetLogon().FreeLogonForm();
    }
    TCorvantis::Destroy();
    return exitCode;
}
