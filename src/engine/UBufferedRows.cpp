/*
 * Keeps the values of a group of rows in one growing string plus a table of spans (offset, length,
 * null flag), with ColumnCount spans per row in row order and the writer's row index for each row.
 * BeginRow adds a row of spans that are null by default, SetValue fills the last row, and readers
 * look values up by row and column. Clear resets everything for the next group.
 */
#include "engine/UBufferedRows.h"

namespace corvantis {

void TBufferedRows::Clear()
{
    m_data.clear();
    m_spans.clear();
    m_rowIndexes.clear();
}

// The spans of the new row take TSpan's defaults, so any column not set stays NULL.
void TBufferedRows::BeginRow(std::int64_t rowIndex)
{
    m_rowIndexes.push_back(rowIndex);
    m_spans.resize(m_spans.size() + static_cast<std::size_t>(m_columns));
}

void TBufferedRows::SetValue(int column, std::string_view value, bool isNull)
{
    const std::size_t row = m_rowIndexes.size() - 1;
    TSpan& span = m_spans[row * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column)];
    // Each SetValue appends to m_data; dropped rows and overwritten values keep their bytes until
    // Clear.
    span.offset = m_data.size();
    span.length = value.size();
    span.isNull = isNull;
    m_data.append(value);
}

void TBufferedRows::DropLastRow()
{
    if (m_rowIndexes.empty())
        return;
    m_rowIndexes.pop_back();
    // Only the index and spans of the last row are removed; m_data is not shortened.
    m_spans.resize(m_rowIndexes.size() * static_cast<std::size_t>(m_columns));
}

void TBufferedRows::MoveLastRowTo(TBufferedRows& target)
{
    if (m_rowIndexes.empty())
        return;
    CopyRowTo(Count() - 1, target);
    DropLastRow();
}

void TBufferedRows::CopyRowTo(int row, TBufferedRows& target) const
{
    target.BeginRow(RowIndex(row));
    // Only the columns both buffers have are copied; extra target columns stay NULL.
    for (int column = 0; column < m_columns && column < target.m_columns; ++column)
        target.SetValue(column, Value(row, column), IsNull(row, column));
}

std::string_view TBufferedRows::Value(int row, int column) const
{
    const TSpan& span = m_spans[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
                                static_cast<std::size_t>(column)];
    return std::string_view(m_data).substr(span.offset, span.length);
}

bool TBufferedRows::IsNull(int row, int column) const
{
    return m_spans[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
                   static_cast<std::size_t>(column)]
        .isNull;
}

// The failure record carries the row's values and null flags in column order, with an empty string
// for each NULL value.
TRowFailure TBufferedRows::Failure(int row, std::string message) const
{
    TRowFailure failure;
    failure.rowIndex = RowIndex(row);
    failure.message = std::move(message);
    for (int column = 0; column < m_columns; ++column) {
        failure.values.emplace_back(Value(row, column));
        failure.nulls.push_back(IsNull(row, column));
    }
    return failure;
}

}  // namespace corvantis
