// Text encodings the program meets in files, arguments and server values: UTF-8 (checked and
// written), UTF-16 with either byte order, Windows-1252 and the byte-order marks that tell them apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);
// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t point);
// The code points of a UTF-8 text; a byte that does not start a complete sequence stands for
// itself (read as Latin-1), so that nothing is dropped.
std::vector<char32_t> Utf8CodePoints(std::string_view text);
// UTF-8 -> UTF-16 bytes in the given byte order (lenient as Utf8CodePoints), and back; an unpaired
// surrogate is kept as its own code point.
std::string Utf8ToUtf16(std::string_view text, bool bigEndian);
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
// Windows-1252 bytes -> UTF-8; the five unassigned bytes become U+FFFD.
std::string Windows1252ToUtf8(std::string_view bytes);
// The text itself when it is valid UTF-8, else read as Windows-1252.
std::string ToUtf8FromUtf8OrCp1252(std::string_view bytes);
// A text file's bytes as UTF-8: a byte-order mark decides (UTF-8, UTF-16LE, UTF-16BE) and is
// dropped; without one, UTF-8 when valid, else Windows-1252.
std::string DecodeTextFile(std::string_view bytes);

}  // namespace corvantis
