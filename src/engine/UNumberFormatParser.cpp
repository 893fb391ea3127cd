#include "engine/UNumberFormatParser.h"

#include "base/UErrors.h"
#include "base/ULocaleInfo.h"
#include "base/UStrUtils.h"

#include <array>
#include <cstdint>
#include <utility>

namespace corvantis {

namespace {

constexpr std::size_t kThousandsGroupLength = 3;
constexpr std::size_t kMaxHexDigits = 16;

// Characters of a UTF-8 text (not bytes).
std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Every character a digit or an upper-case letter A to F, and at least one such letter.
bool LooksHexadecimal(std::string_view value)
{
    bool hasLetter = false;
    for (char c : value) {
        if (c >= 'A' && c <= 'F')
            hasLetter = true;
        else if (c < '0' || c > '9')
            return false;
    }
    return hasLetter;
}

bool IsBooleanWord(const std::string& lowerTrimmed)
{
    static constexpr std::array<std::string_view, 8> kWords = {"true", "false", "y", "n", "yes", "no", "是", "否"};
    for (auto word : kWords) {
        if (lowerTrimmed == word)
            return true;
    }
    return false;
}

bool IsTrueWord(const std::string& lowerTrimmed)
{
    return lowerTrimmed == "true" || lowerTrimmed == "y" || lowerTrimmed == "yes" || lowerTrimmed == "是";
}

// A 64-bit value read from hexadecimal digits; more than 16 digits or other characters raise.
std::string HexToDecimal(const std::string& value)
{
    if (value.empty() || value.size() > kMaxHexDigits)
        throw EConvertError("'" + value + "' is not a valid integer value");
    std::uint64_t number = 0;
    for (char c : value) {
        if (!IsHexDigit(c))
            throw EConvertError("'" + value + "' is not a valid integer value");
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        number = number * 16 + static_cast<std::uint64_t>(digit);
    }
    // Sixteen digits fill the whole 64 bits: the top bit is the sign, as in a signed reading.
    return std::to_string(static_cast<std::int64_t>(number));
}

// Trailing minus to the front, "." (thousands) dropped, "," (decimal) made ".".
std::string FromDecimalComma(const std::string& value)
{
    std::string text = value;
    if (!text.empty() && text.back() == '-')
        text = "-" + text.substr(0, text.size() - 1);
    return ReplaceAll(ReplaceAll(text, ".", ""), ",", ".");
}

std::string AfterPrefix(const std::string& value, std::string_view prefix)
{
    const auto pos = value.find(prefix);
    if (pos == std::string::npos)
        return value;
    std::string rest = value.substr(pos + prefix.size());
    if (!rest.empty() && rest.back() == ')')
        rest.pop_back();
    return rest;
}

std::string StripEnclosing(std::string text, char quote)
{
    if (text.size() >= 2 && text.front() == quote && text.back() == quote)
        return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

std::string_view NumberFormatName(TNumberFormat format)
{
    switch (format) {
    case TNumberFormat::nfUndefined: return "nfUndefined";
    case TNumberFormat::nfNethedland: return "nfNethedland";
    case TNumberFormat::nfBoolean: return "nfBoolean";
    case TNumberFormat::nfHex: return "nfHex";
    case TNumberFormat::nfDollar: return "nfDollar";
    case TNumberFormat::nfNumberInt: return "nfNumberInt";
    case TNumberFormat::nfNumberLong: return "nfNumberLong";
    case TNumberFormat::nfNormal: return "nfNormal";
    }
    return "nfUndefined";
}

TNumberFormatParser::TNumberFormatParser() : m_decimalSeparator(SystemDecimalSeparator()) {}

TNumberFormatParser::TNumberFormatParser(std::string decimalSeparator)
    : m_decimalSeparator(std::move(decimalSeparator))
{
}

// A decimal comma: a trailing minus; or a first "," followed by exactly three characters when the
// part before it is "0" or the regional separator is ","; or a first "," followed by any other
// number of characters and no further ",". A "." after the comma means the comma groups
// thousands (1,234.50), so such a value never counts as decimal comma notation.
bool TNumberFormatParser::IsDecimalComma(const std::string& value) const
{
    if (!value.empty() && value.back() == '-')
        return true;
    const auto comma = value.find(',');
    if (comma == std::string::npos)
        return false;
    const std::string_view after = std::string_view(value).substr(comma + 1);
    if (after.find('.') != std::string_view::npos)
        return false;
    if (CharacterCount(after) == kThousandsGroupLength)
        return value.compare(0, comma, "0") == 0 || m_decimalSeparator == ",";
    return after.find(',') == std::string_view::npos;
}

TNumberFormat TNumberFormatParser::DetectNumberFormat(const std::string& value) const
{
    if (IsDecimalComma(value))
        return TNumberFormat::nfNethedland;
    const std::string trimmed = Trim(value);
    if (IsBooleanWord(LowerCase(trimmed)))
        return TNumberFormat::nfBoolean;
    if (LooksHexadecimal(value))
        return TNumberFormat::nfHex;
    const std::string_view amountText = std::string_view(trimmed).substr(trimmed.starts_with("-") ? 1 : 0);
    if (amountText.starts_with("$") || amountText.starts_with("US$"))
        return TNumberFormat::nfDollar;
    if (trimmed.starts_with("NumberInt"))
        return TNumberFormat::nfNumberInt;
    if (trimmed.starts_with("NumberLong"))
        return TNumberFormat::nfNumberLong;
    return TNumberFormat::nfNormal;
}

std::string TNumberFormatParser::ConvertNumber(const std::string& value, TNumberFormat format,
                                               std::string_view /*target*/) const
{
    // Parameters and SQL literals take the same plain form: a literal with the regional decimal
    // comma would change the number (or split it into two values) in the statement text.
    std::string result;
    switch (format) {
    case TNumberFormat::nfNethedland:
        result = FromDecimalComma(value);
        break;
    case TNumberFormat::nfBoolean:
        result = IsTrueWord(LowerCase(Trim(value))) ? "1" : "0";
        break;
    case TNumberFormat::nfHex:
        result = HexToDecimal(value);
        break;
    case TNumberFormat::nfDollar: {
        // "-$1,234.56" (PostgreSQL money): the sign before the symbol stays, thousands groups go.
        const auto dollar = value.find('$');
        const std::string before = dollar == std::string::npos ? std::string() : Trim(value.substr(0, dollar));
        const std::string amount = dollar == std::string::npos ? value : value.substr(dollar + 1);
        result = (before.starts_with("-") ? "-" : "") + ReplaceAll(amount, ",", "");
        break;
    }
    case TNumberFormat::nfNumberInt:
        result = AfterPrefix(value, "NumberInt(");
        break;
    case TNumberFormat::nfNumberLong:
        result = AfterPrefix(value, "NumberLong(");
        break;
    case TNumberFormat::nfUndefined:
    case TNumberFormat::nfNormal:
        result = ReplaceAll(value, ",", "");
        break;
    }
    return Trim(StripEnclosing(StripEnclosing(result, '\''), '"'));
}

}  // namespace corvantis
