/*
 * Saves, loads and compares three conversion settings in one named section of an ini file. Saving
 * writes through TIniFile and ends with UpdateFile; loading reads through TMyIniFile at
 * AbsoluteModelPath(fileName), with a default for each missing key. IsEqual compares all three
 * fields.
 */
#include "options/UConvertMiscOptions.h"

#include "base/UMyIniFile.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UConvertMiscOptions, TConvertMiscOptions);

namespace {

constexpr std::string_view kErrorsToAllowKey = "ErrorsToAllow";
constexpr std::string_view kLogFileKey = "LogFile";
constexpr std::string_view kVerifyAfterLoadKey = "VerifyAfterLoad";

}  // namespace

void TConvertMiscOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    TIniFile ini(fileName);
    ini.WriteInteger(section, kErrorsToAllowKey, m_errorsToAllow);
    ini.WriteString(section, kLogFileKey, m_logFile);
    // A file that never asked for verification is saved with the bytes it had.
    if (m_verifyAfterLoad || ini.ValueExists(section, kVerifyAfterLoadKey))
        ini.WriteBool(section, kVerifyAfterLoadKey, m_verifyAfterLoad);
    ini.UpdateFile();
}

void TConvertMiscOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    const TMyIniFile ini(AbsoluteModelPath(fileName));
    // A file without ErrorsToAllow loads 50, while a new object starts at 0.
    m_errorsToAllow = ini.ReadInteger(section, kErrorsToAllowKey, kStoredErrorsToAllowDefault);
    m_logFile = ini.ReadString(section, kLogFileKey, "");
    // Files written before the key existed load as before: no verification.
    m_verifyAfterLoad = ini.ReadBool(section, kVerifyAfterLoadKey, false);
}

bool TConvertMiscOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TConvertMiscOptions>(other, "TConvertMiscOptions");
    // All three fields must match.
    return m_errorsToAllow == that.m_errorsToAllow && m_logFile == that.m_logFile &&
           m_verifyAfterLoad == that.m_verifyAfterLoad;
}

}  // namespace corvantis
