/*
 * Converts between UTF-8, UTF-16 byte strings and Windows-1252, and each conversion returns UTF-8
 * in a std::string. IsValidUtf8 is strict and only decides. Utf8CodePoints is lenient and feeds
 * Utf8ToUtf16. AppendUtf8 is the one encoder that Utf16ToUtf8 and Windows1252ToUtf8 build on.
 * DecodeTextFile chooses its path from a leading byte-order mark and otherwise falls back on the
 * strict check.
 */
#include "base/UTextEncoding.h"

#include <array>

namespace corvantis {

namespace {

// Windows-1252 code points for 0x80..0x9F (0 marks the five unassigned bytes).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
// Used in place of the table entries that are 0.
constexpr char32_t kReplacementChar = 0xFFFD;

// Writes the low 16 bits of unit as two bytes, high byte first when bigEndian; higher bits are
// dropped, so callers pass values below 0x10000.
void AppendUtf16Unit(std::string& out, char32_t unit, bool bigEndian)
{
    const char high = static_cast<char>((unit >> 8) & 0xFF);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (c < 0x80) { ++i; continue; }
        // The lead ranges leave out C0 and C1, which could only start overlong two-byte forms,
        // F5..FF, and any stray continuation byte 80..BF.
        if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; }
        else return false;
        // The last continuation byte must lie at index i + extra, so a sequence cut short by the
        // end of the input is rejected.
        if (i + extra >= bytes.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Two-byte overlong forms are already excluded by the C2 lower bound; here three-byte
        // forms below U+0800 and four-byte forms below U+10000 are rejected, e.g. E0 80 80 decodes
        // to 0 and fails.
        const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        // An F4 lead can still produce values above U+10FFFF, so they are caught here together
        // with the UTF-16 surrogate range.
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t point)
{
    // There is no range check; the value alone picks the length, e.g. U+00E9 gives C3 A9, and
    // surrogate values get three bytes like any other point.
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

std::vector<char32_t> Utf8CodePoints(std::string_view text)
{
    std::vector<char32_t> points;
    points.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length comes only from the lead bit pattern (110, 1110 or 11110). Unlike
        // IsValidUtf8, it lets overlong forms and surrogates through.
        const std::size_t length =
            lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t point =
            length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        // A bad lead, a truncated sequence or a byte that is not a continuation byte makes only
        // the lead byte count, as its own value, and decoding resumes at the next byte: "\xC3A"
        // gives U+00C3 and then 'A'.
        if (!valid) {
            points.push_back(lead);
            ++i;
            continue;
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const char32_t point : Utf8CodePoints(text)) {
        // Points below 0x10000, lone surrogates included, become one unit. Larger ones are split
        // after subtracting 0x10000: U+1F600 leaves 0xF600, the high ten bits 0x3D give D83D and
        // the low ten bits 0x200 give DE00.
        if (point < 0x10000) {
            AppendUtf16Unit(out, point, bigEndian);
        } else {
            AppendUtf16Unit(out, 0xD800 + ((point - 0x10000) >> 10), bigEndian);
            AppendUtf16Unit(out, 0xDC00 + ((point - 0x10000) & 0x3FF), bigEndian);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size());
    const auto unitAt = [&](std::size_t i) -> char32_t {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    // Each unit needs two bytes, so an odd trailing byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t cp = unitAt(i);
        // A high surrogate is joined only with a following low surrogate; otherwise each unit is
        // encoded on its own. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        char32_t point = c;
        // Only 0x80..0x9F are looked up, at index c - 0x80; every other byte keeps its own value
        // as its code point.
        if (c >= 0x80 && c <= 0x9F)
            point = kCp1252High[c - 0x80] != 0 ? kCp1252High[c - 0x80] : kReplacementChar;
        AppendUtf8(out, point);
    }
    return out;
}

std::string ToUtf8FromUtf8OrCp1252(std::string_view bytes)
{
    // Valid UTF-8 wins, so Windows-1252 text that also happens to form valid UTF-8 is read as
    // UTF-8; pure ASCII comes back unchanged either way.
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::string DecodeTextFile(std::string_view bytes)
{
    // The marks are checked in this order; substr clamps at the end, so a shorter input simply
    // fails to match. The rest after a UTF-8 mark is returned without validation.
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        return std::string(bytes.substr(kUtf8Bom.size()));
    if (bytes.substr(0, kUtf16LeBom.size()) == kUtf16LeBom)
        return Utf16ToUtf8(bytes.substr(kUtf16LeBom.size()), false);
    if (bytes.substr(0, kUtf16BeBom.size()) == kUtf16BeBom)
        return Utf16ToUtf8(bytes.substr(kUtf16BeBom.size()), true);
    return ToUtf8FromUtf8OrCp1252(bytes);
}

}  // namespace corvantis
