/*
 * Saves, loads and compares the row-selection type and the counts of rows to load and skip in one
 * named section of an ini file, in the same way as the other option classes. Missing keys load as
 * an empty type and zero counts, and IsPartRows treats the empty type as converting every row.
 */
#include "options/UConvertRowsSelectOptions.h"

#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UConvertRowsSelectOptions, TConvertRowsSelectOptions);

namespace {

constexpr std::string_view kLoadRowsTypeKey = "LoadRowsType";
constexpr std::string_view kLoadRowsKey = "LoadRows";
constexpr std::string_view kSkipRowsKey = "SkipRows";

}  // namespace

void TConvertRowsSelectOptions::SaveToFile(const std::string& fileName, const std::string& section)
{
    TIniFile ini(fileName);
    ini.WriteString(section, kLoadRowsTypeKey, m_loadRowsType);
    ini.WriteInteger(section, kLoadRowsKey, m_loadRows);
    ini.WriteInteger(section, kSkipRowsKey, m_skipRows);
    ini.UpdateFile();
}

void TConvertRowsSelectOptions::LoadFromFile(const std::string& fileName, const std::string& section)
{
    const TMyIniFile ini(AbsoluteModelPath(fileName));
    m_loadRowsType = ini.ReadString(section, kLoadRowsTypeKey, "");
    m_loadRows = ini.ReadInteger(section, kLoadRowsKey, 0);
    m_skipRows = ini.ReadInteger(section, kSkipRowsKey, 0);
}

bool TConvertRowsSelectOptions::IsEqual(const TDataConvertModel& other) const
{
    const auto& that = SameClass<TConvertRowsSelectOptions>(other, "TConvertRowsSelectOptions");
    // All three fields must match.
    return m_loadRowsType == that.m_loadRowsType && m_loadRows == that.m_loadRows && m_skipRows == that.m_skipRows;
}

bool TConvertRowsSelectOptions::IsPartRows() const
{
    // "part" and "PART" both match; "" and "All" do not.
    return EqualsIgnoreCase(m_loadRowsType, kLoadRowsPart);
}

}  // namespace corvantis
