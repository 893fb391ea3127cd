// Which source rows a conversion takes: all of them, or a window after skipping some.
#pragma once

#include "options/UDataConvertModel.h"

#include <string>
#include <utility>

namespace corvantis {

inline constexpr std::string_view kLoadRowsAll = "All";
inline constexpr std::string_view kLoadRowsPart = "Part";

class TConvertRowsSelectOptions : public TDataConvertModel {
public:
    void SaveToFile(const std::string& fileName, const std::string& section) override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsEqual(const TDataConvertModel& other) const override;

    // Only "Part", in any letter case, limits the rows; any other type converts every row.
    bool IsPartRows() const;

    const std::string& LoadRowsType() const { return m_loadRowsType; }
    long long LoadRows() const { return m_loadRows; }
    long long SkipRows() const { return m_skipRows; }
    void SetLoadRowsType(std::string value) { m_loadRowsType = std::move(value); }
    void SetLoadRows(long long value) { m_loadRows = value; }
    void SetSkipRows(long long value) { m_skipRows = value; }

private:
    std::string m_loadRowsType;
    long long m_loadRows = 0;
    long long m_skipRows = 0;
};

}  // namespace corvantis
