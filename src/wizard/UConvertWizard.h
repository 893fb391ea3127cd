// The conversion wizards: one window that walks through the pages of a conversion kind, validating
// and saving each page before it leaves it, and runs (or saves) the session on its last page.
//
//   T1To1Wizard   "TableToTable", "QueryToTable":  Source, Target, Summary, Convert
//   TNTo1Wizard   "TableSetToTable":               Open Source, Target, Summary, Convert
//   TNToNWizard   "TableSetToTableSet":            Open Source, Target, Map, Summary, Convert
//
// Usage: NewConvertWizard(kind, parent), then RunNew() or RunOnSessionFile(path); both show the
// window (modal to parent's window) and return at once; finished() tells when it has closed.
// Pages come from the session object factory by item type and role; the UI package's parts are
// bound to them, then the view configuration connects the session's models and the pages.
#pragma once

#include "wizard/UWizardDlg.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QStackedWidget;

namespace corvantis {

class TConvertSession;
class TConvertSessionViewConfiguration;
class TConvertTypeOptions;
class TConvertUIPackage;
class TOutputDlg;
class TSimpleSummaryDlg;

// The window a wizard's pages are shown in, one at a time; its caption is the current page's.
class TWizardHost : public QDialog {
    Q_OBJECT
public:
    explicit TWizardHost(QWidget* parent);
    void AddPage(TWizardDlg* page);   // owned from now on
    void ShowPage(TWizardDlg* page);
    TWizardDlg* CurrentPage() const;
    // Closing the window (Escape, the title bar) asks this; it decides whether and how to close.
    std::function<void()> OnCloseRequest;
    // Closes without asking.
    void CloseNow();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QStackedWidget* m_stack;
    bool m_closing = false;
};

class TConvertWizard : public QObject {
    Q_OBJECT
public:
    ~TConvertWizard() override;

    // Builds pages, packages, session and view configuration; call once after construction.
    void Create();
    void RunNew();
    // Loads the file into the session and the pages, then shows the summary; a file that cannot be
    // loaded raises before anything is shown.
    void RunOnSessionFile(const std::string& fileName);

    TWizardHost& Host() const { return *m_host; }
    const std::vector<TWizardDlg*>& Pages() const { return m_pages; }
    TWizardDlg* CurrentPage() const { return m_host->CurrentPage(); }
    TConvertSession& Session() const { return *m_session; }
    TConvertSessionViewConfiguration& Configuration() const { return *m_configuration; }
    TWizardDlg& DestPage() const { return *m_destPage; }
    TSimpleSummaryDlg& SummaryPage() const { return *m_summaryPage; }
    TOutputDlg& ConvertPage() const { return *m_convertPage; }

signals:
    void finished();

protected:
    TConvertWizard(std::unique_ptr<TConvertTypeOptions> options, QWidget* parent);

    // Slots of the kinds, in order.
    virtual void CreateSourcePages() = 0;
    virtual void CreateItemMapPage() {}
    virtual std::vector<TWizardStep> Steps() const = 0;
    virtual void BindPackagesToPages();
    virtual void AfterPackagesCreated() {}
    virtual void BeforeViewConfiguration() {}
    virtual void NextFromDestPage();
    virtual void OpenAtSummary();

    // A page of the factory for the item type and role, hosted and listed.
    TWizardDlg* AddFactoryPage(const std::string& itemType, const std::string& role);
    TWizardDlg* AddPage(std::unique_ptr<TWizardDlg> page);
    void ShowPage(TWizardDlg* page);
    void ShowSummary();
    void GoBack(TWizardDlg* from);
    void CloseAll();
    void Run();
    void SetRunning(bool running);

    const TConvertTypeOptions& Options() const { return *m_options; }
    TConvertUIPackage& Package() const { return *m_package; }
    TWizardDlg* m_sourcePage = nullptr;
    TWizardDlg* m_destPage = nullptr;
    TWizardDlg* m_itemMapPage = nullptr;

private:
    void WireCallbacks();

    std::unique_ptr<TConvertTypeOptions> m_options;
    std::unique_ptr<TConvertSession> m_session;
    std::unique_ptr<TConvertUIPackage> m_package;
    std::unique_ptr<TConvertSessionViewConfiguration> m_configuration;
    // Owned: freed first, since its pages hold the controls the views use. It is also a child of the
    // wizard's parent window (for its modality), which may free it first; the pointer then clears.
    QPointer<TWizardHost> m_host;
    std::vector<TWizardDlg*> m_pages;      // owned by the host
    TSimpleSummaryDlg* m_summaryPage = nullptr;
    TOutputDlg* m_convertPage = nullptr;
    bool m_closing = false;
};

class T1To1Wizard : public TConvertWizard {
    Q_OBJECT
public:
    T1To1Wizard(std::unique_ptr<TConvertTypeOptions> options, QWidget* parent);

protected:
    void CreateSourcePages() override;
    std::vector<TWizardStep> Steps() const override;
};

class TNTo1Wizard : public TConvertWizard {
    Q_OBJECT
public:
    TNTo1Wizard(std::unique_ptr<TConvertTypeOptions> options, QWidget* parent);

protected:
    void CreateSourcePages() override;
    std::vector<TWizardStep> Steps() const override;
    void BeforeViewConfiguration() override;
};

class TNToNWizard : public TConvertWizard {
    Q_OBJECT
public:
    TNToNWizard(std::unique_ptr<TConvertTypeOptions> options, QWidget* parent);

protected:
    void CreateSourcePages() override;
    void CreateItemMapPage() override;
    std::vector<TWizardStep> Steps() const override;
    void BindPackagesToPages() override;
    void AfterPackagesCreated() override;
    void NextFromDestPage() override;
};

// The wizard of the kind (ConvertType "TableToTable" …), created and built; raises for an unknown kind.
// The wizard is a child of parent and frees itself once it has closed.
TConvertWizard* NewConvertWizard(std::unique_ptr<TConvertTypeOptions> options, QWidget* parent);
TConvertWizard* NewConvertWizard(const std::string& convertType, QWidget* parent);

}  // namespace corvantis
