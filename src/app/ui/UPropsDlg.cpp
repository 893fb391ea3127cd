/*
 * Shows one task's fields in a dialog and saves the edited task through the scheduler on OK. The
 * name and the account are shown read-only. The trigger kind combo and the TTaskTriggerEdit are
 * linked, so choosing a kind resets the editor to that kind. accept builds a copy of the task from
 * the widgets and replaces m_task only after Save succeeds.
 */
#include "app/ui/UPropsDlg.h"

#include "app/ui/UTaskDialogs.h"
#include "app/ui/UTaskTriggerEdit.h"
#include "periphery/UMessageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvantis {

namespace {

// The dialog's lower bound on width, in pixels.
constexpr int kMinimumWidth = 600;

}  // namespace

TPropsDlg::TPropsDlg(TCronScheduler scheduler, TCronTask task, QWidget* parent)
    : QDialog(parent), m_scheduler(std::move(scheduler)), m_task(std::move(task))
{
    setObjectName("PropsDlg");
    setWindowTitle(Q(m_task.name));
    setMinimumWidth(kMinimumWidth);

    auto* taskGroup = new QGroupBox("Task", this);
    taskGroup->setObjectName("grpTask");
    auto* form = new QFormLayout(taskGroup);
    auto* name = new QLabel(Q(m_task.name), taskGroup);
    name->setObjectName("lblTaskName");
    form->addRow("Name:", name);
    // Each row binds a member pointer to the new edit's object name and the task field it starts
    // from, so one loop creates all four edits.
    const std::pair<QLineEdit**, std::pair<const char*, const std::string*>> kEdits[] = {
        {&m_edApplication, {"edApplication", &m_task.application}},
        {&m_edParameters, {"edParameters", &m_task.parameters}},
        {&m_edWorkingFolder, {"edWorkingFolder", &m_task.workingFolder}},
        {&m_edComment, {"edComment", &m_task.comment}},
    };
    // Index-parallel to kEdits; the two arrays must list their rows in the same order.
    const char* kLabels[] = {"R&un:", "&Parameters:", "&Start in:", "C&omment:"};
    for (std::size_t i = 0; i < std::size(kEdits); ++i) {
        auto* edit = new QLineEdit(Q(*kEdits[i].second.second), taskGroup);
        edit->setObjectName(kEdits[i].second.first);
        *kEdits[i].first = edit;
        auto* label = new QLabel(kLabels[i], taskGroup);
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    auto* account = new QLabel(Q(m_scheduler.Crontab().OwnerName()), taskGroup);
    account->setObjectName("lblAccount");
    form->addRow("Run as:", account);
    m_chkEnabled = new QCheckBox("&Enabled (scheduled task runs at specified time)", taskGroup);
    m_chkEnabled->setObjectName("chkEnabled");
    m_chkEnabled->setChecked(m_task.enabled);
    form->addRow(m_chkEnabled);

    auto* scheduleGroup = new QGroupBox("Schedule", this);
    scheduleGroup->setObjectName("grpSchedule");
    m_cbTriggerKind = new QComboBox(scheduleGroup);
    m_cbTriggerKind->setObjectName("cbTriggerKind");
    for (const char* text : kTriggerKindTexts)
        m_cbTriggerKind->addItem(text);
    // The combo index is the TTriggerKind value, so kTriggerKindTexts must follow enum order.
    m_cbTriggerKind->setCurrentIndex(static_cast<int>(m_task.trigger.kind));
    m_triggerEdit = new TTaskTriggerEdit(scheduleGroup);
    m_triggerEdit->SetTrigger(m_task.trigger);
    // Picking another kind calls SetKind, so the editor switches to that kind's fields.
    connect(m_cbTriggerKind, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_triggerEdit->SetKind(static_cast<TTriggerKind>(index)); });
    auto* kindLabel = new QLabel("Schedule &task:", scheduleGroup);
    kindLabel->setBuddy(m_cbTriggerKind);
    auto* scheduleLayout = new QFormLayout(scheduleGroup);
    scheduleLayout->addRow(kindLabel, m_cbTriggerKind);
    scheduleLayout->addRow(m_triggerEdit);

    QDialogButtonBox* buttons = NewOkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(taskGroup);
    layout->addWidget(scheduleGroup);
    layout->addWidget(buttons);
}

// Fields without a widget, such as the name and the creator, carry over from the original task.
void TPropsDlg::accept()
{
    TCronTask task = m_task;
    task.application = S(m_edApplication->text().trimmed());
    task.parameters = S(m_edParameters->text());
    task.workingFolder = S(m_edWorkingFolder->text().trimmed());
    task.comment = S(m_edComment->text());
    task.enabled = m_chkEnabled->isChecked();
    task.trigger = m_triggerEdit->Trigger();
    try {
        // On failure the dialog stays open and m_task keeps its earlier values.
        m_scheduler.Save(task);   // refuses what the crontab cannot hold, with the reason
    } catch (const std::exception& e) {
        ShowMessageDlg(this, QMessageBox::Warning, QString::fromStdString(e.what()));
        return;
    }
    m_task = task;
    QDialog::accept();
}

}  // namespace corvantis
