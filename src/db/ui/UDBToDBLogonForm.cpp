/*
 * Puts the logon forms of a source factory and a target factory on two tab pages and accepts only
 * once both report a connection. The constructor takes each factory's logon form from its logon
 * procedure and embeds it in a page in multi-logon mode. It also wires each form's busyChanged
 * signal to UpdateButtons, so Ok and Cancel are disabled while either side is busy. accept, reject
 * and closeEvent all refuse to close while Busy. accept also switches to the first side that is
 * not connected and tells the user. The destructor detaches both forms before Qt frees the pages.
 */
#include "db/ui/UDBToDBLogonForm.h"

#include "base/URttiUtil.h"
#include "db/UUniConnection.h"
#include "db/ui/UDBLogonForm.h"
#include "dialect/UDBDictionary.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "periphery/UHelp.h"
#include "periphery/UMessageDlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace corvantis {

namespace {

// Uses the dictionary's provider name when the factory has a dictionary, otherwise the
// connection's provider name; the result goes into tab captions and prompts.
QString ProviderOf(TDBObjectFactory& factory)
{
    if (const TDBDictionary* dictionary = factory.GetDictionary())
        return QString::fromStdString(dictionary->GetProviderName());
    return QString::fromStdString(factory.GetConnection().ProviderName());
}

QPushButton* AddButton(QWidget* owner, QHBoxLayout* row, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, owner);
    button->setObjectName(name);
    row->addWidget(button);
    return button;
}

}  // namespace

TDBToDBLogonForm::TDBToDBLogonForm(TDBObjectFactory& source, TDBObjectFactory& target, QWidget* parent)
    : QDialog(parent), m_source(source), m_target(target)
{
    setObjectName("DBToDBLogonForm");
    m_pgcDB = new QTabWidget(this);
    m_pgcDB->setObjectName("pgcDB");
    auto* tsSource = new QWidget(m_pgcDB);
    tsSource->setObjectName("tsSource");
    auto* tsDest = new QWidget(m_pgcDB);
    tsDest->setObjectName("tsDest");
    // The source tab is added first so it gets index 0; the Help lambda and accept rely on index 0
    // being the source and index 1 the target.
    m_pgcDB->addTab(tsSource, ProviderOf(source) + " (Source)");
    m_pgcDB->addTab(tsDest, ProviderOf(target) + " (Target)");
    // EmbedSide throws EConvertError when a factory's logon form is not a TDBLogonForm.
    m_sourceForm = EmbedSide(source, tsSource, "Source");
    m_targetForm = EmbedSide(target, tsDest, "Dest");

    auto* buttons = new QHBoxLayout;
    m_btnHelp = AddButton(this, buttons, "btnHelp", "Help");
    buttons->addStretch(1);
    m_btConnect = AddButton(this, buttons, "btConnect", "Ok");
    m_btCancel = AddButton(this, buttons, "btCancel", "Cancel");
    // Makes Ok the default button, so Enter in the dialog goes through accept and its checks.
    m_btConnect->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pgcDB);
    layout->addLayout(buttons);

    connect(m_btConnect, &QPushButton::clicked, this, &TDBToDBLogonForm::accept);
    connect(m_btCancel, &QPushButton::clicked, this, &TDBToDBLogonForm::reject);
    // Opens the help topic of the page now shown: index 0 gives the source form, any other index
    // the target form.
    connect(m_btnHelp, &QPushButton::clicked, this, [this] {
        const auto* page = m_pgcDB->currentIndex() == 0 ? m_sourceForm : m_targetForm;
        OpenHelpTopic(this, page->HelpTopic());
    });
    setWindowTitle("Corvantis Logon");
}

TDBToDBLogonForm::~TDBToDBLogonForm()
{
    // The embedded dialogs belong to their logon procedures: take them out before Qt frees the pages.
    m_sourceForm->Detach();
    m_targetForm->Detach();
}

TDBLogonForm* TDBToDBLogonForm::EmbedSide(TDBObjectFactory& factory, QWidget* page, const char* side)
{
    // The logon procedure hands out its form as a TObject; if the cast fails, the error text names
    // the expected class, built from the factory's type name and "LogonForm".
    TObject& object = factory.GetLogon().GetLogonForm();
    auto* form = dynamic_cast<TDBLogonForm*>(&object);
    if (!form) {
        throw EConvertError(TRttiUtil::CastErrorText("TComponent", "TDBLogonForm",
                                                     QualifiedClassName(factory.GetTypeName(), "LogonForm")));
    }
    // With zero margins, the embedded form fills its page.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    form->SetRole(side);
    form->SetFormUseMode(TFormUseMode::fumMultiLogon);
    form->EmbedIn(page);
    // Each change in either form's busy state re-evaluates Ok and Cancel.
    connect(form, &TDBLogonForm::busyChanged, this, [this] { UpdateButtons(); });
    return form;
}

// True only when both embedded forms report a connection.
bool TDBToDBLogonForm::BothConnected() const { return m_sourceForm->IsConnected() && m_targetForm->IsConnected(); }

bool TDBToDBLogonForm::Busy() const { return m_sourceForm->IsBusy() || m_targetForm->IsBusy(); }

// Help stays enabled; only Ok and Cancel depend on the busy state of the two sides.
void TDBToDBLogonForm::UpdateButtons()
{
    m_btConnect->setEnabled(!Busy());
    m_btCancel->setEnabled(!Busy());
}

void TDBToDBLogonForm::showEvent(QShowEvent* event)
{
    // Refreshes both forms before the dialog appears, so connections made earlier show on their
    // pages.
    m_sourceForm->RefreshStatus();
    m_targetForm->RefreshStatus();
    QDialog::showEvent(event);
}

// The source is checked first, so when neither side is connected, page 0 is shown with the source
// prompt.
void TDBToDBLogonForm::accept()
{
    if (Busy())
        return;
    if (!m_sourceForm->IsConnected()) {
        m_pgcDB->setCurrentIndex(0);
        ShowMessageDlg(this, QMessageBox::Information, "Please log on to source " + ProviderOf(m_source));
        return;
    }
    if (!m_targetForm->IsConnected()) {
        m_pgcDB->setCurrentIndex(1);
        ShowMessageDlg(this, QMessageBox::Information, "Please log on to target " + ProviderOf(m_target));
        return;
    }
    QDialog::accept();
}

// Covers both Cancel and Escape; while either side is busy the call does nothing and the dialog
// stays open.
void TDBToDBLogonForm::reject()
{
    if (!Busy())
        QDialog::reject();
}

// Closing from the window frame is ignored while a logon is under way on either side.
void TDBToDBLogonForm::closeEvent(QCloseEvent* event)
{
    if (Busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace corvantis
