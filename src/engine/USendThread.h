// A thread that sends one group of rows at a time while the caller gathers the next.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace corvantis {

// Runs one job at a time on a thread of its own, so that a buffered strategy gathers its next
// group of rows while the server takes the previous one. The caller hands the destination
// connection to the job and does not touch it until Wait has returned.
class TSendThread {
public:
    TSendThread() = default;
    TSendThread(const TSendThread&) = delete;
    TSendThread& operator=(const TSendThread&) = delete;
    // Waits for a running job and ends the thread.
    ~TSendThread();
    // Starts the job; a job still running is waited for first (its error is then lost: call Wait).
    void Start(std::function<void()> job);
    // Runs the job on the caller's thread instead; Wait returns what it raised.
    void Run(const std::function<void()>& job);
    // Waits for the running job, if any; returns what it raised.
    std::exception_ptr Wait();
    bool Busy() const { return m_busy; }

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_job;
    std::exception_ptr m_error;
    bool m_pending = false;   // a job waits for the thread or runs (guarded by m_mutex)
    bool m_quit = false;
    bool m_busy = false;      // the caller's view: started and not yet waited for
    bool m_inline = false;    // the job ran in Run
    std::thread m_thread;
};

}  // namespace corvantis
