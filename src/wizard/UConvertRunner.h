// Runs a conversion in the window: the engine works on a thread of its own while the window stays
// responsive; what it reports reaches the controls through the event queue a few times a second,
// and Stop asks the engine to end at its next check.
#pragma once

#include "wizard/URunEventQueue.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QThread;

namespace corvantis {

class TConvertRunner : public QObject {
    Q_OBJECT
public:
    explicit TConvertRunner(QObject* parent = nullptr);
    ~TConvertRunner() override;

    TRunEventQueue& Queue() { return m_queue; }

    // work runs on the worker thread and answers whether the run succeeded; stop must be callable
    // from the window thread while work runs (it only sets the engine's stop flag). finished follows
    // once the last report is shown. A run already going is not started twice (answers false).
    bool Start(std::function<bool()> work, std::function<void()> stop);
    void Stop();
    bool IsRunning() const { return m_running; }
    bool StopRequested() const { return m_stopRequested; }
    // Waits for the worker thread (used when the window goes while a run is going).
    void Wait();

signals:
    // error: the message of an error that escaped the run ("" when none did).
    void finished(bool succeeded, const QString& error);

private:
    TRunEventQueue m_queue;
    QPointer<QThread> m_thread;
    std::function<void()> m_stop;
    bool m_running = false;
    bool m_stopRequested = false;
};

}  // namespace corvantis
