/*
 * Keeps, for each watched connection, only what is needed to ask its server to stop a running
 * statement. For PostgreSQL that is a libpq cancel object; for MySQL it is the server thread id
 * plus a copy of the connection settings. Watch adds a target under the mutex. Cancel sets the
 * flag, copies the shared target list under the lock, and sends the requests after releasing it.
 * Forget clears both the targets and the flag. Shared ownership keeps a target alive for a Cancel
 * in progress even if Forget empties the list meanwhile.
 */
#include "db/UUniCancel.h"

#include "db/UUniConnectionImpl.h"

#include <string>

namespace corvantis {

// Depending on the provider, either pgCancel or mySettings is filled; for an unknown provider
// neither is set and Cancel does nothing.
struct TUniCanceller::TTarget {
    // PostgreSQL: the cancel key of the backend.
    PGcancel* pgCancel = nullptr;
    // MySQL: the server thread and the settings to reach its server.
    unsigned long myThread = 0;
    std::unique_ptr<TUniConnection> mySettings;

    ~TTarget()
    {
        if (pgCancel)
            PQfreeCancel(pgCancel);
    }

    void Cancel() const
    {
        if (pgCancel) {
            // PQcancel writes its failure text into this buffer; zero-filling keeps the message
            // terminated when nothing is written.
            char message[256] = {};
            if (!PQcancel(pgCancel, message, sizeof message))
                throw EUniError(message, 0, "");
            return;
        }
        if (mySettings) {
            // The watched connection is busy with the statement, so the kill goes over a fresh
            // connection that closes again at the end of this scope.
            TUniConnection killer = ConnectSibling(*mySettings);
            killer.ExecSQL("KILL QUERY " + std::to_string(myThread));
        }
    }
};

TUniCanceller::TUniCanceller() = default;
TUniCanceller::~TUniCanceller() = default;

void TUniCanceller::Watch(const TUniConnection& connection)
{
    if (Cancelled()) {
        // Stopped between two statements of one run (a count, then the rows): the next never starts.
        throw EUniError("Execution stopped.", 0, "");
    }
    auto target = std::make_shared<TTarget>();
    if (connection.IsPostgreSQL()) {
        target->pgCancel = PQgetCancel(connection.Impl().RequirePg());
    } else if (connection.IsMySQL()) {
        target->myThread = mysql_thread_id(connection.Impl().RequireMy());
        // Only copies of the settings are kept, so nothing refers to the watched connection after
        // Watch returns.
        auto settings = std::make_unique<TUniConnection>(connection.ProviderName());
        settings->SetServer(connection.Server());
        settings->SetPort(connection.Port());
        settings->SetUsername(connection.Username());
        settings->SetPassword(connection.Password());
        settings->SetDatabase(connection.Database());
        settings->SetLimits(connection.Limits());
        settings->SpecificOptions() = connection.SpecificOptions();
        target->mySettings = std::move(settings);
    }
    const std::lock_guard lock(m_mutex);
    m_targets.push_back(std::move(target));
}

void TUniCanceller::Forget() noexcept
{
    const std::lock_guard lock(m_mutex);
    m_targets.clear();
    // Clearing the flag lets the next run's Watch succeed again.
    m_cancelled = false;
}

void TUniCanceller::Cancel()
{
    std::vector<std::shared_ptr<TTarget>> targets;
    {
        const std::lock_guard lock(m_mutex);
        // The flag is set before any request is sent, so a later Watch of this run raises even
        // when a request below fails. An exception from one target ends the loop for the rest.
        m_cancelled = true;
        targets = m_targets;
    }
    // Outside the lock: a MySQL cancel connects to the server.
    for (const auto& target : targets)
        target->Cancel();
}

bool TUniCanceller::Cancelled() const
{
    const std::lock_guard lock(m_mutex);
    return m_cancelled;
}

}  // namespace corvantis
