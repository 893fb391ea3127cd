// The run's tolerance of failed rows, its log file, and whether each item's copy is verified after it.
#pragma once

#include "options/UDataConvertModel.h"

#include <string>
#include <utility>

namespace corvantis {

// A new session tolerates no failed row; a session file without the key tolerates this many.
inline constexpr long long kNewErrorsToAllow = 0;
inline constexpr long long kStoredErrorsToAllowDefault = 50;

class TConvertMiscOptions : public TDataConvertModel {
public:
    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;

    long long ErrorsToAllow() const { return m_errorsToAllow; }
    const std::string& LogFile() const { return m_logFile; }
    // After each item the destination is compared with the source (counts, column fingerprints).
    bool VerifyAfterLoad() const { return m_verifyAfterLoad; }
    void SetErrorsToAllow(long long value) { m_errorsToAllow = value; }
    void SetLogFile(std::string value) { m_logFile = std::move(value); }
    void SetVerifyAfterLoad(bool value) { m_verifyAfterLoad = value; }

private:
    long long m_errorsToAllow = kNewErrorsToAllow;
    std::string m_logFile;
    bool m_verifyAfterLoad = false;
};

}  // namespace corvantis
