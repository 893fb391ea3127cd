// The rejected-row file: every row that failed to load, as CSV next to the user's documents.
#pragma once

#include "engine/UFileWriter.h"

#include <string>
#include <vector>

namespace corvantis {

class TDataReader;

// Documents folder + "Corvantis/" (created when missing) + the table name lower-cased + "_bad.csv".
// Characters outside [A-Za-z0-9._-] become "_" and a leading dot is dropped, so the name
// always stays a plain file inside that folder.
std::string BadFileNameFor(const std::string& tableName);
std::string SafeBadFileStem(const std::string& tableName);

class TBadFileCreator {
public:
    TBadFileCreator();

    // Takes the path, the column names and count from the reader (non-owning).
    void SetReader(TDataReader& reader);
    void StartCreate() { m_rowsWritten = false; }
    // Writes the reader's current row (raw values); opens the file on the first row of an item.
    // Errors are logged and never stop the conversion.
    void WriteRow();
    // Writes a row the writer reported later, from the values it had received.
    void WriteValues(const std::vector<std::string>& values);
    // Closes the file. A file is deleted only when this item created it and wrote no row;
    // rejected rows of earlier runs are never deleted.
    void Finish();

    bool RowsWritten() const { return m_rowsWritten; }
    const std::string& FilePath() const { return m_filePath; }

private:
    void OpenForFirstRow();
    bool EnsureOpen();

    std::string m_filePath;
    bool m_rowsWritten = false;
    TDataReader* m_reader = nullptr;   // non-owning
    TTxtWriter m_writer;
    int m_columnCount = 0;
    bool m_fileOpen = false;
    bool m_createdThisItem = false;
};

}  // namespace corvantis
