// What the tests and screenshot scenes of the database tools share: a logged-on main window, the
// Chinook tables in a schema of their own, and choosing entries as a user does.
#pragma once

#include "ui/UUiTestSupport.h"

#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

class QTreeView;

namespace corvantis {
class TCreateTableDlg;
class TSqlForm;
class TDBObjectView;
class TMainForm;
class TUniConnection;
}

namespace corvantis::test {

// A new PostgreSQL schema of a random name on a connection of its own, dropped again at the end.
class TPgTestSchema {
public:
    explicit TPgTestSchema(const TServerSettings& postgres);
    virtual ~TPgTestSchema();
    TPgTestSchema(const TPgTestSchema&) = delete;
    TPgTestSchema& operator=(const TPgTestSchema&) = delete;

    const std::string& Name() const { return m_name; }
    TUniConnection& Connection() const { return *m_connection; }
    // "schema.name", for statements.
    std::string Table(const std::string& name) const { return m_name + "." + name; }

private:
    std::string m_name;
    std::unique_ptr<TUniConnection> m_connection;
};

// The Chinook tables (with their rows when asked) and a view "album_artist" in a schema of their own.
class TChinookSchema : public TPgTestSchema {
public:
    explicit TChinookSchema(const TServerSettings& postgres, bool withRows = false);
    static QStringList TableNames();
};

// The application and its main window, shown and logged on to both test servers; the run ends
// (both sides logged off, the application destroyed) with the object.
class TLoggedOnMainForm {
public:
    explicit TLoggedOnMainForm(const TUiServers& servers);
    ~TLoggedOnMainForm();
    TLoggedOnMainForm(const TLoggedOnMainForm&) = delete;
    TLoggedOnMainForm& operator=(const TLoggedOnMainForm&) = delete;
    TMainForm& Form() const { return *m_main; }

private:
    std::unique_ptr<TMainForm> m_main;
};

// What each test function of the tools starts from: a home folder of its own and, with the test
// servers there, a main window logged on to both.
class TToolsTestRun {
public:
    TToolsTestRun();
    TMainForm& Form() const { return m_main->Form(); }

private:
    TUiTestHome m_home;
    std::unique_ptr<TLoggedOnMainForm> m_main;   // goes before the home folder
};

// The child of the tree's root category ("Tables" 0, "Views" 1) of that name, invalid when absent.
QModelIndex TreeObject(const QTreeView& tree, int category, const QString& name);
QStringList TreeObjects(const QTreeView& tree, int category);
// Clicks the node; a right click opens the popup, whose entry of that objectName is then chosen.
void ClickTreeNode(QTreeView& tree, const QModelIndex& index, Qt::MouseButton button = Qt::LeftButton);
void ChooseFromTreePopup(QTreeView& tree, const QModelIndex& index, const char* actionName);
// Waits until the view has listed its objects under a root of that text.
void WaitForTree(const TDBObjectView& view, const QTreeView& tree, const QString& rootText);

// The create-table dialog the main window shows (it keeps one per command it has run).
TCreateTableDlg& WaitForCreateTableDlg(const TMainForm& main);

// Opens an SQL window of that side through the toolbar's "Sql Query" button.
TSqlForm& OpenSqlWindow(TMainForm& main, bool target = false);
// Puts the text into the editor (typed when short, else pasted) and presses F8; waits until the
// run has ended.
void RunInSqlWindow(TSqlForm& form, const QString& text);
// Presses F8 without waiting.
void StartRunInSqlWindow(TSqlForm& form, const QString& text);
void WaitForSqlRun(TSqlForm& form, int timeoutMs = 30000);

}  // namespace corvantis::test
