/*
 * Small text helpers that use byte-wise ASCII rules: case mapping changes only A-Z and a-z, so the
 * bytes of UTF-8 sequences pass through unchanged, and the case-insensitive tests compare lowered
 * copies or lowered bytes. Trimming, splitting and replacing read string_view input and copy only
 * their results. TrimmedView is the shared core of Trim and TryParseInt, and LogExcerpt caps text
 * for logs by byte count.
 */
#include "base/UStrUtils.h"

#include <algorithm>
#include <charconv>

namespace corvantis {

namespace {
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// Every byte up to and including space (0x00..0x20) counts as blank, and so does DEL; the unsigned
// cast keeps bytes 0x80 and above out of that range, so UTF-8 text at either end is never trimmed.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }
}  // namespace

std::string LowerCase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), LowerChar);
    return result;
}

std::string UpperCase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), UpperChar);
    return result;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because this std::equal overload reads b only as far as a's
    // length, so without the check a prefix of b would count as equal.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerChar(x) == LowerChar(y); });
}

bool ContainsText(std::string_view text, std::string_view part)
{
    // Both sides are lowered copies; an empty part always matches, since find of an empty string
    // returns 0.
    return LowerCase(text).find(LowerCase(part)) != std::string::npos;
}

bool StartsWithText(std::string_view text, std::string_view prefix)
{
    // An empty prefix matches any text.
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimmedView(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Both ends move inward; when every byte is blank, begin meets end and an empty view results,
    // e.g. " \t" gives "".
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text) { return std::string(TrimmedView(text)); }

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty from would match at every position without advancing, so the text is returned as it
    // is.
    if (from.empty())
        return std::string(text);
    std::string result;
    std::size_t pos = 0;
    // The search restarts after each match, so matches never overlap: "aaa" with from "aa" and to
    // "b" gives "ba".
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        result.append(text.substr(pos, hit - pos));
        result.append(to);
    }
    result.append(text.substr(pos));
    return result;
}

std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> items;
    std::size_t pos = 0;
    // Each separator closes one item, and the rest after the last separator is always added, so n
    // separators give n+1 items: "a,,b" gives "a", "", "b" and "a," gives "a", "".
    for (std::size_t hit; (hit = text.find(separator, pos)) != std::string_view::npos; pos = hit + 1)
        items.emplace_back(text.substr(pos, hit - pos));
    items.emplace_back(text.substr(pos));
    return items;
}

std::string Join(const std::vector<std::string>& items, std::string_view separator)
{
    std::string result;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            result.append(separator);
        result.append(items[i]);
    }
    return result;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Any CR or LF ends a line, and a CR directly followed by LF is one break: "a\r\nb\n" gives
    // "a", "b", while "\n\n" gives two empty lines.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // After a final break, start is already at the end, so no trailing empty line is added; an
    // empty text gives no lines at all.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

bool TryParseInt(std::string_view text, long long& value)
{
    const std::string_view trimmed = TrimmedView(text);
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // from_chars accepts a leading minus but not a plus, so one plus is skipped here.
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // Fails on overflow, on trailing characters such as "12a", and on an empty or blank-only text;
    // the first != last test also rejects a lone "+".
    return error == std::errc() && end == last && first != last;
}

std::string LogExcerpt(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    // limit counts bytes. With limit 5 on a text whose two-byte character starts at byte 4,
    // text[5] is a continuation byte, so cut moves back to 4. The suffix gives the full original
    // size.
    std::size_t cut = limit;
    // Back off to the first byte of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace corvantis
