// SIGINT and SIGTERM during a headless run: the first asks the run to stop, a second ends it.
#pragma once

#include <atomic>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

namespace corvantis {

// While it lives, SIGINT and SIGTERM do not end the process: a thread of its own takes them and
// calls the stop action (the session executor's Stop), so that the item in hand finishes its rows
// so far, the summary is written and the run ends with exit code 1. A second signal ends the
// process at once (exit code 128 + the signal's number).
// Create it before any other thread of the run: threads started later inherit the blocked signals.
class TStopSignals {
public:
    TStopSignals();
    ~TStopSignals();
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

    // What the next signal does; an empty action only notes the request. Any thread.
    void SetStopAction(std::function<void()> action);
    // A signal has come.
    bool StopRequested() const { return m_requested.load(); }

private:
    void Watch();

    sigset_t m_signals{};
    sigset_t m_previousMask{};
    std::mutex m_mutex;
    std::function<void()> m_action;   // guarded by m_mutex
    std::atomic<bool> m_requested{false};
    std::atomic<bool> m_quit{false};
    std::thread m_watcher;
};

}  // namespace corvantis
