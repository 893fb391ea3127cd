/*
 * Drives the conversion wizard. A window-modal host dialog stacks the pages. TConvertWizard
 * creates the pages, the UI package, the session and the view configuration in a fixed order, then
 * moves between pages through callbacks set on each page. Subclasses pick the source page and the
 * step list, and the many-to-many kind adds an item-map page with its own binding and Next
 * handling. NewConvertWizard picks the subclass from the options' kind, deletes the wizard if
 * creation throws and otherwise deletes it later once it finishes.
 */
#include "wizard/UConvertWizard.h"

#include "app/UConvertSession.h"
#include "base/UClassCreators.h"
#include "base/ULog.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UDestSetOptions.h"
#include "options/UProcessObjects.h"
#include "options/USourceSetOptions.h"
#include "wizard/UConvertSessionViewConfiguration.h"
#include "wizard/UConvertUIPackage.h"
#include "wizard/UDestControllers.h"
#include "wizard/UItemMapDlg.h"
#include "wizard/UOutputDlg.h"
#include "wizard/UPartControllers.h"
#include "wizard/UServerCall.h"
#include "wizard/USourceControllers.h"
#include "wizard/USummaryDlg.h"

#include <QCloseEvent>
#include <algorithm>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvantis {

namespace {

constexpr int kHostWidth = 860;
constexpr int kHostHeight = 600;

// Narrows a factory page to the type a step needs. Any other type throws an EConvertError naming
// expected.
template <class T>
T* PageAs(TWizardDlg* page, const char* expected)
{
    auto* typed = dynamic_cast<T*>(page);
    if (!typed)
        throw EConvertError(std::string("The wizard's page is not a ") + expected);
    return typed;
}

}  // namespace

// Host.

TWizardHost::TWizardHost(QWidget* parent) : QDialog(parent), m_stack(new QStackedWidget(this))
{
    setObjectName("WizardHost");
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stack);
    resize(kHostWidth, kHostHeight);
}

void TWizardHost::AddPage(TWizardDlg* page)
{
    m_stack->addWidget(page);
}

void TWizardHost::ShowPage(TWizardDlg* page)
{
    m_stack->setCurrentWidget(page);
    setWindowTitle(page->windowTitle());
}

TWizardDlg* TWizardHost::CurrentPage() const
{
    // Every widget in the stack comes in through AddPage as a TWizardDlg, so the static cast
    // holds. An empty stack gives null.
    return static_cast<TWizardDlg*>(m_stack->currentWidget());
}

void TWizardHost::CloseNow()
{
    // Marks the host as closing, so this reject and any later reject or close event go straight
    // through instead of back to OnCloseRequest.
    m_closing = true;
    QDialog::reject();
}

void TWizardHost::reject()
{
    // Escape arrives here and the title-bar close arrives in closeEvent, and both defer to
    // OnCloseRequest. Without a handler, or once CloseNow ran, the dialog closes normally.
    if (m_closing || !OnCloseRequest) {
        QDialog::reject();
        return;
    }
    OnCloseRequest();
}

void TWizardHost::closeEvent(QCloseEvent* event)
{
    if (m_closing || !OnCloseRequest) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    OnCloseRequest();
}

// Wizard.

TConvertWizard::TConvertWizard(std::unique_ptr<TConvertTypeOptions> options, QWidget* parent)
    : QObject(parent), m_options(std::move(options)), m_host(new TWizardHost(parent))
{
    connect(m_host, &QDialog::finished, this, [this] { emit finished(); });
}

TConvertWizard::~TConvertWizard()
{
    // The pages go first, while the controllers whose views hold their controls still exist.
    delete m_host;
}

void TConvertWizard::Create()
{
    TConvertSessionObjectFactory& factory = SessionObjectFactory();
    // Pages must be added in step order, because SetSteps below numbers them by their index in
    // m_pages and GoBack walks that list.
    CreateSourcePages();
    // The destination page depends on the kind: many-to-many uses the set variant, every other
    // kind the single one.
    m_destPage = AddFactoryPage(Options().DestType(), Options().IsNToN() ? "DestSet" : "Dest");
    CreateItemMapPage();
    m_summaryPage = PageAs<TSimpleSummaryDlg>(AddFactoryPage(Options().DestType(), "Summary"), "TSimpleSummaryDlg");
    m_convertPage = PageAs<TOutputDlg>(AddFactoryPage(Options().SourceType(), "Convert"), "TOutputDlg");
    WireCallbacks();

    m_package = CheckedCast<TConvertUIPackage>(factory.NewConvertUIPackage(Options()), "TConvertUIPackage",
                                               "TConvertUIPackage");
    // Parts must exist before binding, because Part throws otherwise.
    m_package->CreateParts(Options());
    AfterPackagesCreated();
    BindPackagesToPages();

    // The session gets its own clone of the options, and the wizard keeps the original.
    m_session = CheckedCast<TConvertSession>(factory.NewSession(Options().Clone()), "TConvertSession",
                                             "TConvertSession");
    // The hook runs before the configuration is built, so anything it sets on the session is in
    // place when the controllers bind to their models.
    BeforeViewConfiguration();
    m_configuration = CheckedCast<TConvertSessionViewConfiguration>(
        factory.NewViewConfiguration(*m_session, *m_package), "TConvertSessionViewConfiguration",
        "TConvertSessionViewConfiguration");

    // The summary's values show the session's defaults from the start.
    m_configuration->RowsSelect().Load();
    m_configuration->Misc().Load();

    // Each page gets the whole step list together with its own index in page order.
    const std::vector<TWizardStep> steps = Steps();
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i)
        m_pages[i]->SetSteps(steps, i);
}

TWizardDlg* TConvertWizard::AddFactoryPage(const std::string& itemType, const std::string& role)
{
    return AddPage(CheckedCast<TWizardDlg>(SessionObjectFactory().NewWizardDialog(itemType, role), itemType + "/" + role,
                                          "TWizardDlg"));
}

TWizardDlg* TConvertWizard::AddPage(std::unique_ptr<TWizardDlg> page)
{
    // The stack takes the widget as a child of the host, so the unique_ptr lets go of it. m_pages
    // holds only non-owning pointers, in order.
    TWizardDlg* raw = page.release();
    m_host->AddPage(raw);
    m_pages.push_back(raw);
    return raw;
}

void TConvertWizard::WireCallbacks()
{
    m_destPage->OnNext = [this] { NextFromDestPage(); };
    // Next on the summary page switches to the convert page and starts the run at once.
    m_summaryPage->OnNext = [this] {
        ShowPage(m_convertPage);
        Run();
    };
    for (TWizardDlg* page : m_pages) {
        page->OnBack = [this, page] { GoBack(page); };
        page->OnClose = [this] { CloseAll(); };
    }
    m_pages.front()->BackButton()->setEnabled(false);
    m_convertPage->OnStop = [this] {
        m_configuration->Stop();   // the output says "Stopped"
        // Close is enabled as soon as Stop is requested, without waiting for the run to end.
        m_convertPage->findChild<QPushButton*>("btnClose")->setEnabled(true);
    };
    m_convertPage->OnSave = [this] { m_configuration->Save(); };
    m_convertPage->OnCloseQuery = [this] { return m_configuration->CheckSaveOnClose(); };
    m_convertPage->OnView = [this] { m_configuration->ViewDestData(); };
    // On the convert page, closing the host presses that page's Close button, so it takes the same
    // path as the button. On any other page the wizard closes at once.
    m_host->OnCloseRequest = [this] {
        if (CurrentPage() == m_convertPage)
            m_convertPage->findChild<QPushButton*>("btnClose")->click();
        else
            CloseAll();
    };
}

void TConvertWizard::BindPackagesToPages()
{
    using P = TConvertUIPackage;
    // The destination page carries both the destination and the field-map parts, and the summary
    // page carries rows select, misc and preview.
    m_package->Part(P::kSourceSet).Bind(*m_sourcePage);
    m_package->Part(P::kDestSet).Bind(*m_destPage);
    m_package->Part(P::kFieldMap).Bind(*m_destPage);
    m_package->Part(P::kRowsSelect).Bind(*m_summaryPage);
    m_package->Part(P::kMisc).Bind(*m_summaryPage);
    m_package->Part(P::kPreview).Bind(*m_summaryPage);
    m_package->Part(P::kExecute).Bind(*m_convertPage);
}

void TConvertWizard::RunNew()
{
    ShowPage(m_pages.front());
    m_host->open();
}

void TConvertWizard::RunOnSessionFile(const std::string& fileName)
{
    LogDebug("Load session file: " + fileName);
    m_configuration->Load(fileName);
    OpenAtSummary();
    m_host->open();
}

void TConvertWizard::OpenAtSummary()
{
    ShowSummary();
}

void TConvertWizard::ShowPage(TWizardDlg* page)
{
    m_host->ShowPage(page);
}

void TConvertWizard::ShowSummary()
{
    m_summaryPage->findChild<QPlainTextEdit*>("memSummary")->setPlainText(
        QString::fromStdString(m_session->GetDescription()));
    ShowPage(m_summaryPage);
}

void TConvertWizard::NextFromDestPage()
{
    TConvertSessionViewConfiguration& config = *m_configuration;
    // Both are validated before either is saved, so a failed check leaves the models untouched.
    if (!config.DestSet().Validate() || !config.FieldMap().Validate())
        return;
    config.DestSet().Save();
    config.FieldMap().SaveAndNotify();
    ShowSummary();
}

void TConvertWizard::GoBack(TWizardDlg* from)
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), from);
    if (found == m_pages.begin() || found == m_pages.end())
        return;
    ShowPage(*(found - 1));
}

void TConvertWizard::CloseAll()
{
    if (m_closing)
        return;
    m_closing = true;
    m_host->CloseNow();
}

void TConvertWizard::SetRunning(bool running)
{
    // While a run is going only Stop is usable. Each named button must exist on the convert page.
    for (const char* name : {"btnBack", "btnClose", "btnSaveConfig", "btnView"})
        m_convertPage->findChild<QPushButton*>(name)->setEnabled(!running);
    m_convertPage->findChild<QPushButton*>("btnStop")->setEnabled(running);
}

void TConvertWizard::Run()
{
    m_configuration->SaveAll();
    SetRunning(true);
    try {
        // The callback runs when execution ends and restores the buttons and the item grid. If
        // starting throws, the same happens and the error is passed on.
        m_configuration->Execute().Execute([this](bool) {
            SetRunning(false);
            m_configuration->ItemMap().RefreshPage();
        });
    } catch (...) {
        SetRunning(false);
        m_configuration->ItemMap().RefreshPage();
        throw;
    }
}

// One to one.

T1To1Wizard::T1To1Wizard(std::unique_ptr<TConvertTypeOptions> options, QWidget* parent)
    : TConvertWizard(std::move(options), parent)
{
}

void T1To1Wizard::CreateSourcePages()
{
    m_sourcePage = AddFactoryPage(Options().SourceType(), "Source");
    // Next moves on only when the source controller validates, and nothing is saved at this step.
    m_sourcePage->OnNext = [this] {
        if (Configuration().SourceSet().Validate())
            ShowPage(m_destPage);
    };
}

std::vector<TWizardStep> T1To1Wizard::Steps() const
{
    return {{"Source", "Config Source"}, {"Target", "Set Target"}, {"Summary", "Summary"}, {"Convert", "Convert Data"}};
}

// Many to one.

namespace {

// Next of a many-item source page: the choice saved, then the set pointed at its first item.
bool LeaveSourceSetPage(TConvertSessionViewConfiguration& config, TWizardDlg* page)
{
    // Many-item wizards require the many-item source controller, and any other throws.
    auto* sourceSet = dynamic_cast<TNItemSourceSetController*>(&config.SourceSet());
    if (!sourceSet)
        throw EConvertError("The source set of this wizard is not a many-item set");
    // The choice is saved before validation, so the model keeps it even when the check then fails.
    sourceSet->Choice().SaveAndNotify();
    if (!sourceSet->Validate())
        return false;
    TSourceSetOptions& options = config.Session().SourceSet();
    // The first item is selected through a server call over the page, and only then does the set's
    // controller save.
    CallServer(page, [&options] { options.SelectItem(0); });
    sourceSet->SaveAndNotify();
    return true;
}

}  // namespace

TNTo1Wizard::TNTo1Wizard(std::unique_ptr<TConvertTypeOptions> options, QWidget* parent)
    : TConvertWizard(std::move(options), parent)
{
}

void TNTo1Wizard::CreateSourcePages()
{
    m_sourcePage = AddFactoryPage(Options().SourceType(), "SourceSet");
    m_sourcePage->OnNext = [this] {
        if (LeaveSourceSetPage(Configuration(), m_sourcePage))
            ShowPage(m_destPage);
    };
}

std::vector<TWizardStep> TNTo1Wizard::Steps() const
{
    return {{"Open Source", "Open Source Set"}, {"Target", "Set Target"}, {"Summary", "Summary"},
            {"Convert", "Convert Data"}};
}

void TNTo1Wizard::BeforeViewConfiguration()
{
    Session().DestSet().DestOptions().MultiItem = true;
}

// Many to many.

TNToNWizard::TNToNWizard(std::unique_ptr<TConvertTypeOptions> options, QWidget* parent)
    : TConvertWizard(std::move(options), parent)
{
}

void TNToNWizard::CreateSourcePages()
{
    m_sourcePage = AddFactoryPage(Options().SourceType(), "SourceSet");
    m_sourcePage->OnNext = [this] {
        if (LeaveSourceSetPage(Configuration(), m_sourcePage))
            ShowPage(m_destPage);
    };
}

void TNToNWizard::CreateItemMapPage()
{
    // The many-to-many kind adds its own item-map page after the destination page, matching its
    // five-entry step list.
    m_itemMapPage = AddPage(std::make_unique<TItemMapDlg>());
    m_itemMapPage->OnNext = [this] {
        // The item map is validated, then saved, then the summary shows. A failed check stays on
        // the page.
        if (!Configuration().ItemMap().Validate())
            return;
        Configuration().ItemMap().Save();
        ShowSummary();
    };
}

std::vector<TWizardStep> TNToNWizard::Steps() const
{
    return {{"Open Source", "Open Source Set"}, {"Target", "Set Target Set"}, {"Map", "Map Items"},
            {"Summary", "Summary"}, {"Convert", "Convert Data"}};
}

// Like the base binding, but the item map has its own page and no preview part is bound.
void TNToNWizard::BindPackagesToPages()
{
    using P = TConvertUIPackage;
    Package().Part(P::kSourceSet).Bind(*m_sourcePage);
    Package().Part(P::kDestSet).Bind(*m_destPage);
    Package().Part(P::kFieldMap).Bind(*m_destPage);
    Package().Part(P::kItemMap).Bind(*m_itemMapPage);
    Package().Part(P::kRowsSelect).Bind(SummaryPage());
    Package().Part(P::kMisc).Bind(SummaryPage());
    Package().Part(P::kExecute).Bind(ConvertPage());
}

void TNToNWizard::AfterPackagesCreated()
{
    ConvertPage().findChild<QPushButton*>("btnView")->setText("View Last");
}

void TNToNWizard::NextFromDestPage()
{
    TConvertSessionViewConfiguration& config = Configuration();
    if (!config.DestSet().Validate() || !config.FieldMap().Validate())
        return;
    // Here the field map is saved before the destination, and both notify.
    config.FieldMap().SaveAndNotify();
    config.DestSet().SaveAndNotify();
    ShowPage(m_itemMapPage);
}

// Creation.

TConvertWizard* NewConvertWizard(std::unique_ptr<TConvertTypeOptions> options, QWidget* parent)
{
    TConvertWizard* wizard = nullptr;
    // Kinds are checked in this order. The options are moved only in the branch that matches, so
    // the final branch can still describe them.
    if (options->IsOneToOne())
        wizard = new T1To1Wizard(std::move(options), parent);
    else if (options->IsNToOne())
        wizard = new TNTo1Wizard(std::move(options), parent);
    else if (options->IsNToN())
        wizard = new TNToNWizard(std::move(options), parent);
    else
        throw EConvertError("No wizard for " + options->GetDescription());
    // Connected before Create, so a finished wizard deletes itself later. A throwing Create
    // deletes it here, and its destructor deletes the host.
    QObject::connect(wizard, &TConvertWizard::finished, wizard, &QObject::deleteLater);
    try {
        wizard->Create();
    } catch (...) {
        delete wizard;
        throw;
    }
    return wizard;
}

TConvertWizard* NewConvertWizard(const std::string& convertType, QWidget* parent)
{
    return NewConvertWizard(TConvertTypeOptions::CreateFromConvertType(convertType), parent);
}

}  // namespace corvantis
