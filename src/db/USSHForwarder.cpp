/*
 * Runs the data path of the SSH tunnel on its own thread. The constructor opens a wake pipe, one
 * spare direct-tcpip channel and a libssh event for the session, then starts Run. From then on
 * only that thread touches the session, the forwards and the spare, until Stop writes to the wake
 * pipe and joins it. Run polls the pipe, the listening socket, the session socket and each client
 * socket. It puts each new client on a channel, copies bytes both ways and drops forwards that
 * have finished. Errors and the lost-session flag are the only state shared with the owner, under
 * m_mutex.
 */
#include "db/USSHForwarder.h"

#include "db/USSHConnection.h"

#include <libssh/libssh.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvantis {

namespace {

// Longest wait of one pass of Run, so the channels are read and the spare's age checked at least
// this often even when no socket is ready.
constexpr int kPollMilliseconds = 50;
constexpr std::size_t kBufferSize = 32768;
// Errors beyond this count are dropped until TakeErrors empties the list.
constexpr std::size_t kMaxKeptErrors = 100;
// The channel opened with the tunnel serves the first local connection only while it is fresh:
// database servers drop a connection that stays silent for long (MariaDB after 10 s).
constexpr auto kSpareLifetime = std::chrono::seconds(5);
constexpr const char* kOriginHost = "127.0.0.1";

bool SendAll(int socket, const char* data, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL makes a send to a client that has closed fail with an error instead of
        // raising SIGPIPE; a short send continues where it stopped, and EINTR is retried.
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool WriteAll(ssh_channel channel, const char* data, std::size_t size)
{
    while (size > 0) {
        // size is at most kBufferSize here, so the 32-bit cast keeps it whole; a return of 0 or
        // less stops the copy and the caller marks the forward failed.
        const int written = ssh_channel_write(channel, data, static_cast<std::uint32_t>(size));
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void FreeChannel(ssh_channel channel)
{
    if (!channel)
        return;
    // A channel the server already closed is only freed; null is accepted, so callers may pass an
    // empty spare.
    if (ssh_channel_is_open(channel))
        ssh_channel_close(channel);
    ssh_channel_free(channel);
}

// Hands over what a channel still holds after the server closed it.
void DrainChannel(ssh_channel channel, int socket)
{
    char buffer[kBufferSize];
    int read = 0;
    // Stops when the channel holds no more data or the client can no longer be written to.
    while ((read = ssh_channel_read_nonblocking(channel, buffer, sizeof buffer, 0)) > 0) {
        if (!SendAll(socket, buffer, static_cast<std::size_t>(read)))
            return;
    }
}

void CloseSocket(int& socket)
{
    // Set to -1 after closing, so a later call, e.g. from the destructor after CloseAll, does
    // nothing.
    if (socket >= 0)
        ::close(socket);
    socket = -1;
}

}  // namespace

// Pairs one accepted client socket with its channel and owns both; removing it from m_forwards
// frees the channel and closes the socket.
struct TSSHForwarder::TForward {
    TForward(int clientSocket, ssh_channel forwardChannel) : socket(clientSocket), channel(forwardChannel) {}
    ~TForward()
    {
        FreeChannel(channel);
        CloseSocket(socket);
    }
    TForward(const TForward&) = delete;
    TForward& operator=(const TForward&) = delete;

    // Done when a copy failed, when both directions have sent their end, or when the server closed
    // the channel.
    bool Finished() const { return failed || (clientEof && channelEof) || ssh_channel_is_closed(channel); }

    int socket;
    ssh_channel channel;
    bool clientEof = false;    // the local client closed its sending side
    bool channelEof = false;   // the database closed its sending side
    bool failed = false;
};

TSSHForwarder::TSSHForwarder(ssh_session_struct* session, int listenSocket, std::string destHost, int destPort,
                             int localPort)
    : m_session(session), m_listenSocket(listenSocket), m_destHost(std::move(destHost)), m_destPort(destPort),
      m_localPort(localPort)
{
    int wake[2];
    // Stop writes one byte here to wake poll; non-blocking, so that write never waits.
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        // The listen socket was handed over, so every failure here closes it.
        CloseSocket(m_listenSocket);
        throw ESSHError("Can not start the SSH tunnel: " + std::string(std::strerror(errno)));
    }
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];
    m_spare = OpenChannel();
    if (!m_spare) {
        const std::string message = "Can not open an SSH channel to " + m_destHost + ":" +
                                    std::to_string(m_destPort) + ": " + ssh_get_error(m_session);
        CloseSocket(m_listenSocket);
        CloseSocket(m_wakeRead);
        CloseSocket(m_wakeWrite);
        throw ESSHError(message);
    }
    m_spareOpened = std::chrono::steady_clock::now();
    m_event = ssh_event_new();
    // Without a working event the loop still runs; it only skips processing session traffic that
    // arrives while no channel is read.
    if (m_event && ssh_event_add_session(m_event, m_session) != SSH_OK) {
        ssh_event_free(m_event);
        m_event = nullptr;
    }
    // Started last, once every member is set; the thread reads them without a lock.
    m_thread = std::thread([this] { Run(); });
}

TSSHForwarder::~TSSHForwarder()
{
    // The thread is joined before CloseAll, so the two never touch m_forwards at once; the event
    // leaves the session before it is freed.
    Stop();
    CloseAll();
    if (m_event) {
        ssh_event_remove_session(m_event, m_session);
        ssh_event_free(m_event);
    }
    CloseSocket(m_wakeRead);
    CloseSocket(m_wakeWrite);
}

void TSSHForwarder::Stop() noexcept
{
    // A second call returns at once.
    if (!m_thread.joinable())
        return;
    const char stop = 'x';
    // One byte is enough: Run leaves on any event on the pipe and never reads from it.
    while (::write(m_wakeWrite, &stop, 1) < 0 && errno == EINTR) {
    }
    m_thread.join();
}

std::vector<std::string> TSSHForwarder::TakeErrors()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> errors;
    // Swapping under the lock hands over everything gathered so far and leaves the list empty for
    // the thread.
    errors.swap(m_errors);
    return errors;
}

bool TSSHForwarder::SessionLost() const
{
    std::lock_guard lock(m_mutex);
    return m_sessionLost;
}

void TSSHForwarder::AddError(std::string text)
{
    std::lock_guard lock(m_mutex);
    if (m_errors.size() < kMaxKeptErrors)
        m_errors.push_back(std::move(text));
}

ssh_channel_struct* TSSHForwarder::OpenChannel()
{
    ssh_channel channel = ssh_channel_new(m_session);
    if (!channel)
        return nullptr;
    if (ssh_channel_open_forward(channel, m_destHost.c_str(), m_destPort, kOriginHost, m_localPort) != SSH_OK) {
        ssh_channel_free(channel);
        return nullptr;
    }
    return channel;
}

void TSSHForwarder::Run()
{
    std::vector<pollfd> fds;
    while (true) {
        fds.clear();
        // Slot 0 is the wake pipe, 1 the listening socket, 2 the session socket, and 3 + i the
        // client of m_forwards[i].
        fds.push_back({m_wakeRead, POLLIN, 0});
        fds.push_back({m_listenSocket, POLLIN, 0});
        fds.push_back({ssh_get_fd(m_session), POLLIN, 0});
        for (const auto& forward : m_forwards)
            fds.push_back({forward->clientEof ? -1 : forward->socket, POLLIN, 0});
        // Accept below may append forwards that had no slot in this poll, so only the first
        // polledForwards are matched against fds.
        const std::size_t polledForwards = m_forwards.size();
        if (::poll(fds.data(), fds.size(), kPollMilliseconds) < 0 && errno != EINTR) {
            AddError("SSH tunnel: poll failed: " + std::string(std::strerror(errno)));
            break;
        }
        // An event on the wake pipe means Stop was called; the loop leaves at once and the
        // destructor closes channels and sockets.
        if (fds[0].revents != 0)
            break;
        // Keep-alive requests and the server's goodbye arrive also while no channel is read.
        if (fds[2].revents != 0 && m_event)
            ssh_event_dopoll(m_event, 0);
        if (fds[1].revents & POLLIN)
            Accept();
        for (std::size_t i = 0; i < polledForwards; ++i) {
            if (fds[3 + i].revents & (POLLIN | POLLHUP | POLLERR))
                PumpClient(*m_forwards[i]);
        }
        // Repeated until a pass moves no bytes.
        while (PumpChannels()) {
        }
        std::erase_if(m_forwards, [](const auto& forward) {
            // A channel the server closed before its EOF was read may still hold data; that data
            // is handed to the client before Finished removes the forward.
            if (!forward->failed && !forward->channelEof && ssh_channel_is_closed(forward->channel))
                DrainChannel(forward->channel, forward->socket);
            return forward->Finished();
        });
        DropStaleSpare();
        // Checked after the pumping, so data already received reaches the clients before the
        // tunnel shuts.
        if (!ssh_is_connected(m_session)) {
            {
                std::lock_guard lock(m_mutex);
                m_sessionLost = true;
            }
            AddError("SSH tunnel: the connection to the SSH server was lost: " +
                     std::string(ssh_get_error(m_session)));
            // Refuse new local connections rather than let them hang in the backlog.
            CloseAll();
            break;
        }
    }
}

void TSSHForwarder::Accept()
{
    // A failed accept, such as a client that already gave up, is ignored.
    int client = ::accept4(m_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    const int noDelay = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    ssh_channel channel = TakeSpareChannel();
    if (!channel)
        channel = OpenChannel();
    if (!channel) {
        AddError("SSH tunnel: can not open an SSH channel to " + m_destHost + ":" + std::to_string(m_destPort) +
                 ": " + ssh_get_error(m_session));
        // The client sees its connection closed at once instead of waiting on a tunnel that has no
        // channel for it.
        CloseSocket(client);
        return;
    }
    m_forwards.push_back(std::make_unique<TForward>(client, channel));
}

ssh_channel_struct* TSSHForwarder::TakeSpareChannel()
{
    ssh_channel channel = m_spare;
    m_spare = nullptr;
    if (!channel)
        return nullptr;
    // Lets the library take in whatever the server sent meanwhile, so a closed channel shows as such.
    ssh_channel_poll(channel, 0);
    // E.g. a spare opened 3 s before the first client serves it; at 6 s it is freed, and Accept
    // opens a new channel.
    const bool fresh = std::chrono::steady_clock::now() - m_spareOpened < kSpareLifetime;
    if (fresh && ssh_channel_is_open(channel) && !ssh_channel_is_eof(channel))
        return channel;
    FreeChannel(channel);
    return nullptr;
}

void TSSHForwarder::DropStaleSpare()
{
    // Run calls this on every pass, so an unused spare is freed about one pass after
    // kSpareLifetime runs out.
    if (m_spare && std::chrono::steady_clock::now() - m_spareOpened >= kSpareLifetime) {
        FreeChannel(m_spare);
        m_spare = nullptr;
    }
}

void TSSHForwarder::PumpClient(TForward& forward)
{
    char buffer[kBufferSize];
    // MSG_DONTWAIT keeps the thread from blocking when the socket turns out to have nothing to
    // read.
    const ssize_t received = ::recv(forward.socket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (received > 0) {
        if (!WriteAll(forward.channel, buffer, static_cast<std::size_t>(received)))
            forward.failed = true;
        return;
    }
    if (received == 0) {
        // The client is done sending; the EOF goes on to the database, but the socket stays open
        // for the reply.
        forward.clientEof = true;
        ssh_channel_send_eof(forward.channel);
        return;
    }
    // No data just now is not an error; any other failure ends the forward.
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        forward.failed = true;
}

// One pass over every channel; true when any bytes moved, so the caller passes again: reading one
// channel may have taken in the data of another.
bool TSSHForwarder::PumpChannels()
{
    char buffer[kBufferSize];
    bool moved = false;
    for (const auto& forward : m_forwards) {
        if (forward->failed || forward->channelEof)
            continue;
        // A return of 0 or SSH_AGAIN moves nothing and leaves the forward as it is.
        const int read = ssh_channel_read_nonblocking(forward->channel, buffer, sizeof buffer, 0);
        if (read > 0) {
            moved = true;
            if (!SendAll(forward->socket, buffer, static_cast<std::size_t>(read)))
                forward->failed = true;
        } else if (read == SSH_EOF) {
            // The database is done sending; half-closing the socket tells the client, while the
            // client can still send.
            forward->channelEof = true;
            ::shutdown(forward->socket, SHUT_WR);
        } else if (read < 0 && read != SSH_AGAIN) {
            forward->failed = true;
        }
    }
    return moved;
}

void TSSHForwarder::CloseAll()
{
    // Each forward's destructor frees its channel and closes its client; closing the listening
    // socket makes the system refuse new connects to the local port. Each step leaves its member
    // empty, so a second call does nothing.
    m_forwards.clear();
    FreeChannel(m_spare);
    m_spare = nullptr;
    CloseSocket(m_listenSocket);
}

}  // namespace corvantis
