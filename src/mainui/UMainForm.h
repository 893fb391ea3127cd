// The main window: logon to both databases, the object-tree sheets, the conversion and tool
// commands, and the child windows of the database tools under a tab strip.
#pragma once

#include "base/USettingsStore.h"
#include "logon/UDBFacade.h"

#include <QMainWindow>
#include <QPointer>
#include <QThread>

#include <map>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QMdiArea;
class QTabBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;

namespace corvantis {

class TDBConvertApp;
class TConvertSessionObjectFactory;
class TCreateTableCommand;
class TDBObjectFactory;
class TDBToDBLogonForm;
class TLogonBatchFileCreator;
class TDBConvertFormManager;
class TDBObjectView;
class TSqlForm;
class TDialogFactory;
class TMDIPager;
class TNewTableCreator;
class TTableCreator;
class TTableInfo;
class TWorkspace;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // The application object hands in both database factories and the session factory; all
    // outlive the window.
    explicit TMainForm(TDBConvertApp& app, QWidget* parent = nullptr);
    ~TMainForm() override;

    bool IsLoggedOn() const { return m_loggedOn; }
    TDBToDBLogonForm& LogonForm() const { return *m_logonForm; }
    TDBConvertFormManager& FormManager() const { return *m_formManager; }
    TMDIPager& Pager() const { return *m_pager; }
    // The action of that objectName ("actLogon"); raises when there is none.
    QAction* Action(const char* name) const;

    // The commands of the menus and the toolbar.
    void Logon();
    void Logoff();
    void SelectTask();
    void RunConversion(const QString& convertType);
    void OpenSession(const QString& convertType, const QString& fileName);
    // "Create Batch File" with empty boxes, for the logon options of both sides.
    void CreateBatchFile();
    // The batch-file dialog's creator over the logon options of both sides.
    TLogonBatchFileCreator BatchFileCreator() const;
    TDBObjectView& SourceObjectView() const { return *m_sourceView; }
    TDBObjectView& TargetObjectView() const { return *m_targetView; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class TSide { Source, Target };

    // Building (UMainFormActions.cpp).
    void CreateActions();
    QAction* NewAction(const char* name, const QString& caption);
    void CreateMenus();
    void CreateToolBar();
    QToolButton* NewDropDownButton(const char* name, const QString& text, const QList<QAction*>& actions);
    void CreatePanels();
    QWidget* CreateDBSheet(QTabWidget* pages, TSide side);
    void ConnectActions();
    void ConnectHelpActions();
    void ConnectWindowActions();

    void FirstShow();
    void AfterLogonDialog();
    void EnterLoggedOnState();
    void LogoffWhenTreesIdle();
    void FinishLogoff(bool sourceClosed, bool targetClosed, const QString& error);
    void SetLoggedOn(bool loggedOn);
    void SetBusy(bool busy);
    void ShowStartDialogOnce();
    void UpdateHint();
    QString ProviderName(TSide side) const;
    QString SideCaption(TSide side) const;
    void ShowLog();
    void OpenExceptionFile();
    // The object trees' commands.
    TDBObjectView& ObjectView(TSide side) const { return side == TSide::Source ? *m_sourceView : *m_targetView; }
    void ViewTableData(TSide side);
    // The SQL windows and the database information (UMainFormTools.cpp).
    TDBObjectFactory& Factory(TSide side) const { return side == TSide::Source ? m_sourceDB : m_targetDB; }
    QString SidePrefix(TSide side) const;
    TSqlForm* OpenSqlForm(TSide side, const QString& caption);
    void OpenSqlQuery(TSide side);
    void OpenSqlFile(TSide side);
    void ShowDatabaseInformation();
    void CreateTable(TDBObjectView& objects);
    void ViewTableStruct(TDBObjectView& objects, const TTableInfo& tableInfo);

    TDBObjectFactory& m_sourceDB;
    TDBObjectFactory& m_targetDB;
    TConvertSessionObjectFactory& m_sessions;
    TSettingsStore m_settings;
    TDBFacade m_sourceFacade;
    TDBFacade m_targetFacade;
    std::unique_ptr<TDialogFactory> m_dialogs;
    std::unique_ptr<TDBConvertFormManager> m_formManager;
    std::unique_ptr<TWorkspace> m_workspace;
    // The trees' create-table dialogs: a new table, and a table's structure (read-only).
    std::unique_ptr<TNewTableCreator> m_newTable;
    std::unique_ptr<TTableCreator> m_structCreator;
    std::unique_ptr<TCreateTableCommand> m_structViewer;

    std::map<std::string, QAction*> m_actions;
    QList<QAction*> m_conversionActions;
    QList<QAction*> m_sessionActions;
    QList<QAction*> m_sqlActions;
    QList<QToolButton*> m_loggedOnButtons;   // the toolbar's drop-down buttons
    QAction* m_openSessionMenu = nullptr;     // the "Open Session" submenu of "File"
    TDBToDBLogonForm* m_logonForm = nullptr;
    TMDIPager* m_pager = nullptr;
    QMdiArea* m_mdiArea = nullptr;
    QTabBar* m_pgcChild = nullptr;
    QLabel* m_lblHint = nullptr;   // what to do next, over the empty work area
    QTabWidget* m_pgDBs = nullptr;
    QToolBar* m_tlbMain = nullptr;
    QComboBox* m_cbbSourceSchema = nullptr;
    QComboBox* m_cbbTargetSchema = nullptr;
    QTreeView* m_tvSourceDB = nullptr;
    QTreeView* m_tvTargetDB = nullptr;
    TDBObjectView* m_sourceView = nullptr;
    TDBObjectView* m_targetView = nullptr;

    QPointer<QThread> m_worker;   // the logoff under way, if any
    bool m_loggedOn = false;
    bool m_busy = false;
    bool m_firstShown = false;
    bool m_firstLogonPending = false;
    bool m_startDialogShown = false;
};

}  // namespace corvantis
