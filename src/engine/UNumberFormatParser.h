// Number notation of a column: recognised from its first value, then every value rewritten as a
// plain number for a bound parameter or an SQL literal.
#pragma once

#include <string>
#include <string_view>

namespace corvantis {

enum class TNumberFormat { nfUndefined, nfNethedland, nfBoolean, nfHex, nfDollar, nfNumberInt, nfNumberLong, nfNormal };

// "nfNormal", "nfNethedland", ... as the run log shows them.
std::string_view NumberFormatName(TNumberFormat format);

inline constexpr std::string_view kNumberTargetDB = "DB";
inline constexpr std::string_view kNumberTargetSQL = "SQL";

class TNumberFormatParser {
public:
    // Takes the decimal separator of the user's regional settings.
    TNumberFormatParser();
    explicit TNumberFormatParser(std::string decimalSeparator);

    const std::string& DecimalSeparator() const { return m_decimalSeparator; }

    // Never nfUndefined.
    TNumberFormat DetectNumberFormat(const std::string& value) const;
    // Target "DB" gives the parameter form, any other target the SQL literal form. Both use "."
    // as the decimal point whatever the regional settings say. Values that do not fit the
    // format pass through partly converted; hexadecimal values that are none raise EConvertError.
    std::string ConvertNumber(const std::string& value, TNumberFormat format, std::string_view target) const;

private:
    bool IsDecimalComma(const std::string& value) const;

    std::string m_decimalSeparator;
};

}  // namespace corvantis
