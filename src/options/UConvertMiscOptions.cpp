#include "options/UConvertMiscOptions.h"

#include "base/UMyIniFile.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UConvertMiscOptions, TConvertMiscOptions);

namespace {

constexpr std::string_view kErrorsToAllowKey = "ErrorsToAllow";
constexpr std::string_view kLogFileKey = "LogFile";

}  // namespace

void TConvertMiscOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    TIniFile ini(fileName);
    ini.WriteInteger(section, kErrorsToAllowKey, m_errorsToAllow);
    ini.WriteString(section, kLogFileKey, m_logFile);
    ini.UpdateFile();
}

void TConvertMiscOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    const TMyIniFile ini(AbsoluteModelPath(fileName));
    m_errorsToAllow = ini.ReadInteger(section, kErrorsToAllowKey, kStoredErrorsToAllowDefault);
    m_logFile = ini.ReadString(section, kLogFileKey, "");
}

bool TConvertMiscOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TConvertMiscOptions>(other, "TConvertMiscOptions");
    return m_errorsToAllow == that.m_errorsToAllow && m_logFile == that.m_logFile;
}

}  // namespace corvantis
