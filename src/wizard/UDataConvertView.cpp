/*
 * Implements the view's event registry and signal blocking, guarded change firing and validation
 * refusals, plus the scoped disabling guard and two widget helpers. DisableEvents blocks each
 * registered control and remembers whether it was already blocked, so EnableEvents restores that
 * state rather than unblocking every control.
 */
#include "wizard/UDataConvertView.h"

#include "periphery/UMessageDlg.h"
#include "periphery/UUiErrorHandler.h"

#include <QComboBox>
#include <QWidget>

namespace corvantis {

TDataConvertView::~TDataConvertView() = default;

void TDataConvertView::RegisterEvent(QObject* control, const char* eventName)
{
    m_events.push_back({control, control->objectName() + "." + QString::fromLatin1(eventName)});
}

void TDataConvertView::DisableEvents()
{
    for (auto& entry : m_events) {
        // The QPointer clears when a control is destroyed, so entries for deleted controls are
        // skipped here and in EnableEvents.
        if (entry.control)
            entry.wasBlocked = entry.control->blockSignals(true);
    }
    m_eventsDisabled = true;
}

void TDataConvertView::EnableEvents()
{
    for (auto& entry : m_events) {
        if (entry.control)
            entry.control->blockSignals(entry.wasBlocked);
    }
    m_eventsDisabled = false;
}

QStringList TDataConvertView::EventRegistry() const
{
    QStringList names;
    for (const auto& entry : m_events)
        names << entry.name;
    return names;
}

void TDataConvertView::FireChange()
{
    // Called from a control's signal: an error must end here, shown, not in the event loop.
    if (!m_eventsDisabled && m_changeEvent)
        RunGuarded(m_page, m_changeEvent);
}

bool TDataConvertView::Refuse(const QString& message, QWidget* focus)
{
    ShowPageMessage(m_page, message);
    if (focus)
        focus->setFocus();
    return false;
}

// Records whether the view was already disabled, so a nested guard neither disables again nor
// re-enables on exit; only the outermost guard restores the events.
TViewEventsDisabled::TViewEventsDisabled(TDataConvertView* view)
    : m_view(view), m_wasDisabled(view && view->EventsDisabled())
{
    if (m_view && !m_wasDisabled)
        m_view->DisableEvents();
}

TViewEventsDisabled::~TViewEventsDisabled()
{
    if (m_view && !m_wasDisabled)
        m_view->EnableEvents();
}

void FillComboBox(QComboBox* box, const std::vector<std::string>& names)
{
    box->clear();
    for (const auto& name : names)
        box->addItem(QString::fromStdString(name));
    // Index -1 undoes the automatic selection of the first item added to an empty box, leaving
    // nothing chosen.
    box->setCurrentIndex(-1);
}

void ShowPageMessage(QWidget* page, const QString& message)
{
    ShowMessageDlg(page, QMessageBox::Information, message);
}

}  // namespace corvantis
