/*
 * Reads config.ini into a TAppConfig and keeps one copy for the whole process. LoadAppConfig reads
 * each key over its built-in default, capping or rejecting values that fall out of range.
 * AppConfig loads from ConfigFileName on its first call. SetAppConfig replaces the held copy, so
 * calling it before the first AppConfig keeps the file from being read at all.
 */
#include "base/UAppConfig.h"

#include "base/UAppFolders.h"
#include "base/UMyIniFile.h"

#include <algorithm>
#include <optional>

namespace corvantis {

namespace {
// 31 days in seconds (2678400), the longest any [Connection] value may be.
constexpr long long kMaxSeconds = 31 * 24 * 3600;

std::optional<TAppConfig>& ProcessConfig()
{
    // A function-local static is built on first use, whatever order other statics start in.
    static std::optional<TAppConfig> config;
    return config;
}
}  // namespace

int TAppConfig::ReaderReadBuffer() const
{
    // The range check comes before the narrowing cast, so no long long overflows int. Example: 0
    // or 70000 give 50, while 1000 stays 1000.
    return (readBuffer >= 1 && readBuffer <= kMaxReadBuffer) ? static_cast<int>(readBuffer) : kDefaultReadBuffer;
}

TAppConfig LoadAppConfig(const std::string& fileName)
{
    const TIniFile ini(fileName);
    TAppConfig config;
    config.defaultFieldType = ini.ReadString("DBImport", "DefaultFieldType", "");
    config.readBuffer = ini.ReadInteger("DBRead", "ReadBuffer", kDefaultReadBuffer);
    // [Unload] is consulted only when [DBRead] says nothing beyond the default.
    if (config.readBuffer == kDefaultReadBuffer)
        config.readBuffer = ini.ReadInteger("Unload", "ReadBuffer", kDefaultReadBuffer);
    // The built-in passphrase is passed as the default, so a missing key keeps it.
    config.passwordPassphrase = ini.ReadString("Security", "PasswordPassphrase", config.passwordPassphrase);
    config.legacyNullDates = ini.ReadBool("DBImport", "LegacyNullDates", false);
    config.mysqlWriteMode = ini.ReadString("DBImport", "MysqlWriteMode", "");
    // Positive values are capped at kMaxParallel, so 40 becomes 16. Zero or a negative value
    // leaves the field's default of 1 in place.
    const auto count = [&ini](const char* key, int& value) {
        const long long read = ini.ReadInteger("DBImport", key, value);
        if (read > 0)
            value = static_cast<int>(std::min<long long>(read, kMaxParallel));
    };
    count("ParallelItems", config.parallelItems);
    count("StreamsPerTable", config.streamsPerTable);
    config.verifyAfterLoad = ini.ReadBool("DBImport", "VerifyAfterLoad", false);
    // Zero or a negative value keeps the 250000-row default.
    if (const long long rows = ini.ReadInteger("DBImport", "VerifyChunkRows", 0); rows > 0)
        config.verifyChunkRows = rows;
    // A value that is no positive number keeps its default.
    const auto seconds = [&ini](const char* key, int& value) {
        const long long read = ini.ReadInteger("Connection", key, value);
        // Example: 0, -5 or 3000000 (past 2678400) keep the default, while 7200 is taken as it is.
        if (read > 0 && read <= kMaxSeconds)
            value = static_cast<int>(read);
    };
    TConnectionSettings& connection = config.connection;
    seconds("ConnectTimeout", connection.connectTimeout);
    seconds("KeepAliveIdle", connection.keepAliveIdle);
    seconds("KeepAliveInterval", connection.keepAliveInterval);
    seconds("KeepAliveCount", connection.keepAliveCount);
    seconds("ReadTimeout", connection.readTimeout);
    seconds("WriteTimeout", connection.writeTimeout);
    seconds("ReconnectWait", connection.reconnectWait);
    return config;
}

const TAppConfig& AppConfig()
{
    auto& config = ProcessConfig();
    if (!config)
        config = LoadAppConfig(ConfigFileName());
    return *config;
}

void SetAppConfig(TAppConfig config) { ProcessConfig() = std::move(config); }

}  // namespace corvantis
