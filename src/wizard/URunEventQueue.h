// Carries what a conversion on a worker thread reports to the window thread: events wait in order
// and are shown a few times a second, the latest position replacing the one still waiting.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <mutex>
#include <vector>

namespace corvantis {

class TRunEventQueue : public QObject {
    Q_OBJECT
public:
    // Often enough to look live, rarely enough that the window never falls behind the run.
    static constexpr int kIntervalMs = 200;
    // Keys of events where only the latest counts.
    enum TKey { ekNone, ekProgress, ekBatchProgress };

    explicit TRunEventQueue(QObject* parent = nullptr);

    // Any thread. On the queue's own thread the event runs at once; from elsewhere it waits for
    // the next drain. A keyed event replaces the last waiting event when that has the same key.
    void Post(std::function<void()> event, TKey key = ekNone);
    // Window thread: runs every waiting event in order.
    void Drain();
    // Drains every interval between Start and Stop; Stop drains a last time.
    void Start();
    void Stop();
    bool IsActive() const { return m_timer.isActive(); }

private:
    struct TEvent {
        std::function<void()> run;
        TKey key;
    };
    std::mutex m_mutex;
    std::vector<TEvent> m_events;
    QTimer m_timer;
};

}  // namespace corvantis
