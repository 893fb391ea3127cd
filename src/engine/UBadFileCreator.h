// The rejected-row file: every row that failed to load, as CSV next to the user's documents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvantis {

class TDataReader;

// Documents folder + "Corvantis/" (created when missing) + the table name lower-cased + "_bad.csv".
// Characters outside [A-Za-z0-9._-] become "_" and a leading dot is dropped, so the name
// always stays a plain file inside that folder.
std::string BadFileNameFor(const std::string& tableName);
std::string SafeBadFileStem(const std::string& tableName);

// The file is UTF-8 with a byte-order mark and CR LF line ends, one line per rejected row: every
// value in double quotes (inner quotes doubled, line breaks kept inside the quotes), a NULL as
// nothing at all between its commas, and the bytes of a binary column as \x and two hex digits per
// byte, so that every row reads back as it was.
//
// The file is created by this run alone (mode 0600, exclusively, locked while it is open). A file
// of the same name from an earlier run is kept as ".bak"; when another run is writing that name at
// the same time, this run takes "<table>_bad-<process id>.csv" instead. FilePath tells which.
// A file that cannot be created or written is a failure the caller must report: Failed() then
// holds, FailureText() says why and RowsLost() counts the rows that did not reach the file.
class TBadFileCreator {
public:
    TBadFileCreator();
    ~TBadFileCreator();
    TBadFileCreator(const TBadFileCreator&) = delete;
    TBadFileCreator& operator=(const TBadFileCreator&) = delete;

    // Takes the path, the column names and count from the reader (non-owning).
    void SetReader(TDataReader& reader);
    void StartCreate();
    // Writes the reader's current row (raw values); opens the file on the first row of an item.
    void WriteRow();
    // Writes a row the writer reported later, from the values it had received.
    void WriteValues(const std::vector<std::string>& values, const std::vector<bool>& nulls = {});
    // Closes the file. A file is deleted only when this item created it and wrote no row;
    // rejected rows of earlier runs are never deleted.
    void Finish();

    bool RowsWritten() const { return m_rowCount > 0; }
    std::int64_t RowCount() const { return m_rowCount; }
    const std::string& FilePath() const { return m_filePath; }
    bool Failed() const { return !m_failure.empty(); }
    const std::string& FailureText() const { return m_failure; }
    std::int64_t RowsLost() const { return m_rowsLost; }
    // True once after the file was opened, so that the caller can say where the rows go.
    bool TakeOpened();

private:
    void Open();
    bool EnsureOpen();
    void WriteLine(const std::string& line);
    void AppendValue(std::string& line, int column, const std::string& value, bool isNull) const;
    void Fail(const std::string& text);
    void Close();

    std::string m_filePath;
    TDataReader* m_reader = nullptr;   // non-owning
    bool m_writeHeader = false;
    std::vector<std::string> m_columnNames;
    int m_columnCount = 0;
    int m_fd = -1;
    bool m_createdThisItem = false;
    bool m_justOpened = false;
    std::int64_t m_rowCount = 0;
    std::int64_t m_rowsLost = 0;
    std::string m_failure;
};

}  // namespace corvantis
