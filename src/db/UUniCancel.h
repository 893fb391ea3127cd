// Stops a statement that is running on a connection, from another thread.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace corvantis {

class TUniConnection;

// A runaway statement is stopped by the server on request: PostgreSQL through the connection's
// cancel key (PQcancel), MySQL with "KILL QUERY <thread id>" on a connection of its own. The thread
// that runs the statements watches its connections before it starts one; any thread may cancel.
class TUniCanceller {
public:
    TUniCanceller();
    ~TUniCanceller();
    TUniCanceller(const TUniCanceller&) = delete;
    TUniCanceller& operator=(const TUniCanceller&) = delete;

    // The connection (open) becomes a target of Cancel until Forget. Call it while the connection
    // is idle, on the thread that uses it; nothing of the connection is kept but its cancel data.
    // After a Cancel (until Forget) it raises "Execution stopped." instead: the caller is about to
    // start a further statement of the stopped run.
    void Watch(const TUniConnection& connection);
    void Forget() noexcept;
    // Asks the server to stop whatever the watched connections run now; a statement that has
    // already ended is not affected. Talks to the server: never call it on a window thread.
    // Raises EUniError when the request cannot be sent.
    void Cancel();
    // Cancel was called since the last Forget.
    bool Cancelled() const;

private:
    struct TTarget;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<TTarget>> m_targets;
    bool m_cancelled = false;
};

}  // namespace corvantis
