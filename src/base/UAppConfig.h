// The program's configuration file config.ini, read once and never written.
#pragma once

#include <string>

namespace corvantis {

inline constexpr int kDefaultReadBuffer = 50;
inline constexpr int kMaxReadBuffer = 65535;
// The most items, and the most streams of one table, a run works on at once.
inline constexpr int kMaxParallel = 16;

// [Connection]: how long a client waits for a server and how it notices a dead one, in seconds.
// The defaults leave room for a slow server and a big bulk load.
struct TConnectionSettings {
    int connectTimeout = 20;       // ConnectTimeout: TCP connect and logon, both servers
    int keepAliveIdle = 60;        // KeepAliveIdle: silence before the first TCP keepalive probe
    int keepAliveInterval = 10;    // KeepAliveInterval: between probes
    int keepAliveCount = 6;        // KeepAliveCount: unanswered probes that end the connection
    int readTimeout = 3600;        // ReadTimeout: MySQL, the longest wait for a statement's answer
    int writeTimeout = 3600;       // WriteTimeout: MySQL, the longest wait to send a statement
    int reconnectWait = 30;        // ReconnectWait: how long a lost destination is tried again
};

struct TAppConfig {
    std::string defaultFieldType;            // [DBImport] DefaultFieldType
    long long readBuffer = kDefaultReadBuffer;   // [DBRead] ReadBuffer, else [Unload] ReadBuffer
    std::string passwordPassphrase = "80716";   // [Security] PasswordPassphrase
    bool legacyNullDates = false;            // [DBImport] LegacyNullDates
    std::string mysqlWriteMode;              // [DBImport] MysqlWriteMode ("", "loader" or "values_array")
    int parallelItems = 1;                   // [DBImport] ParallelItems: items of a session run at once
    int streamsPerTable = 1;                 // [DBImport] StreamsPerTable: key ranges of one table copied at once
    bool verifyAfterLoad = false;            // [DBImport] VerifyAfterLoad: every session's items are verified
    long long verifyChunkRows = 250000;      // [DBImport] VerifyChunkRows: rows per fingerprint statement
    TConnectionSettings connection;          // [Connection]

    // Rows per fetch for a new reader: ReadBuffer, replaced by 50 outside 1..65535.
    int ReaderReadBuffer() const;
};

// Reads a configuration file; a missing file leaves every default in force.
TAppConfig LoadAppConfig(const std::string& fileName);

// The process's configuration: loaded from ConfigFileName() on first use.
const TAppConfig& AppConfig();
// Replaces the process's configuration (tests, and a run that names another file).
void SetAppConfig(TAppConfig config);

}  // namespace corvantis
