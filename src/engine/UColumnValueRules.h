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
// Raises EConvertError when the number (an SQL number: sign, digits, point, exponent) has more
// significant digits on either side of the point than the limits keep: the server would round it
// or refuse it with a less telling message.
void CheckNumberFits(std::string_view number, const TNumberLimits& limits, std::string_view typeText);

}  // namespace corvantis
