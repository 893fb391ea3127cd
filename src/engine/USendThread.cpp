/*
 * Runs one job at a time on a worker thread created by the first Start. The job and its error pass
 * through m_job and m_error under m_mutex, and m_changed wakes both sides. m_pending is true while
 * a job waits or runs; m_busy is true from Start or Run until the caller's Wait. Run executes the
 * job on the caller's thread but stores the error the same way, so one Wait serves both paths.
 */
#include "engine/USendThread.h"

#include <utility>

namespace corvantis {

TSendThread::~TSendThread()
{
    if (!m_thread.joinable())
        return;
    {
        std::unique_lock lock(m_mutex);
        // The destructor lets a pending job finish before setting m_quit, because Loop checks
        // m_quit first and would otherwise drop a job that has not yet run.
        m_changed.wait(lock, [this] { return !m_pending; });
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void TSendThread::Start(std::function<void()> job)
{
    // A job started earlier and never waited for is waited for here; the error it returned is
    // discarded.
    if (m_busy)
        Wait();
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Loop(); });
    {
        std::lock_guard lock(m_mutex);
        m_job = std::move(job);
        m_error = nullptr;
        m_pending = true;
    }
    m_busy = true;
    m_changed.notify_all();
}

void TSendThread::Run(const std::function<void()>& job)
{
    if (m_busy)
        Wait();
    std::exception_ptr error;
    try {
        job();
    } catch (...) {
        error = std::current_exception();
    }
    std::lock_guard lock(m_mutex);
    m_error = error;
    // Run marks the job busy and inline, so the next Wait returns its error straight away without
    // waiting on the thread.
    m_busy = true;
    m_inline = true;
}

std::exception_ptr TSendThread::Wait()
{
    if (!m_busy)
        return nullptr;
    if (m_inline) {
        std::lock_guard lock(m_mutex);
        m_busy = false;
        m_inline = false;
        return std::exchange(m_error, nullptr);
    }
    std::unique_lock lock(m_mutex);
    // Waits until Loop clears m_pending after the job ends; m_error then holds what the job threw,
    // or null.
    m_changed.wait(lock, [this] { return !m_pending; });
    m_busy = false;
    return std::exchange(m_error, nullptr);
}

void TSendThread::Loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pending || m_quit; });
        if (m_quit)
            return;
        // The job is moved out and the lock released while it runs, so Wait and the destructor can
        // take the mutex in the meantime.
        std::function<void()> job = std::move(m_job);
        lock.unlock();
        std::exception_ptr error;
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        m_error = error;
        m_pending = false;
        m_changed.notify_all();
    }
}

}  // namespace corvantis
