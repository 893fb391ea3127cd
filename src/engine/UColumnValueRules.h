// What a destination column can hold, read from its type text: bit strings for BIT columns and the
// digits a DECIMAL or integer column keeps, so that a value is written exactly or refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvantis {

// "bit(8)", "bit" (MySQL BIT columns).
bool IsBitColumnType(std::string_view typeText);
// A text of 0s and 1s (PostgreSQL writes bit(n) and bit varying values so), 1 to 64 digits.
bool IsBitString(std::string_view text);
// The bit string as big-endian bytes, as many as its digits need: "100000001" -> 0x01 0x01.
std::string BitStringBytes(std::string_view bits);

// The digits a number column keeps on each side of the point; nothing for integer digits when the
// server itself refuses numbers that are too large (integer columns).
struct TNumberLimits {
    std::optional<int> integerDigits;
    int fractionDigits = 0;
};
// decimal(M,D)/numeric(M,D) -> {M-D, D}; decimal(M) -> {M, 0}; decimal -> {10, 0}; the integer
// types -> {nothing, 0}; nothing for other types (floating point, text, ...).
std::optional<TNumberLimits> NumberLimitsOf(std::string_view typeText);
// Whether the number (an SQL number: sign, digits, point, exponent) keeps within the limits'
// significant digits on either side of the point; what is not a plain number fits (the caller's own
// check reports it).
bool NumberFits(std::string_view number, const TNumberLimits& limits);
// Raises EConvertError when the number does not fit: the server would round it or refuse it with a
// less telling message.
void CheckNumberFits(std::string_view number, const TNumberLimits& limits, std::string_view typeText);
// The error of a number that does not fit a column of that type.
[[noreturn]] void RaiseNumberDoesNotFit(std::string_view number, std::string_view typeText);

}  // namespace corvantis
