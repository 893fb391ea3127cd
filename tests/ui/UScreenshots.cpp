// Renders every window and state of the desktop program into PNG files named after the form's class
// and the state ("TMainForm-logged-on.png"), against the test servers, on the offscreen platform.
// Run by scripts/screenshots.sh: ui_screenshots <folder>. Other files add scenes of their own
// (TScreenshotSceneRegistration); the scenes run in the order of their names.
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
#include "ui/UScreenshots.h"
#include "wizard/UConvertWizard.h"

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
#include <map>
#include <string>

namespace corvantis::test {

namespace {

// Screenshot run: static TScreenshotSceneRegistration objects put named scenes into one map, and
// main runs them in name order against one application instance, closing leftover message boxes
// after each. Each Save grabs a widget, writes the PNG, prints its path and counts it. Any
// exception ends the run with exit code 1. TShellScenes walks the PostgreSQL and MySQL logon forms
// on their own, then the main window from logon through child windows to logoff.
class TSceneList {
public:
    static std::map<std::string, TScreenshotScene>& Scenes()
    {
        // A function-local static, so registrations made by other files' static initializers can
        // add scenes whatever order the files initialize in.
        static std::map<std::string, TScreenshotScene> scenes;
        return scenes;
    }
};

// The logon dialogs on their own, and the main window from logged off to logged off again.
class TShellScenes {
public:
    explicit TShellScenes(TScreenshots& shots) : m_shots(shots) {}
    void StandaloneForms();
    void MainWindow();

private:
    void StandalonePostgres();
    void StandaloneMysql();
    void LogonDialog(TMainForm& main);
    void ChildWindows(TMainForm& main);
    void Save(QWidget& widget, const QString& name) { m_shots.Save(widget, name); }
    void SaveMessageBox(const char* objectName, const QString& name, QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        m_shots.SaveMessageBox(objectName, name, answer);
    }

    TScreenshots& m_shots;
};

const TScreenshotSceneRegistration logonForms("10-logon-forms", [](TScreenshots& shots) { TShellScenes(shots).StandaloneForms(); });
const TScreenshotSceneRegistration mainWindow("20-main-window", [](TScreenshots& shots) { TShellScenes(shots).MainWindow(); });

// The reference cast throws std::bad_cast for any other form type, and main reports that as a
// failure.
TDBLogonForm& FormOf(TDBLogon& logon) { return dynamic_cast<TDBLogonForm&>(logon.GetLogonForm()); }

void TShellScenes::StandaloneForms()
{
    StandalonePostgres();
    StandaloneMysql();
}

void TShellScenes::StandalonePostgres()
{
    // A logon of its own, not the application's factories; its form is freed at the end of the
    // scene.
    auto logon = TDBObjectFactory::CreateDBLogon("Postgres");
    TDBLogonForm& form = FormOf(*logon);
    form.SetFormUseMode(TFormUseMode::fumSingleLogon);
    ShowSized(form);
    Save(form, "TPostgresLogonForm-single");
    // A wrong password first, so the failed state and its error box are captured before the real
    // logon.
    FillPostgresLogon(form, m_shots.Servers().postgres, QString("wrong password"));
    ConnectAndWait(form);
    Save(form, "TPostgresLogonForm-failed");
    SaveMessageBox("ErrorMessageDlg", "MessageBox-logon-failed");

    form.SetFormUseMode(TFormUseMode::fumConfig);
    FillPostgresLogon(form, m_shots.Servers().postgres);
    Save(form, "TPostgresLogonForm-config");
    ConnectAndWait(form);
    Save(form, "TPostgresLogonForm-config-successful");
    form.SetFormUseMode(TFormUseMode::fumMultiLogon);
    // Called after the mode change, before the connected state is saved.
    form.RefreshStatus();
    Save(form, "TPostgresLogonForm-connected");
    form.SetFormUseMode(TFormUseMode::fumSwitchLogon);
    Save(form, "TPostgresLogonForm-switch");
    form.hide();
    logon->FreeLogonForm();
}

void TShellScenes::StandaloneMysql()
{
    auto logon = TDBObjectFactory::CreateDBLogon("Mysql");
    TDBLogonForm& form = FormOf(*logon);
    form.SetFormUseMode(TFormUseMode::fumSingleLogon);
    ShowSized(form);
    Save(form, "TMysqlLogonForm-single");
    FillMysqlLogon(form, m_shots.Servers().mysql, QString("wrong password"));
    ConnectAndWait(form);
    Save(form, "TMysqlLogonForm-failed");
    // The MySQL error box is only answered; the PostgreSQL one was already saved as the
    // logon-failed shot.
    AnswerMessageBox(WaitForMessageBox("ErrorMessageDlg"));

    form.SetFormUseMode(TFormUseMode::fumConfig);
    FillMysqlLogon(form, m_shots.Servers().mysql);
    Save(form, "TMysqlLogonForm-config");
    ConnectAndWait(form);
    Save(form, "TMysqlLogonForm-config-successful");
    form.SetFormUseMode(TFormUseMode::fumMultiLogon);
    form.RefreshStatus();
    Save(form, "TMysqlLogonForm-connected");

    // The SSH shots are taken only when an SSH server is configured.
    if (const auto ssh = SshServer()) {
        FillMysqlSSHPage(form, *ssh);
        Save(form, "TMysqlLogonForm-ssh-page");
        Click(Control<QPushButton>(form, "btnConnect"));
        // Connecting through SSH shows the host-key dialog, which is saved and answered with Ok.
        SaveMessageBox("SSHHostKeyDlg", "TSSHHostKeyDlg");
        // SSH logon gets up to 30000 ms before the wait fails.
        WaitUntil([&] { return !form.IsBusy(); }, "the SSH logon", 30000);
        Save(form, "TMysqlLogonForm-ssh-connected");
    }
    form.SetFormUseMode(TFormUseMode::fumSwitchLogon);
    Save(form, "TMysqlLogonForm-switch");
    form.hide();
    logon->FreeLogonForm();
}

void TShellScenes::MainWindow()
{
    // Recent session files, so that the start dialog shows its lists filled.
    TSettingsStore store;
    const std::string sessions = std::string(kProgramKey) + "\\";
    TMruList(store, sessions + "TableSessions").Add(QDir::homePath().toStdString() + "/Documents/orders.uld");
    TMruList(store, sessions + "TableSessions").Add(QDir::homePath().toStdString() + "/Documents/customers.uld");
    // Two table sessions and one entry in the all-sessions list.
    TMruList(store, sessions + "AllSessions").Add(QDir::homePath().toStdString() + "/Documents/shop.ula");

    TMainForm main(DBConvertApp());
    main.show();
    WaitUntil([&] { return main.LogonForm().isVisible(); }, "the logon dialog");
    Save(main, "TMainForm-logged-off");
    LogonDialog(main);

    // The first modal widget after logon is taken as the start dialog.
    WaitUntil([&] { return QApplication::activeModalWidget() != nullptr; }, "the start dialog");
    if (QWidget* start = QApplication::activeModalWidget()) {
        Save(*start, "TStartTaskDlg");
        start->close();
    }
    Save(main, "TMainForm-logged-on");
    ChildWindows(main);

    main.Action("actShowLog")->trigger();
    // Each of these shots is skipped when no modal widget is active after the trigger.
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

    main.Action("actLogoff")->trigger();
    WaitUntil([&] { return !main.IsLoggedOn(); }, "the logoff");
    Save(main, "TMainForm-after-logoff");
    main.close();
}

void TShellScenes::LogonDialog(TMainForm& main)
{
    TDBToDBLogonForm& dialog = main.LogonForm();
    Save(dialog, "TDBToDBLogonForm-start");
    // Connect with neither side logged on yields the message asking for the source logon.
    Click(Control<QPushButton>(dialog, "btConnect"));
    SaveMessageBox("MessageDlg", "MessageBox-log-on-to-source");

    FillPostgresLogon(dialog.SourceForm(), m_shots.Servers().postgres);
    ConnectAndWait(dialog.SourceForm());
    Save(dialog, "TDBToDBLogonForm-source-connected");

    // Tab 1 holds the target form.
    ChooseTab(Control<QTabWidget>(dialog, "pgcDB"), 1);
    FillMysqlLogon(dialog.TargetForm(), m_shots.Servers().mysql, QString("wrong password"));
    ConnectAndWait(dialog.TargetForm());
    Save(dialog, "TDBToDBLogonForm-failed");
    AnswerMessageBox(WaitForMessageBox("ErrorMessageDlg"));

    FillMysqlLogon(dialog.TargetForm(), m_shots.Servers().mysql);
    ConnectAndWait(dialog.TargetForm());
    Save(dialog, "TDBToDBLogonForm-connected");
    // With both sides connected, Connect completes the logon, which is followed by the start
    // dialog.
    Click(Control<QPushButton>(dialog, "btConnect"));
}

void TShellScenes::ChildWindows(TMainForm& main)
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
    // Emits the strip's signal directly for a point on tab 0, as a right click there would.
    strip->customContextMenuRequested(strip->tabRect(0).center());
    // The popup is closed at once, and Rename is triggered through its action instead of a click.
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

void TScreenshots::Save(QWidget& widget, const QString& name)
{
    QTest::qWait(50);   // let layouts and palettes settle
    const QString file = m_folder + "/" + name + ".png";
    // A failed write throws with the file path, which ends the run with exit code 1.
    if (!widget.grab().save(file))
        throw EConvertError("Cannot write " + file.toStdString());
    std::printf("%s\n", qPrintable(file));
    ++m_count;
}

// Wizards get an extra 50 ms, then their host widget is saved.
void TScreenshots::Save(TConvertWizard& wizard, const QString& name)
{
    QTest::qWait(50);
    Save(wizard.Host(), name);
}

void TScreenshots::SaveMessageBox(const char* objectName, const QString& name, QMessageBox::StandardButton answer)
{
    QMessageBox* box = WaitForMessageBox(objectName);
    // With no such box, the error lists every visible top-level window by object name, with a
    // visible message box's text in parentheses.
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

TScreenshotSceneRegistration::TScreenshotSceneRegistration(const char* name, TScreenshotScene scene)
{
    // std::map::emplace inserts nothing when the name already exists, so the first scene of a name
    // is kept.
    TSceneList::Scenes().emplace(name, std::move(scene));
}

void ShowSized(QWidget& widget)
{
    widget.show();
    // The widget is shown, then sized to its size hint before the shot.
    widget.adjustSize();
    QTest::qWait(20);
}

}  // namespace corvantis::test

int main(int argc, char** argv)
{
    using namespace corvantis;
    using namespace corvantis::test;
    // Exactly one argument, the folder; otherwise exit code 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui_screenshots <folder>\n");
        return 2;
    }
    // The test home is set up before QApplication is created.
    const TUiTestHome home;
    QApplication application(argc, argv);
    const auto servers = UiServers();
    if (!servers) {
        std::fprintf(stderr, "ui_screenshots: %s\n", kNoServersMessage);
        return 2;
    }
    // Creates the folder and any missing parents.
    QDir().mkpath(argv[1]);
    int exitCode = 0;
    try {
        // One application instance serves every scene.
        TCorvantis::Instance("corvantis", {});
        TScreenshots shots(QDir(argv[1]).absolutePath(), *servers);
        for (const auto& [name, scene] : TSceneList::Scenes()) {
            std::printf("ui_screenshots: %s\n", name.c_str());
            scene(shots);
            // A box left open by one scene must not be found by the next.
            CloseMessageBoxes();
        }
        std::printf("ui_screenshots: %d pictures\n", shots.Count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ui_screenshots: %s\n", e.what());
        exitCode = 1;
    }
    // Teardown runs after success and after failure alike, and the singleton is destroyed last.
    CloseMessageBoxes();
    if (TApp::Exists()) {
        for (TDBObjectFactory* factory : {DBConvertApp().SourceDBFactory(), DBConvertApp().TargetDBFactory()})
            factory->GetLogon().FreeLogonForm();
    }
    TCorvantis::Destroy();
    return exitCode;
}
