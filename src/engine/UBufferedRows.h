// The rows of one group a buffered write strategy sends, kept so that they can be sent again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

// A row that the writer had accepted (its Write returned) and that did not reach the table: the
// buffered statement that carried it failed, and sending the row again on its own failed too.
struct TRowFailure {
    std::int64_t rowIndex = 0;             // 0-based writer row (the row count of its Write)
    std::string message;                   // the statement, CR LF and the server's message
    std::vector<std::string> values;       // the values the writer received, in column order
    std::vector<bool> nulls;               // true where the value was a database NULL
    bool unsent = false;                   // not sent for want of a connection (one message tells all)
};

// Values of the rows of one group, kept in one reusable buffer so that rows can be sent again.
class TBufferedRows {
public:
    void SetColumnCount(int count) { m_columns = count; }
    void Clear();
    // Starts the row; values not set afterwards are NULL.
    void BeginRow(std::int64_t rowIndex);
    void SetValue(int column, std::string_view value, bool isNull);
    void DropLastRow();
    // Appends the last row to `target` and drops it here.
    void MoveLastRowTo(TBufferedRows& target);
    // Appends row `row` to `target`.
    void CopyRowTo(int row, TBufferedRows& target) const;
    // Bytes of values held.
    std::size_t ValueBytes() const { return m_data.size(); }
    int Count() const { return static_cast<int>(m_rowIndexes.size()); }
    std::int64_t RowIndex(int row) const { return m_rowIndexes[static_cast<std::size_t>(row)]; }
    std::string_view Value(int row, int column) const;
    bool IsNull(int row, int column) const;
    TRowFailure Failure(int row, std::string message) const;

private:
    struct TSpan {
        std::size_t offset = 0;
        std::size_t length = 0;
        bool isNull = true;
    };
    int m_columns = 0;
    std::string m_data;
    std::vector<TSpan> m_spans;
    std::vector<std::int64_t> m_rowIndexes;
};

}  // namespace corvantis
