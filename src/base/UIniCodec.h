// How composite option values are written into one INI value and read back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

// Bar list: items joined by "|" without escaping; reading splits the trimmed value at every "|".
std::string BarListToText(const std::vector<std::string>& items);
std::vector<std::string> BarListFromText(std::string_view text);   // "" gives no items

// Comma list: "," between items; an item with a blank, a control character, "," or '"' is
// quoted with inner quotes doubled. Reading also splits at unquoted blanks.
std::string CommaListToText(const std::vector<std::string>& items);
std::vector<std::string> CommaListFromText(std::string_view text);
// The same quoting, split only at the commas outside quotes (blanks stay inside the items, unquoted
// items are trimmed). Answers false when a quote stands where a quoted item cannot have one.
bool StrictCommaListFromText(std::string_view text, std::vector<std::string>& items);
// Reads a double-quoted item that starts at text[i] (inner quotes doubled) and leaves i after its
// closing quote; answers false when the text ends first.
bool ReadQuotedItem(std::string_view text, std::size_t& i, std::string& item);

// Line-break escape: LF and lone CR are first made CR LF, then every CR LF becomes "{<br>}".
inline constexpr std::string_view kLineBreakEscape = "{<br>}";
std::string NormalizeLineBreaks(std::string_view text);   // every line end as CR LF
std::string EscapeLineBreaks(std::string_view text);
std::string UnescapeLineBreaks(std::string_view text);

// Map value: when it holds no ";" at all, every "#" is read as ";" (older files used "#").
std::string NormalizeMapValue(std::string_view value);
// The fields of one map entry, split at ";".
std::vector<std::string> MapEntryFields(std::string_view entry);

// Booleans: "-1"/"0" inside map entries and in the per-user settings store; "1"/"0" in option keys.
std::string MapBoolToText(bool value);
// Lenient: "True"/"False" in any case, any non-zero integer is true; anything else gives defaultValue.
bool TextToBool(std::string_view text, bool defaultValue = false);
std::string OptionBoolToText(bool value);

}  // namespace corvantis
