/*
 * Runs one piece of work at a time on a background thread. Start starts the event queue and the
 * worker, and the completion callback stops the queue, resets the state and emits finished. The
 * destructor stops the work and waits for the thread.
 */
#include "wizard/UConvertRunner.h"

#include "periphery/UBackgroundCall.h"

#include <QThread>

#include <memory>

namespace corvantis {

TConvertRunner::TConvertRunner(QObject* parent) : QObject(parent), m_queue() {}

TConvertRunner::~TConvertRunner()
{
    Stop();
    Wait();
}

bool TConvertRunner::Start(std::function<bool()> work, std::function<void()> stop)
{
    if (m_running)
        return false;
    m_running = true;
    m_stopRequested = false;
    m_stop = std::move(stop);
    // The flag is shared by both lambdas so the completion callback can read the worker's answer
    // after the worker lambda is gone.
    auto succeeded = std::make_shared<bool>(false);
    m_queue.Start();
    m_thread = RunInBackground(
        this, [work = std::move(work), succeeded] { *succeeded = work(); },
        [this, succeeded](const QString& error) {
            m_queue.Stop();
            m_running = false;
            m_stop = {};
            emit finished(*succeeded && error.isEmpty(), error);
        });
    return true;
}

void TConvertRunner::Stop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    if (m_stop)
        m_stop();
}

void TConvertRunner::Wait()
{
    if (m_thread)
        m_thread->wait();
}

}  // namespace corvantis
