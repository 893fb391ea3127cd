// What the wizard tests and scenes share: the Chinook sample in a PostgreSQL schema of its own with
// destination tables in a MariaDB database of the same name, a logged-on main window, and a
// user's choices in the wizard's lists.
#pragma once

#include "support/UTestDatabases.h"
#include "ui/UUiTestSupport.h"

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

// Chooses the item of that text in a drop-down list as a user does: opens the list and clicks it.
void ChooseItem(QComboBox* box, const QString& text);
// Clicks the check box of the grid's row whose column nameColumn reads name.
void ClickRowCheck(QTableWidget* grid, const QString& name, int nameColumn = 1, int checkColumn = 0);
// Texts of a drop-down list, in order.
QStringList Items(const QComboBox* box);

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
