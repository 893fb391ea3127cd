/*
 * Blocks SIGINT and SIGTERM on the constructing thread and hands them to a watcher thread, which
 * waits for them synchronously in 200 ms slices so it can notice m_quit. The first signal sets
 * m_requested, prints a notice and calls the stop action under the mutex. A later signal writes a
 * line and exits the process. The destructor sets m_quit and joins the watcher, which can take up
 * to one slice, before restoring the earlier mask.
 */
#include "app/UStopSignals.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace corvantis {

namespace {

constexpr long kWatchSliceNanoseconds = 200'000'000;
constexpr int kSignalExitBase = 128;

}  // namespace

TStopSignals::TStopSignals()
{
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    // sigtimedwait receives only blocked signals, and the watcher thread started next inherits
    // this mask.
    pthread_sigmask(SIG_BLOCK, &m_signals, &m_previousMask);
    m_watcher = std::thread([this] { Watch(); });
}

TStopSignals::~TStopSignals()
{
    m_quit.store(true);
    m_watcher.join();
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

void TStopSignals::SetStopAction(std::function<void()> action)
{
    std::lock_guard lock(m_mutex);
    m_action = std::move(action);
}

void TStopSignals::Watch()
{
    const timespec slice{0, kWatchSliceNanoseconds};
    while (!m_quit.load()) {
        const int signal = sigtimedwait(&m_signals, nullptr, &slice);
        if (signal < 0)
            continue;   // the slice passed (EAGAIN) or a signal of another kind came (EINTR)
        if (m_requested.exchange(true)) {
            static const char kEnd[] = "corvantis: second signal, ending at once\n";
            (void)!::write(STDERR_FILENO, kEnd, sizeof kEnd - 1);
            ::_exit(kSignalExitBase + signal);
        }
        std::fprintf(stderr, "corvantis: %s received, stopping after the current row (send it again to end at once)\n",
                     signal == SIGINT ? "SIGINT" : "SIGTERM");
        // The lock is held while the action runs, so SetStopAction waits for an action in
        // progress.
        std::lock_guard lock(m_mutex);
        if (m_action)
            m_action();
    }
}

}  // namespace corvantis
