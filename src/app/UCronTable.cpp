/*
 * Reads and edits a crontab text in which each task is a pair of lines: a marker comment holding
 * the task's fields as percent-encoded key=value words, followed by the cron line built from them.
 * TCronTable splits the text into entries that are either one raw line, or a marker line plus the
 * next line together with the decoded task. Text joins the entries back, so lines that hold no
 * task are kept as they were. Put replaces a task with the same name, compared without case, or
 * appends one; Remove drops the first match. The free functions check a task's fields and build
 * its shell command, cron line and marker.
 */
#include "app/UCronTable.h"

#include "app/UBatchOptions.h"
#include "base/UStrUtils.h"

#include <algorithm>
#include <cstdio>

namespace corvantis {

namespace {

constexpr std::string_view kMarker = "# corvantis-task ";
constexpr std::string_view kDisabledPrefix = "# (disabled) ";

// Bytes below 0x20, and DEL, count as control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// Blanks, "%" and control characters as %XX: a value is one word of the marker line.
std::string Encode(std::string_view value)
{
    std::string encoded;
    for (const char c : value) {
        if (IsControl(c) || c == ' ' || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            encoded += hex;
        } else {
            encoded += c;
        }
    }
    return encoded;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Upper- and lower-case hex digits are both read. A "%" not followed by two hex digits, such as
// "%zz", is kept as it is.
std::string Decode(std::string_view value)
{
    std::string decoded;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 && HexDigit(value[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
            i += 2;
        } else {
            decoded += value[i];
        }
    }
    return decoded;
}

bool IsScript(std::string_view application)
{
    // The check is case-sensitive, and a name of only ".sh" does not count.
    return application.size() > 3 && application.substr(application.size() - 3) == ".sh";
}

std::optional<TCronTask> DecodeMarker(std::string_view line)
{
    // A word without "=", or a key that neither this list nor DecodeTriggerValue accepts, means
    // the line is not a marker at all.
    if (line.substr(0, kMarker.size()) != kMarker)
        return std::nullopt;
    TCronTask task;
    for (const std::string& word : Split(Trim(line.substr(kMarker.size())), ' ')) {
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos)
            return std::nullopt;
        const std::string key = word.substr(0, eq);
        const std::string value = Decode(word.substr(eq + 1));
        if (key == "name")
            task.name = value;
        else if (key == "app")
            task.application = value;
        else if (key == "params")
            task.parameters = value;
        else if (key == "dir")
            task.workingFolder = value;
        else if (key == "comment")
            task.comment = value;
        else if (key == "creator")
            task.creator = value;
        else if (key == "namearg")
            task.nameArgument = value == "1";
        else if (key == "enabled")
            task.enabled = value == "1";
        else if (!DecodeTriggerValue(task.trigger, key, value))
            return std::nullopt;
    }
    // A marker needs both a name and an application.
    if (task.name.empty() || task.application.empty())
        return std::nullopt;
    return task;
}

// The lines of text, each with its own line end ("" for a last line without one).
std::vector<std::string> LinesWithEnds(std::string_view text)
{
    // For example, "a\nb" gives "a\n" and "b"; an empty text gives no lines, and no line is ever
    // empty.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        lines.emplace_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

std::string WithoutLineEnd(std::string_view line)
{
    // Both "\n" and "\r" are removed, so marker lines with CRLF endings still decode.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return std::string(line);
}

}  // namespace

std::vector<std::string> SplitParameters(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                word += c;
        } else if (quote == '"') {
            if (c == '"')
                quote = 0;
            else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
                word += text[++i];
            else
                word += c;
        } else if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == '\'' || c == '"')
                quote = c;
            else if (c == '\\' && i + 1 < text.size())
                word += text[++i];
            else
                word += c;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::string TaskNameError(std::string_view name)
{
    // A blank name is checked after trimming; control characters are checked in the untrimmed
    // name.
    if (Trim(name).empty())
        return "Please enter the task name.";
    if (std::any_of(name.begin(), name.end(), IsControl))
        return "The task name may not hold control characters.";
    return "";
}

std::string TaskFieldError(const TCronTask& task)
{
    // The checks run in this order, and only the first error is returned.
    if (const std::string error = TaskNameError(task.name); !error.empty())
        return error;
    if (const std::string error = TaskCommandError(task); !error.empty())
        return error;
    return TriggerError(task.trigger);
}

std::string TaskCommandError(const TCronTask& task)
{
    if (Trim(task.application).empty())
        return "Please enter the application to run.";
    // The fields are checked in this order, so the message names the first field that holds a
    // control character.
    const std::pair<const std::string*, const char*> kFields[] = {{&task.application, "application"},
                                                                  {&task.parameters, "parameters"},
                                                                  {&task.workingFolder, "working folder"},
                                                                  {&task.comment, "comment"},
                                                                  {&task.creator, "creator"}};
    for (const auto& [value, what] : kFields)
        if (std::any_of(value->begin(), value->end(), IsControl))
            return "The " + std::string(what) + " may not hold control characters.";
    return "";
}

std::string TaskCommand(const TCronTask& task)
{
    std::string command;
    // With a working folder, the command changes into it first and runs the rest only if that
    // succeeds.
    if (!task.workingFolder.empty())
        command = "cd " + ShellQuote(task.workingFolder) + " && ";
    // A ".sh" application is run through /bin/sh.
    if (IsScript(task.application))
        command += "/bin/sh ";
    command += ShellQuote(task.application);
    // Each parameter word is quoted on its own, and the task name is added as the last argument
    // when nameArgument is set.
    for (const std::string& word : SplitParameters(task.parameters))
        command += " " + ShellQuote(word);
    if (task.nameArgument)
        command += " " + ShellQuote(task.name);
    return command;
}

std::string CronLine(const TCronTask& task)
{
    const TCronSchedule schedule = CronSchedule(task.trigger);
    // The schedule's guard, when there is one, must succeed before the command runs.
    const std::string command = (schedule.guard.empty() ? "" : schedule.guard + " && ") + TaskCommand(task);
    // Cron turns an unescaped "%" into a line break.
    const std::string line = schedule.fields + " " + ReplaceAll(command, "%", "\\%");
    // A disabled task's line starts with the disabled prefix, so cron skips it while the marker
    // above it still decodes.
    return task.enabled ? line : std::string(kDisabledPrefix) + line;
}

std::string MarkerLine(const TCronTask& task)
{
    // namearg and enabled are written as "1" or "0", the values DecodeMarker checks; the trigger's
    // words come last.
    return std::string(kMarker) + "name=" + Encode(task.name) + " creator=" + Encode(task.creator) +
           " app=" + Encode(task.application) + " params=" + Encode(task.parameters) +
           " dir=" + Encode(task.workingFolder) + " comment=" + Encode(task.comment) +
           " namearg=" + (task.nameArgument ? "1" : "0") + " enabled=" + (task.enabled ? "1" : "0") + " " +
           EncodeTrigger(task.trigger);
}

TCronTable::TCronTable(std::string_view text)
{
    const std::vector<std::string> lines = LinesWithEnds(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::optional<TCronTask> task;
        // A marker is taken only when it ends with a line end and a line follows it; that next
        // line joins the entry whatever it holds. A marker on the last line stays a plain line
        // with no task.
        if (i + 1 < lines.size() && lines[i].back() == '\n')
            task = DecodeMarker(WithoutLineEnd(lines[i]));
        if (task) {
            m_entries.push_back({lines[i] + lines[i + 1], std::move(task)});
            ++i;
        } else {
            m_entries.push_back({lines[i], std::nullopt});
        }
    }
}

std::string TCronTable::Text() const
{
    std::string text;
    for (const TEntry& entry : m_entries)
        text += entry.text;
    return text;
}

std::vector<TCronTask> TCronTable::Tasks() const
{
    std::vector<TCronTask> tasks;
    for (const TEntry& entry : m_entries)
        if (entry.task)
            tasks.push_back(*entry.task);
    return tasks;
}

std::optional<TCronTask> TCronTable::Find(std::string_view name) const
{
    // The first match, compared without case, is returned as a copy.
    for (const TEntry& entry : m_entries)
        if (entry.task && EqualsIgnoreCase(entry.task->name, name))
            return entry.task;
    return std::nullopt;
}

void TCronTable::Put(const TCronTask& task)
{
    // The new entry always ends with a line end.
    TEntry entry{MarkerLine(task) + "\n" + CronLine(task) + "\n", task};
    for (TEntry& old : m_entries) {
        if (old.task && EqualsIgnoreCase(old.task->name, task.name)) {
            // A replaced task keeps its place in the table.
            old = std::move(entry);
            return;
        }
    }
    // crontab refuses a last line without its line end.
    if (!m_entries.empty() && !m_entries.back().text.ends_with('\n'))
        m_entries.back().text += '\n';
    m_entries.push_back(std::move(entry));
}

bool TCronTable::Remove(std::string_view name)
{
    // Only the first match is removed; a later entry with the same name stays.
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const TEntry& entry) {
        return entry.task && EqualsIgnoreCase(entry.task->name, name);
    });
    if (it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

}  // namespace corvantis
