/*
 * Collects events posted from other threads under a mutex and runs them in order in Drain on the
 * queue's own thread, either on the timer between Start and Stop or before a direct post.
 */
#include "wizard/URunEventQueue.h"

#include <QThread>

namespace corvantis {

TRunEventQueue::TRunEventQueue(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TRunEventQueue::Drain);
}

void TRunEventQueue::Post(std::function<void()> event, TKey key)
{
    if (QThread::currentThread() == thread()) {
        // The waiting events run first, so an event posted directly still comes after those posted
        // before it.
        Drain();   // what waits came first
        event();
        return;
    }
    const std::lock_guard lock(m_mutex);
    if (key != ekNone && !m_events.empty() && m_events.back().key == key)
        m_events.back().run = std::move(event);
    else
        m_events.push_back({std::move(event), key});
}

void TRunEventQueue::Drain()
{
    std::vector<TEvent> events;
    {
        const std::lock_guard lock(m_mutex);
        // The list is swapped out under the lock and run outside it, so an event that calls Post
        // itself does not block on this drain's mutex.
        events.swap(m_events);
    }
    for (const TEvent& event : events)
        event.run();
}

void TRunEventQueue::Start() { m_timer.start(); }

void TRunEventQueue::Stop()
{
    m_timer.stop();
    Drain();
}

}  // namespace corvantis
