/*
 * Tests the two filtering readers over an in-memory source. One is a column-mapped view that
 * reorders source columns and blanks unmapped ones. The other is a row window that skips a prefix
 * and caps the row count. TNumberedReader gives every cell predictable text, so each expectation
 * can be traced back to a row and a column. Each reading test opens the wrapping reader and moves
 * it with GotoIndex before reading.
 */
#include "base/UErrors.h"
#include "engine/UDataReader.h"

#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

// An in-memory source of numbered rows: column c of row r reads "r<r>c<c>"; column 2 is NULL on even rows.
class TNumberedReader : public TDataReader {
public:
    TNumberedReader(long long rows, int columns) : m_rows(rows), m_columns(columns) {}

    std::string ClassName() const override { return "TNumberedReader"; }
    // Rows are numbered from 1. HasNext stays true while the index is at most m_rows: with 3 rows
    // it visits indices 1 to 3 and stops at 4.
    void Open() override { SetRecordIndex(1); }
    void Close() override {}
    void GotoIndex(long long index) override
    {
        // Moves only forward by calling Next repeatedly; a target below the current index leaves
        // the position unchanged.
        while (RecordIndex() < index)
            Next();
    }
    bool HasNext() override { return RecordIndex() <= m_rows; }
    void Next() override { SetRecordIndex(RecordIndex() + 1); }
    std::string FieldName(int i) const override { return "c" + std::to_string(i); }
    std::string FieldValue(int i) const override
    {
        // A NULL cell reads as empty text, so a NULL can be told from a value only through
        // FieldIsNull.
        return FieldIsNull(i) ? "" : "r" + std::to_string(RecordIndex()) + "c" + std::to_string(i);
    }
    bool FieldIsNull(int i) const override { return i == 2 && RecordIndex() % 2 == 0; }
    long long RecordCount() const override { return m_rows; }
    int FieldCount() const override { return m_columns; }
    std::string SourceText() const override { return "From Table: numbers"; }
    std::string BadFileName() const override { return "/tmp/numbers_bad.csv"; }

private:
    long long m_rows;
    int m_columns;
};

TEST(DataReaders, ColumnMapReordersAndBlanksUnmappedColumns)
{
    TNumberedReader source(3, 3);
    TPartColumnDataReaderAdapter adapter;
    // Map entries are source column numbers as text, and "-1" leaves an output column unmapped.
    // Here output 0 reads source 2, output 1 has no source, and output 2 reads source 0.
    TPartColumnDataReader& reader = adapter.GetReader(source, {"2", "-1", "0"});
    reader.Open();
    reader.GotoIndex(2);
    EXPECT_EQ(reader.FieldCount(), 3);
    EXPECT_EQ(reader.FieldName(0), "c2");
    EXPECT_EQ(reader.FieldName(1), "");
    EXPECT_EQ(reader.FieldValue(1), "");
    // Output column 2 reads source column 0, and the reader is on row 2, giving "r2c0".
    EXPECT_EQ(reader.FilteredValue(2), "r2c0");
    // Row 2 is even, so source column 2 is NULL, and output column 0 maps to it.
    EXPECT_TRUE(reader.FieldIsNull(0));    // NULL travels through the map
    EXPECT_FALSE(reader.FieldIsNull(1));
    EXPECT_EQ(reader.Describe(), "FilterDataReader class TPartColumnDataReader\r\n DataReader class TNumberedReader\r\n"
                                 " Desc: From Table: numbers");
    // A map entry that is not a number makes GetReader throw EConvertError.
    EXPECT_THROW(adapter.GetReader(source, {"x"}), EConvertError);
}

TEST(DataReaders, RowWindowCountsAndPositions)
{
    // skip is how many leading rows are passed over (the window starts at skip + 1), load is the
    // cap, and count is the expected RecordCount.
    struct Case { long long rows, skip, load, count; };
    // With 100 rows, skipping 3 and loading 5 gives 5, and loading 500 is cut to the 97 rows left.
    // Loading 0 gives 0, and skipping past both rows of a 2-row source gives 0.
    const Case cases[] = {{100, 3, 5, 5}, {100, 3, 500, 97}, {100, 0, 0, 0}, {2, 5, 10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.skip) + "/" + std::to_string(c.load));
        TNumberedReader source(c.rows, 1);
        TPartRowDataReader window(source, c.skip + 1, c.load);
        EXPECT_EQ(window.RecordCount(), c.count);
    }
    TNumberedReader source(100, 1);
    // Starting at row 4 with a load of 5 covers source rows 4 to 8.
    TPartRowDataReader window(source, 4, 5);
    window.Open();
    window.GotoIndex(1);
    // The window numbers its own rows: its index 1 is source row 4.
    EXPECT_EQ(window.RecordIndex(), 1);
    EXPECT_EQ(window.FieldValue(0), "r4c0");   // skipped the first three rows
    // PositionText reports the window-relative row, not the source row.
    EXPECT_EQ(window.PositionText(), " Row 1");
}

}  // namespace
}  // namespace corvantis::test
