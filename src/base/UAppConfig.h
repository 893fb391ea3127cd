// The program's configuration file config.ini, read once and never written.
#pragma once

#include <string>

namespace corvantis {

inline constexpr int kDefaultReadBuffer = 50;
inline constexpr int kMaxReadBuffer = 65535;

struct TAppConfig {
    std::string defaultFieldType;            // [DBImport] DefaultFieldType
    long long readBuffer = kDefaultReadBuffer;   // [DBRead] ReadBuffer, else [Unload] ReadBuffer
    std::string passwordPassphrase = "80716";   // [Security] PasswordPassphrase
    bool legacyNullDates = false;            // [DBImport] LegacyNullDates
    std::string mysqlWriteMode;              // [DBImport] MysqlWriteMode ("" or "loader")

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
