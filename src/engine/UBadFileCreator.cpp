/*
 * Writes rejected rows as quoted CSV into a file that only this run creates. SetReader copies the
 * path, header flag and column names from the reader, and StartCreate resets the counters and the
 * failure for a new item. WriteRow and WriteValues open the file on first use (EnsureOpen, then
 * Open, then CreateExclusively) and append one line per row. The first failure is kept by Fail,
 * which closes the descriptor, and any row after that is counted as lost. Finish closes the file
 * and removes it when this item created it but wrote no row.
 */
#include "engine/UBadFileCreator.h"

#include "base/UAppFolders.h"
#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "dialect/UDBHelper.h"
#include "engine/UDataReader.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace corvantis {

namespace {

constexpr mode_t kRejectedRowFileMode = 0600;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The error_code overload keeps a folder that cannot be created from throwing here; the problem
// shows up later, when the file is created in it.
std::string RejectedRowFolder()
{
    const std::string folder = DocumentsFolder() + "Corvantis/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

std::string ErrnoText() { return std::strerror(errno); }

// Moves an earlier run's file at `path` to path + ".bak", unless a running program holds it open
// (it keeps the file locked). False when the name is still taken.
bool KeepEarlierFile(const std::string& path)
{
    // A missing file means the name is free (true). Any other open error answers false, so the
    // caller passes over this name.
    const int earlier = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (earlier < 0)
        return errno == ENOENT;
    bool moved = false;
    // With LOCK_NB a lock held by another run fails at once, which leaves its file in place and
    // moved false.
    if (::flock(earlier, LOCK_EX | LOCK_NB) == 0) {
        // The lock is on the file that is at the path now, not on one that replaced it meanwhile.
        struct stat held {}, named {};
        moved = ::fstat(earlier, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
                held.st_dev == named.st_dev && ::rename(path.c_str(), (path + ".bak").c_str()) == 0;
    }
    ::close(earlier);
    return moved;
}

// Creates the file under a name no other run writes: a locked file of its own is made first and
// then given its name with link(), which never replaces a file. Answers the open descriptor and
// sets `path` to the name it got.
int CreateExclusively(std::string& path)
{
    namespace fs = std::filesystem;
    // The process id and this counter together keep temporary names apart between processes and
    // between calls within one process.
    static std::atomic<int> counter{0};
    const fs::path target(path);
    const fs::path folder = target.parent_path();
    const std::string stem = target.stem().string();
    const std::string extension = target.extension().string();
    const std::string pid = std::to_string(::getpid());
    // Example: path "/d/Corvantis/orders_bad.csv", pid 4242, first call gives
    // "/d/Corvantis/.orders_bad.4242.1.tmp".
    const std::string temporary =
        (folder / ("." + stem + "." + pid + "." + std::to_string(++counter) + ".tmp")).string();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kRejectedRowFileMode);
    if (fd < 0)
        throw EInOutError("Cannot create the rejected-row file in \"" + folder.string() + "\": " + ErrnoText());
    ::flock(fd, LOCK_EX | LOCK_NB);
    // That makes 100 candidates: the requested path, "<stem>-<pid><ext>", then "<stem>-<pid>-2"
    // through "-99".
    std::vector<std::string> names;
    names.push_back(path);
    names.push_back((folder / (stem + "-" + pid + extension)).string());
    for (int n = 2; n < 100; ++n)
        names.push_back((folder / (stem + "-" + pid + "-" + std::to_string(n) + extension)).string());
    std::string failure;
    bool named = false;
    for (std::size_t i = 0; i < names.size() && !named; ++i) {
        // Only the first name can hold an earlier run's file; if that file cannot be moved aside,
        // the name is skipped. The other names rely on link failing with EEXIST.
        if (i == 0 && !KeepEarlierFile(names[i]))
            continue;
        if (::link(temporary.c_str(), names[i].c_str()) == 0) {
            path = names[i];
            named = true;
        } else if (errno != EEXIST) {
            failure = ErrnoText();
            break;
        }
    }
    ::unlink(temporary.c_str());
    if (!named) {
        ::close(fd);
        // On this path `path` still holds the requested name, because it is assigned only on
        // success.
        throw EInOutError("Cannot create the rejected-row file \"" + path + "\": " +
                          (failure.empty() ? std::string("every name is taken") : failure));
    }
    return fd;
}

const char kHexDigits[] = "0123456789abcdef";

}  // namespace

// Example: "My Table/X" becomes "my_table_x", and "..cfg" becomes "cfg".
std::string SafeBadFileStem(const std::string& tableName)
{
    std::string stem = LowerCase(tableName);
    for (char& c : stem) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain)
            c = '_';
    }
    while (!stem.empty() && stem.front() == '.')
        stem.erase(0, 1);
    return stem;
}

std::string BadFileNameFor(const std::string& tableName)
{
    return RejectedRowFolder() + SafeBadFileStem(tableName) + "_bad.csv";
}

TBadFileCreator::TBadFileCreator() = default;

TBadFileCreator::~TBadFileCreator() { Close(); }

void TBadFileCreator::SetReader(TDataReader& reader)
{
    m_reader = &reader;
    // The path comes from the reader, so it need not be the one BadFileNameFor builds.
    m_filePath = reader.BadFileName();
    m_writeHeader = reader.HasHeaderRow();
    m_columnCount = reader.FieldCount();
    m_columnNames.clear();
    for (int i = 0; i < m_columnCount; ++i)
        m_columnNames.push_back(reader.FieldName(i));
}

void TBadFileCreator::StartCreate()
{
    // The path and m_createdThisItem are left as they are; Finish resets the latter.
    m_rowCount = 0;
    m_rowsLost = 0;
    m_failure.clear();
    m_justOpened = false;
}

void TBadFileCreator::Open()
{
    m_filePath = ExpandDatePlaceholders(m_filePath);
    try {
        m_fd = CreateExclusively(m_filePath);
    } catch (const EInOutError&) {
        // A folder that cannot take the file gives way to the Corvantis folder of the documents.
        const std::string fallback = RejectedRowFolder() + std::filesystem::path(m_filePath).filename().string();
        // When the file already failed inside the fallback folder there is nowhere else to go, so
        // the error is passed on.
        if (fallback == m_filePath)
            throw;
        m_filePath = fallback;
        m_fd = CreateExclusively(m_filePath);
    }
    m_createdThisItem = true;
    m_justOpened = true;
    // The byte-order mark is written even without a header row. Header names pass column -1, so
    // they are never hex-encoded.
    std::string head(kByteOrderMark);
    if (m_writeHeader) {
        for (int i = 0; i < m_columnCount; ++i) {
            if (i > 0)
                head += ',';
            AppendValue(head, -1, m_columnNames[static_cast<std::size_t>(i)], false);
        }
        head += kCrLf;
    }
    WriteLine(head);
}

bool TBadFileCreator::EnsureOpen()
{
    // After a failure nothing is reopened until StartCreate clears m_failure.
    if (Failed())
        return false;
    if (m_fd >= 0)
        return true;
    try {
        Open();
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
        return false;
    }
}

void TBadFileCreator::Fail(const std::string& text)
{
    // Only the first failure text is kept, but every failure is logged.
    if (m_failure.empty())
        m_failure = text;
    LogError(text);
    Close();
}

void TBadFileCreator::WriteLine(const std::string& line)
{
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        // The loop covers partial writes and retries on EINTR; a zero or failed write throws.
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw EInOutError("Cannot write the rejected-row file \"" + m_filePath + "\": " + ErrnoText());
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void TBadFileCreator::AppendValue(std::string& line, int column, const std::string& value, bool isNull) const
{
    // A NULL writes nothing, while an empty string writes "", so the two stay apart when read
    // back.
    if (isNull)
        return;
    line += '"';
    // Example: bytes 0x01 0xFF become "\x01ff".
    if (column >= 0 && m_reader && m_reader->FieldIsBinary(column)) {
        line += "\\x";
        for (const char c : value) {
            const auto byte = static_cast<unsigned char>(c);
            line += kHexDigits[byte >> 4];
            line += kHexDigits[byte & 0x0F];
        }
    } else {
        for (const char c : value) {
            line += c;
            // Example: say "hi" becomes "say ""hi""".
            if (c == '"')
                line += '"';
        }
    }
    line += '"';
}

void TBadFileCreator::WriteValues(const std::vector<std::string>& values, const std::vector<bool>& nulls)
{
    // With no reader the row is neither written nor counted as lost.
    if (!m_reader)
        return;
    if (!EnsureOpen()) {
        ++m_rowsLost;
        return;
    }
    std::string line;
    for (int i = 0; i < m_columnCount; ++i) {
        if (i > 0)
            line += ',';
        const auto index = static_cast<std::size_t>(i);
        // Vectors shorter than the column count give empty, non-NULL values for the missing
        // columns.
        AppendValue(line, i, index < values.size() ? values[index] : std::string(),
                    index < nulls.size() && nulls[index]);
    }
    line += kCrLf;
    try {
        WriteLine(line);
        // A row is counted only once its whole line has been written.
        ++m_rowCount;
    } catch (const std::exception& e) {
        ++m_rowsLost;
        Fail(e.what());
    }
}

void TBadFileCreator::WriteRow()
{
    if (!m_reader)
        return;
    std::vector<std::string> values;
    std::vector<bool> nulls;
    for (int i = 0; i < m_columnCount; ++i) {
        // The null flag is read first, so FieldValue is read only for non-NULL fields.
        nulls.push_back(m_reader->FieldIsNull(i));
        values.push_back(nulls.back() ? std::string() : m_reader->FieldValue(i));
    }
    WriteValues(values, nulls);
}

bool TBadFileCreator::TakeOpened() { return std::exchange(m_justOpened, false); }

void TBadFileCreator::Close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    // m_fd is cleared before closing, so a second Close does nothing.
    m_fd = -1;
    if (::close(fd) != 0 && m_failure.empty())
        m_failure = "Cannot write the rejected-row file \"" + m_filePath + "\": " + ErrnoText();
}

void TBadFileCreator::Finish()
{
    Close();
    // An earlier run's file, or one that holds rows, is kept.
    if (m_rowCount == 0 && m_createdThisItem)
        ::unlink(m_filePath.c_str());
    m_createdThisItem = false;
}

}  // namespace corvantis
