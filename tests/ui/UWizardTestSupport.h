// What the wizard tests and scenes share: the Chinook sample in a PostgreSQL schema of its own with
// destination tables in a MariaDB database of the same name, a logged-on main window, and a
// user's choices in the wizard's lists.
#pragma once

#include "support/UTestDatabases.h"
#include "ui/UUiTestSupport.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class QComboBox;
class QTableWidget;

namespace corvantis {
class TConvertWizard;
class TLogonBatchFileCreateDlg;
class TMainForm;
}

namespace corvantis::test {

// The Chinook tables in schema Name() of the PostgreSQL test database; in the MariaDB database
// Name() the destination tables of the wizard tests: track_copy (like track), genre (like genre),
// keyed (unique keys on id and code, then other columns), invoice_archive (like invoice).
class TChinookDatabases {
public:
    TChinookDatabases();
    const std::string& Name() const { return m_databases.Name(); }
    QString QName() const { return QString::fromStdString(Name()); }
    // Rows of the PostgreSQL table of schema Name().
    long long SourceCount(const std::string& table) const;
    // Rows of the MariaDB table (its count), through a connection of its own.
    long long TargetCount(const std::string& table) const;
    // A statement on the MariaDB database Name() / in the PostgreSQL schema Name().
    void ExecTarget(const std::string& sql) const;
    void ExecSource(const std::string& sql) const;

private:
    TTestDatabases m_databases;
};

// A main window of the application, logged on to both test servers; freed with the application
// object when it goes.
class TLoggedOnMain {
public:
    explicit TLoggedOnMain(const TUiServers& servers);
    ~TLoggedOnMain();
    TMainForm& Main() const { return *m_main; }

private:
    std::unique_ptr<TMainForm> m_main;
};

// Clicks the check box of the grid's row whose column nameColumn reads name.
void ClickRowCheck(QTableWidget* grid, const QString& name, int nameColumn = 1, int checkColumn = 0);
// Texts of a drop-down list, in order.
QStringList Items(const QComboBox* box);

// The base of the wizard test classes. Their initTestCase makes m_db (or their init, when each test
// function needs fresh tables); StartTest and EndTest serve as init and cleanup: each test function
// has a home folder of its own, and the main window it logs on goes before that folder.
class TWizardTestClass : public QObject {
protected:
    void StartTest();
    void EndTest();
    // A main window newly logged on to the test servers (the one before goes first).
    TMainForm& LogOn();
    // The wizard of the action, in a newly logged-on main window.
    TConvertWizard& Open(const char* action);
    // A Table To Table wizard in a newly logged-on main window, its pages filled with FillTableToTable
    // from the schema of m_db; it stays at the destination page.
    TConvertWizard& OpenTableToTable(const QString& source, const QString& dest = {}, const QString& loadType = {});
    // The file of that name in the home folder, written with the text and opened through a newly
    // logged-on main window as the kind's session: the wizard it shows, or null.
    TConvertWizard* OpenSessionText(const QString& name, const QString& convertType, const QString& text);
    // A Table To Table session of these keys after its kind and the schema of m_db on both sides,
    // opened as OpenSessionText opens it.
    TConvertWizard* OpenTableSession(const QString& name, const QString& keys);

    std::unique_ptr<TUiTestHome> m_home;
    std::unique_ptr<TChinookDatabases> m_db;
    std::unique_ptr<TLoggedOnMain> m_main;
};

// The page the wizard shows now, and the title of its step ("Source", "Target", "Map", "Summary" …).
QWidget& Page(TConvertWizard& wizard);
QString StepName(TConvertWizard& wizard);
// The drop-down list of that objectName on the page shown now.
QComboBox* PageCombo(TConvertWizard& wizard, const char* name);
// The first two pages of a Table To Table wizard filled as a user fills them: the schema and the
// source table, Next, then the schema, the destination table (when given) and the load type (when
// given). The wizard stays at its destination page.
void FillTableToTable(TConvertWizard& wizard, const QString& schema, const QString& source, const QString& dest = {},
                      const QString& loadType = {});

// The wizard that the main window's action of that objectName opened (it is then shown).
TConvertWizard* TriggerWizard(TMainForm& main, const char* actionName);
// The wizard shown now, or null.
TConvertWizard* OpenWizard();
// Clicks the wizard page's button (btnNext, btnBack, btnCancel …).
void ClickPage(TConvertWizard& wizard, const char* buttonName);

// Waits until the run the convert page started has ended (its Stop button is disabled again).
void WaitForRunEnd(TConvertWizard& wizard);

// Saves through the convert page's "Save Session" and the save dialog's button (OK or "Save && Make
// Batch File"); answers the saved path.
QString SaveSessionThroughDialog(TConvertWizard& wizard, const QString& enteredName, const char* button = "btnOK");

// The batch-file dialog that "Save && Make Batch File" opened, once it shows.
TLogonBatchFileCreateDlg* WaitForBatchDialog();

// Runs a session file headless against the test servers; answers the exit code (output on failure
// goes to the test log).
int RunSessionHeadless(const QString& sessionFile, const TUiServers& servers);

// The [Load] keys of a session file, as name=value lines in file order.
QStringList SessionKeys(const QString& fileName);

}  // namespace corvantis::test
