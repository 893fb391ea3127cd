// The moving part of the SSH tunnel: every connection accepted on the local port gets its own
// direct-tcpip channel through the SSH session, and a thread of the forwarder's own copies the bytes
// both ways until either side closes.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ssh_session_struct;
struct ssh_channel_struct;
struct ssh_event_struct;

namespace corvantis {

class TSSHForwarder {
public:
    // Takes over listenSocket (bound and listening). The session is not owned and must stay connected
    // until the forwarder is destroyed; from construction on only the forwarder's thread uses it.
    // One channel to destHost:destPort is opened at once, so an unreachable database fails here
    // (ESSHError) rather than on the first local connection; that channel serves the first one.
    TSSHForwarder(ssh_session_struct* session, int listenSocket, std::string destHost, int destPort,
                  int localPort);
    // Stops the thread, then closes every channel and socket.
    ~TSSHForwarder();
    // Stops the thread; what it was doing is finished, channels and sockets stay until destruction.
    void Stop() noexcept;
    TSSHForwarder(const TSSHForwarder&) = delete;
    TSSHForwarder& operator=(const TSSHForwarder&) = delete;

    // Problems the thread met since the last call (failed channels, lost session); the caller logs
    // them on its own thread, because loggers are not shared across threads.
    std::vector<std::string> TakeErrors();
    bool SessionLost() const;

private:
    struct TForward;

    ssh_channel_struct* OpenChannel();
    void Run();
    void Accept();
    ssh_channel_struct* TakeSpareChannel();
    void DropStaleSpare();
    void PumpClient(TForward& forward);
    bool PumpChannels();
    void CloseAll();
    void AddError(std::string text);

    ssh_session_struct* m_session;     // non-owning
    int m_listenSocket;
    std::string m_destHost;
    int m_destPort;
    int m_localPort;
    ssh_event_struct* m_event = nullptr;   // takes in what the server sends while no channel is read
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    ssh_channel_struct* m_spare = nullptr;
    std::chrono::steady_clock::time_point m_spareOpened;
    std::vector<std::unique_ptr<TForward>> m_forwards;
    mutable std::mutex m_mutex;          // guards m_errors and m_sessionLost
    std::vector<std::string> m_errors;
    bool m_sessionLost = false;
    std::thread m_thread;
};

}  // namespace corvantis
