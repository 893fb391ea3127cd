/*
 * Encodes lists, line breaks, map entries and booleans into single INI values and decodes them
 * back. Comma lists have two readers, and both share ReadQuotedItem, which undoes
 * CommaListToText's doubled quotes. CommaListFromText splits at blanks as well as commas and
 * accepts an unclosed quote. StrictCommaListFromText splits only at commas and fails on stray
 * quotes. Line ends are made CR LF before escaping, so any line-end style reads back as CR LF.
 */
#include "base/UIniCodec.h"

#include "base/UStrUtils.h"

namespace corvantis {

namespace {
// Every byte up to space counts as blank, including tab and line ends. The unsigned cast keeps
// bytes from 0x80 up, as in UTF-8 text, from being taken as blank.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string BarListToText(const std::vector<std::string>& items) { return Join(items, "|"); }

std::vector<std::string> BarListFromText(std::string_view text)
{
    // Text made only of blanks also gives no items.
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return {};
    return Split(trimmed, '|');
}

std::string CommaListToText(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += ',';
        const std::string& item = items[i];
        bool quote = false;
        for (const char c : item)
            quote = quote || IsBlankOrControl(c) || c == ',' || c == '"';
        if (!quote) {
            text += item;
            continue;
        }
        text += '"';
        text += ReplaceAll(item, "\"", "\"\"");
        text += '"';
    }
    return text;
}

bool ReadQuotedItem(std::string_view text, std::size_t& i, std::string& item)
{
    // Precondition: text[i] is the opening quote.
    ++i;   // the opening quote
    while (i < text.size()) {
        if (text[i] == '"') {
            // A doubled quote is one literal quote, and a single quote ends the item. Example:
            // "a""b" reads a"b and leaves i after the last quote.
            if (i + 1 < text.size() && text[i + 1] == '"') {
                item += '"';
                i += 2;
                continue;
            }
            ++i;
            return true;
        }
        item += text[i++];
    }
    // When the text ends first, item keeps what was read and i equals text.size().
    return false;
}

bool StrictCommaListFromText(std::string_view text, std::vector<std::string>& items)
{
    items.clear();
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    while (true) {
        skipBlanks();
        std::string item;
        if (i < text.size() && text[i] == '"') {
            const bool closed = ReadQuotedItem(text, i, item);
            skipBlanks();
            // After a quoted item only blanks may come before the comma, so "a" b fails.
            if (!closed || (i < text.size() && text[i] != ','))
                return false;
        } else {
            while (i < text.size() && text[i] != ',') {
                // A quote inside an unquoted item fails, as in ab"c.
                if (text[i] == '"')
                    return false;
                item += text[i++];
            }
            item = Trim(item);
        }
        items.push_back(std::move(item));
        // Empty text reads one empty item. A comma at the end adds a final empty item, so "a,"
        // reads ["a", ""].
        if (i >= text.size())
            break;
        ++i;   // the comma
    }
    return true;
}

std::vector<std::string> CommaListFromText(std::string_view text)
{
    // The class library's delimited-text reader: blanks around items are skipped, a quoted item
    // runs to its closing quote, an unquoted one to the next blank or comma, and a comma at the
    // very end adds one empty item.
    std::vector<std::string> items;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && IsBlankOrControl(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        std::string item;
        if (text[i] == '"') {
            // The result is ignored, so an unclosed quote simply runs the item to the end of the
            // text.
            ReadQuotedItem(text, i, item);
        } else {
            // Example: a b,c reads ["a", "b", "c"].
            while (i < text.size() && !IsBlankOrControl(text[i]) && text[i] != ',')
                item += text[i++];
        }
        items.push_back(std::move(item));
        skipBlanks();
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipBlanks();
            // Empty text reads no items here, but a lone "," reads ["", ""] and "a," reads ["a",
            // ""].
            if (i >= text.size())
                items.emplace_back();
        }
    }
    return items;
}

std::string NormalizeLineBreaks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // A lone CR and a CR LF both become one CR LF, so a\rb and a\r\nb give the same text.
            result += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            result += "\r\n";
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string EscapeLineBreaks(std::string_view text)
{
    return ReplaceAll(NormalizeLineBreaks(text), "\r\n", kLineBreakEscape);
}

std::string UnescapeLineBreaks(std::string_view text) { return ReplaceAll(text, kLineBreakEscape, "\r\n"); }

std::string NormalizeMapValue(std::string_view value)
{
    // A value that already holds ";" is in the newer form, and any "#" in it stays as it is.
    if (value.find(';') != std::string_view::npos)
        return std::string(value);
    return ReplaceAll(value, "#", ";");
}

std::vector<std::string> MapEntryFields(std::string_view entry) { return Split(entry, ';'); }

std::string MapBoolToText(bool value) { return value ? "-1" : "0"; }

bool TextToBool(std::string_view text, bool defaultValue)
{
    const std::string trimmed = Trim(text);
    // Example: " true " is true, "0" is false, and "yes" gives defaultValue.
    if (EqualsIgnoreCase(trimmed, "True"))
        return true;
    if (EqualsIgnoreCase(trimmed, "False"))
        return false;
    long long number = 0;
    if (TryParseInt(trimmed, number))
        return number != 0;
    return defaultValue;
}

std::string OptionBoolToText(bool value) { return value ? "1" : "0"; }

}  // namespace corvantis
