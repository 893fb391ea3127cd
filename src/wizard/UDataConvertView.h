// A view: the controls of one controller, their values, their validation and their change events.
//
// A view registers each control whose signals mean "the user changed something" with
// RegisterEvent(control, "OnChange"); the registry lists them as "<objectName>.<event>". While a
// controller writes a model into the controls it calls DisableEvents/EnableEvents (or holds a
// TViewEventsDisabled), which blocks the registered controls' signals, so that filling controls
// never fires a change back into the models. Connect the controls' signals to FireChange (or to a
// handler that ends in it); Validate shows its own message, focuses the control and answers false
// when the controls hold no usable value.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QWidget;

namespace corvantis {

class TDataConvertView {
public:
    // page: the form the controls live on (parent of message boxes and of server calls).
    explicit TDataConvertView(QWidget* page) : m_page(page) {}
    virtual ~TDataConvertView();
    TDataConvertView(const TDataConvertView&) = delete;
    TDataConvertView& operator=(const TDataConvertView&) = delete;

    void SetChangeEvent(std::function<void()> event) { m_changeEvent = std::move(event); }
    void RegisterEvent(QObject* control, const char* eventName);
    void DisableEvents();
    void EnableEvents();
    bool EventsDisabled() const { return m_eventsDisabled; }
    // "<objectName>.<event>" of every registered control, in registration order.
    QStringList EventRegistry() const;

    virtual bool Validate() { return true; }
    // Calls the change event unless events are disabled.
    void FireChange();

    QWidget* Page() const { return m_page; }

protected:
    // Shows the message over the page, focuses the control and answers false (for Validate).
    bool Refuse(const QString& message, QWidget* focus);

private:
    struct TEntry {
        QPointer<QObject> control;
        QString name;
        bool wasBlocked = false;
    };

    QWidget* m_page;
    std::function<void()> m_changeEvent;
    std::vector<TEntry> m_events;
    bool m_eventsDisabled = false;
};

// Disables the view's events for the lifetime of this object (no-op for a null view).
class TViewEventsDisabled {
public:
    explicit TViewEventsDisabled(TDataConvertView* view);
    ~TViewEventsDisabled();
    TViewEventsDisabled(const TViewEventsDisabled&) = delete;
    TViewEventsDisabled& operator=(const TViewEventsDisabled&) = delete;

private:
    TDataConvertView* m_view;
    bool m_wasDisabled;
};

// Replaces the drop-down's items by the names, none chosen.
void FillComboBox(QComboBox* box, const std::vector<std::string>& names);

// Shows a validation or information message over the page (window-modal; the caller goes on).
void ShowPageMessage(QWidget* page, const QString& message);

}  // namespace corvantis
