#include "engine/UColumnValueRules.h"

#include "base/UErrors.h"
#include "base/UStrUtils.h"

#include <algorithm>
#include <cstdlib>

namespace corvantis {

namespace {

constexpr std::size_t kMaxBitDigits = 64;
constexpr int kDefaultDecimalPrecision = 10;
// An exponent beyond this puts digits far outside any column; it is refused without counting.
constexpr long kMaxExponent = 100000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string BaseOf(std::string_view typeText)
{
    const std::string lower = LowerCase(Trim(std::string(typeText)));
    return Trim(lower.substr(0, lower.find('(')));
}

}  // namespace

bool IsBitColumnType(std::string_view typeText) { return BaseOf(typeText) == "bit"; }

bool IsBitString(std::string_view text)
{
    return !text.empty() && text.size() <= kMaxBitDigits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; });
}

std::string BitStringBytes(std::string_view bits)
{
    std::string bytes((bits.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (bits[bits.size() - 1 - i] == '1')
            bytes[bytes.size() - 1 - i / 8] = static_cast<char>(bytes[bytes.size() - 1 - i / 8] | (1 << (i % 8)));
    }
    return bytes;
}

std::optional<TNumberLimits> NumberLimitsOf(std::string_view typeText)
{
    const std::string lower = LowerCase(Trim(std::string(typeText)));
    const std::string base = BaseOf(lower);
    static constexpr std::string_view kIntegers[] = {"tinyint", "smallint", "mediumint", "int", "integer", "bigint"};
    if (std::find(std::begin(kIntegers), std::end(kIntegers), base) != std::end(kIntegers))
        return TNumberLimits{std::nullopt, 0};
    if (base != "decimal" && base != "numeric" && base != "dec" && base != "fixed")
        return std::nullopt;
    long long precision = kDefaultDecimalPrecision;
    long long scale = 0;
    const auto open = lower.find('(');
    const auto close = lower.find(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        const auto parts = Split(lower.substr(open + 1, close - open - 1), ',');
        if (parts.empty() || !TryParseInt(Trim(parts[0]), precision))
            return std::nullopt;
        if (parts.size() > 1 && !TryParseInt(Trim(parts[1]), scale))
            return std::nullopt;
    }
    if (scale < 0 || precision < scale)
        return std::nullopt;
    return TNumberLimits{static_cast<int>(precision - scale), static_cast<int>(scale)};
}

// Runs on every numeric value of a load: the two halves are read where they are, nothing is copied.
bool NumberFits(std::string_view number, const TNumberLimits& limits)
{
    std::string_view text = number;
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    long exponent = 0;
    if (const auto e = text.find_first_of("eE"); e != std::string_view::npos) {
        exponent = std::strtol(std::string(text.substr(e + 1)).c_str(), nullptr, 10);
        text = text.substr(0, e);
    }
    const auto point = text.find('.');
    const std::string_view integerPart = text.substr(0, point);
    const std::string_view fractionPart = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (!std::all_of(integerPart.begin(), integerPart.end(), IsDigit) ||
        !std::all_of(fractionPart.begin(), fractionPart.end(), IsDigit))
        return true;   // not a plain number: the caller's own check reports it
    // Positions in the digits of both halves one after the other.
    const auto integerSize = static_cast<long>(integerPart.size());
    long first = -1;
    if (const auto at = integerPart.find_first_not_of('0'); at != std::string_view::npos)
        first = static_cast<long>(at);
    else if (const auto in = fractionPart.find_first_not_of('0'); in != std::string_view::npos)
        first = integerSize + static_cast<long>(in);
    if (first < 0)
        return true;   // zero fits everywhere
    long last = 0;
    if (const auto in = fractionPart.find_last_not_of('0'); in != std::string_view::npos)
        last = integerSize + static_cast<long>(in);
    else
        last = static_cast<long>(integerPart.find_last_not_of('0'));
    const bool exponentTooLarge = exponent > kMaxExponent || exponent < -kMaxExponent;
    const long pointAt = integerSize + (exponentTooLarge ? 0 : exponent);
    const long integerDigits = std::max(pointAt - first, 0L);
    const long fractionDigits = std::max(last + 1 - pointAt, 0L);
    const bool tooManyIntegers = limits.integerDigits && integerDigits > *limits.integerDigits;
    return !(exponentTooLarge || tooManyIntegers || fractionDigits > limits.fractionDigits);
}

void RaiseNumberDoesNotFit(std::string_view number, std::string_view typeText)
{
    throw EConvertError("'" + std::string(number) + "' has more digits than a " + std::string(typeText) +
                        " column holds; it is not rounded");
}

void CheckNumberFits(std::string_view number, const TNumberLimits& limits, std::string_view typeText)
{
    if (!NumberFits(number, limits))
        RaiseNumberDoesNotFit(number, typeText);
}

}  // namespace corvantis
