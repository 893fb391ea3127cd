// Text forms of server values: the layouts the engine's parsers read (used inside the data-access layer).
#pragma once

#include "base/UTextEncoding.h"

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

}  // namespace corvantis
