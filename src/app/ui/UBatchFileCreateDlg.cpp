/*
 * Builds the Create Batch File dialog, its logon-aware subclass and the helper that opens it. The
 * base dialog keeps the options object and the scheduler but builds no widgets itself. A subclass
 * lays out its own panels, then calls FileBoxes and Buttons for the three file boxes and the three
 * buttons. Both actions copy the boxes into the options, validate them and write the script; OK
 * then shows the file, while the schedule button opens the task list for it.
 * TLogonBatchFileCreator makes dialogs that delete themselves on close and opens them
 * window-modal.
 */
#include "app/ui/UBatchFileCreateDlg.h"

#include "app/ui/UTaskDialogs.h"
#include "app/ui/UTaskListForm.h"
#include "db/UDBLogonOption.h"
#include "periphery/UMessageDlg.h"
#include "periphery/UShellOpen.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace corvantis {

namespace {

constexpr int kPanelWidth = 560;

}  // namespace

// ---- TBatchFileCreateDlg ----

TBatchFileCreateDlg::TBatchFileCreateDlg(std::unique_ptr<TBatchOptions> options, TCronScheduler scheduler,
                                         QWidget* parent)
    : QDialog(parent), m_options(std::move(options)), m_scheduler(std::move(scheduler))
{
    setObjectName("BatchFileCreateDlg");
    setWindowTitle("Create Batch File");
}

// Each row comes from the table below, so another file box needs only another entry; *b.edit is
// read for the buddy only after NewFileBox has been handed the member's address.
QWidget* TBatchFileCreateDlg::FileBoxes()
{
    auto* box = new QWidget(this);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    // The batch filter keeps only its part before the first '|', via section('|', 0, 0).
    const struct {
        const char* name;
        const char* label;
        QString filter;
        bool save;
        QLineEdit** edit;
    } kBoxes[] = {
        {"edSessionFile", "&Session File", "Session files (*.uld *.ulq *.uls *.ula)", false, &m_edSessionFile},
        {"edLogFile", "&Log File", "Log files (*.log)", true, &m_edLogFile},
        {"edBatchFile", "&Batch File", QString(kBatchFileFilter).section('|', 0, 0), true, &m_edBatchFile},
    };
    for (const auto& b : kBoxes) {
        QWidget* fileBox = NewFileBox(box, b.name, b.filter, b.save, b.edit);
        auto* label = new QLabel(b.label, box);
        label->setBuddy(*b.edit);
        form->addRow(label, fileBox);
    }
    return box;
}

QLayout* TBatchFileCreateDlg::Buttons()
{
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("btnOK");
    // OK alone stays the default button; the other two turn autoDefault off so Enter in a box
    // triggers OK. The "&&" shows a literal '&' instead of marking a shortcut key.
    ok->setDefault(true);
    auto* schedule = new QPushButton("Create && Schedule Task", this);
    schedule->setObjectName("btnCreateSchedule");
    schedule->setAutoDefault(false);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("btnCancel");
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { CreateBatchFile(); });
    connect(schedule, &QPushButton::clicked, this, [this] { CreateAndSchedule(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QHBoxLayout;
    layout->addStretch(1);
    layout->addWidget(ok);
    layout->addWidget(schedule);
    layout->addWidget(cancel);
    return layout;
}

void TBatchFileCreateDlg::SetSessionFile(const QString& sessionFile)
{
    m_edSessionFile->setText(sessionFile);
    // Only the extension changes: /data/run.uld gives /data/run.log, and the batch name takes
    // kBatchFileExtension in the same way.
    m_edLogFile->setText(Q(ChangeFileExt(S(sessionFile), "log")));
    m_edBatchFile->setText(Q(ChangeFileExt(S(sessionFile), kBatchFileExtension)));
}

bool TBatchFileCreateDlg::CollectAndSave()
{
    // The boxes are trimmed before they reach the options, so stray spaces never become part of a
    // file name.
    m_options->SessionFile = S(m_edSessionFile->text().trimmed());
    m_options->LogFile = S(m_edLogFile->text().trimmed());
    m_options->BatchFile = S(m_edBatchFile->text().trimmed());
    // A refused name keeps the dialog open with what the user typed.
    if (!m_options->Validate()) {
        ShowMessageDlg(this, QMessageBox::Warning, Q(m_options->ErrorMessage()));
        return false;
    }
    // A failed write is shown as an error and, like a refused name, keeps the dialog open.
    try {
        m_options->SaveBatchFile();
    } catch (const std::exception& e) {
        ShowMessageDlg(this, QMessageBox::Critical, Q(e.what()));
        return false;
    }
    return true;
}

void TBatchFileCreateDlg::CreateBatchFile()
{
    if (!CollectAndSave())
        return;
    // The name and owner are copied before accept(), since a dialog with WA_DeleteOnClose may be
    // deleted once closed; the lambda captures these copies and never this.
    const QString batchFile = Q(m_options->BatchFile);
    QWidget* owner = parentWidget();
    accept();
    // The message box is parented to the owner, and only when it is dismissed is the file opened
    // or its location shown.
    QMessageBox* box = ShowMessageDlg(owner, QMessageBox::Information, "File " + batchFile + " Created.");
    QObject::connect(box, &QMessageBox::finished, box,
                     [owner, batchFile] { OpenOrShowLocation(owner, QUrl::fromLocalFile(batchFile)); });
}

void TBatchFileCreateDlg::CreateAndSchedule()
{
    if (!CollectAndSave())
        return;
    // The task list outlives this dialog, which closes now.
    m_taskList = new TTaskListForm(m_scheduler, Q(m_options->Executable()), parentWidget());
    // Parented to the dialog's parent and freed on its own close, so the accept() below does not
    // take it down.
    m_taskList->setAttribute(Qt::WA_DeleteOnClose);
    m_taskList->open();
    m_taskList->NewTaskFor(Q(m_options->BatchFile));
    accept();
}

// ---- TLogonBatchFileCreateDlg ----

TLogonBatchFileCreateDlg::TLogonBatchFileCreateDlg(TDBLogonOption* source, TDBLogonOption* target, QString executable,
                                                   TCronScheduler scheduler, QWidget* parent)
    : TBatchFileCreateDlg(std::make_unique<TLogonBatchOptions>(S(executable), source, target), std::move(scheduler),
                          parent)
{
    // Panels first, then the base's file boxes and buttons; FileBoxes has to run here so
    // SetSessionFile later finds the boxes.
    setObjectName("LogonBatchFileCreateDlg");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LogonPanel("pnlSource", source, " (Source DB)", "lblSourceType", "lblSourceOption"));
    layout->addWidget(LogonPanel("pnlTarget", target, " (Target DB)", "lblTargetType", "lblTargetOption"));
    layout->addWidget(FileBoxes());
    layout->addLayout(Buttons());
}

QWidget* TLogonBatchFileCreateDlg::LogonPanel(const char* name, TDBLogonOption* option, const char* role,
                                              const char* typeLabel, const char* optionLabel)
{
    auto* panel = new QGroupBox(this);
    panel->setObjectName(name);
    panel->setMinimumWidth(kPanelWidth);
    auto* type = new QLabel(panel);
    type->setObjectName(typeLabel);
    QFont bold = type->font();
    bold.setBold(true);
    type->setFont(bold);
    auto* text = new QLabel(panel);
    text->setObjectName(optionLabel);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A null option leaves both labels empty; an empty database type leaves only the heading
    // blank.
    if (option) {
        const std::string dbType = option->GetDBType();
        if (!dbType.empty())
            type->setText(Q(dbType + role));
        // Built with the asterisks in place: no character of a password decides what is shown.
        text->setText(Q(option->GetMaskedParamsText()).trimmed());
    }
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(type);
    layout->addWidget(text);
    return panel;
}

// ---- TLogonBatchFileCreator ----

TLogonBatchFileCreator::TLogonBatchFileCreator(TDBLogonOption* source, TDBLogonOption* target, QString executable,
                                               std::optional<TCronScheduler> scheduler)
    : m_source(source), m_target(target), m_executable(std::move(executable)),
      m_scheduler(scheduler.value_or(TCronScheduler(UserCrontab())))
{
}

TLogonBatchFileCreateDlg* TLogonBatchFileCreator::NewDialog(QWidget* parent) const
{
    auto* dialog = new TLogonBatchFileCreateDlg(m_source, m_target, m_executable, m_scheduler, parent);
    // From here the dialog owns itself: it is deleted on close, so callers must not delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

TLogonBatchFileCreateDlg* TLogonBatchFileCreator::Show(QWidget* parent) const
{
    TLogonBatchFileCreateDlg* dialog = NewDialog(parent);
    // open() shows the dialog window-modal and returns at once; the outcome arrives through the
    // buttons' slots.
    dialog->open();
    return dialog;
}

TLogonBatchFileCreateDlg* TLogonBatchFileCreator::ShowForSession(QWidget* parent, const QString& sessionFile) const
{
    TLogonBatchFileCreateDlg* dialog = NewDialog(parent);
    // The boxes are filled before the dialog is shown, so the user sees the derived log and batch
    // names straight away.
    dialog->SetSessionFile(sessionFile);
    dialog->open();
    return dialog;
}

}  // namespace corvantis
