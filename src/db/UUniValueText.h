// Text forms of server values: the layouts the engine's parsers read (used inside the data-access layer).
#pragma once

#include "app/UMyIniFile.h"   // IsValidUtf8

#include <cstdint>
#include <string>
#include <string_view>

namespace corvantis {

// "t"/"f" -> "True"/"False"; other text unchanged.
std::string PgBoolText(std::string_view text);
// PostgreSQL bytea output (hex "\x0aff" or the old escape form) -> raw bytes.
std::string PgByteaBytes(std::string_view text);
// "hh:nn:ss[.f]" or "yyyy-mm-dd hh:nn:ss[.f]" with the fraction padded to six digits; a
// timestamptz ("...+02", "...-03:30") is moved to UTC and loses its offset. Text in another
// layout ("infinity", "... BC") is returned unchanged.
std::string TimestampText(std::string_view text, bool withTimeZone);
// TimestampText(text, false) without a copy where the text already has that layout (a view of
// `text`), else in `scratch`.
std::string_view TimestampView(std::string_view text, std::string& scratch);
std::string TimeText(std::string_view text);
// MySQL BIT bytes (big-endian) -> decimal digits.
std::string BitBytesToDecimal(std::string_view bytes);
// Windows-1252 bytes -> UTF-8 (for SQL_ASCII databases whose text is not valid UTF-8).
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace corvantis
