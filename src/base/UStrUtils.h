// Small text helpers shared by every subsystem (ASCII case rules, splitting, trimming).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool ContainsText(std::string_view text, std::string_view part);   // case-insensitive
bool StartsWithText(std::string_view text, std::string_view prefix);  // case-insensitive
std::string Trim(std::string_view text);   // blanks and control characters at both ends
std::string_view TrimmedView(std::string_view text);   // the same, without a copy
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Splits at every separator; an empty text gives one empty item.
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& items, std::string_view separator);
// Splits at CR LF, LF or CR; a final line break adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);
// Strict decimal integer; false on anything else (blanks allowed around it).
bool TryParseInt(std::string_view text, long long& value);

// Values and statements in log lines: longer texts are cut (never inside a UTF-8 character) and
// end in "... (<n> bytes)", so that one large value cannot flood a log.
inline constexpr std::size_t kLogValueLimit = 200;
inline constexpr std::size_t kLogStatementLimit = 1000;
std::string LogExcerpt(std::string_view text, std::size_t limit = kLogValueLimit);

}  // namespace corvantis
