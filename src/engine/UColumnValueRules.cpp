/*
 * Reads what a destination column can hold from its type text and checks values against it. BIT
 * columns accept strings of 0s and 1s, turned into big-endian bytes. DECIMAL and integer types
 * yield digit limits on each side of the point, and NumberFits checks a number against them in one
 * scan without copying, so that an oversize value is refused before the server rounds it.
 */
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

// Lower-cases and trims the type and keeps what precedes any '(': " Decimal(8,2) " gives
// "decimal".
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
    // A bit string gets as many bytes as its bits need, with the last character as the lowest bit:
    // "100000001" sets bit 0 of the second byte and bit 0 of the first, giving 0x01 0x01.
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
    // Integer types get no integer-digit limit and no fraction digits, leaving oversize integers
    // to the server.
    if (std::find(std::begin(kIntegers), std::end(kIntegers), base) != std::end(kIntegers))
        return TNumberLimits{std::nullopt, 0};
    if (base != "decimal" && base != "numeric" && base != "dec" && base != "fixed")
        return std::nullopt;
    long long precision = kDefaultDecimalPrecision;
    long long scale = 0;
    const auto open = lower.find('(');
    const auto close = lower.find(')');
    // "decimal(8,2)" gives precision 8 and scale 2, so {6, 2}; a bare "decimal" keeps {10, 0}; a
    // part that is not a number gives no limits.
    if (open != std::string::npos && close != std::string::npos && close > open) {
        const auto parts = Split(lower.substr(open + 1, close - open - 1), ',');
        if (parts.empty() || !TryParseInt(Trim(parts[0]), precision))
            return std::nullopt;
        if (parts.size() > 1 && !TryParseInt(Trim(parts[1]), scale))
            return std::nullopt;
    }
    // A negative scale or a scale above the precision gives no limits, so the column is not
    // checked.
    if (scale < 0 || precision < scale)
        return std::nullopt;
    return TNumberLimits{static_cast<int>(precision - scale), static_cast<int>(scale)};
}

// Runs on every numeric value of a load: one pass over the text, nothing is copied.
bool NumberFits(std::string_view number, const TNumberLimits& limits)
{
    const char* p = number.data();
    const char* const end = p + number.size();
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    // Positions count the digits of both halves one after the other.
    long digits = 0;
    long pointAt = -1;   // digits before the point
    long first = -1;     // first and last digit other than 0
    long last = -1;
    // Scanning stops at the first character that is not a digit or the first point, so an exponent
    // is handled below.
    for (; p != end; ++p) {
        const char c = *p;
        if (IsDigit(c)) {
            if (c != '0') {
                if (first < 0)
                    first = digits;
                last = digits;
            }
            ++digits;
        } else if (c == '.' && pointAt < 0) {
            pointAt = digits;
        } else {
            break;
        }
    }
    if (pointAt < 0)
        pointAt = digits;
    long exponent = 0;
    if (p != end) {
        if (*p != 'e' && *p != 'E')
            return true;   // not a plain number: the caller's own check reports it
        exponent = std::strtol(std::string(p + 1, end).c_str(), nullptr, 10);
    }
    if (first < 0)
        return true;   // zero fits everywhere
    const bool exponentTooLarge = exponent > kMaxExponent || exponent < -kMaxExponent;
    if (!exponentTooLarge)
        pointAt += exponent;
    // Trace "0.00123e2": digits 0,0,0,1,2,3 give first 3, last 5 and point 1; the exponent moves
    // the point to 3, so integer digits are 3 - 3 = 0 and fraction digits are 5 + 1 - 3 = 3.
    const long integerDigits = std::max(pointAt - first, 0L);
    const long fractionDigits = std::max(last + 1 - pointAt, 0L);
    const bool tooManyIntegers = limits.integerDigits && integerDigits > *limits.integerDigits;
    // An exponent outside plus or minus 100000 is refused outright; the point is not moved for it.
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
