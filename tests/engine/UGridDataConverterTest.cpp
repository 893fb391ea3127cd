// The row loop with a reader and a writer of its own: row errors, the rejected-row file, the error limit.
#include "app/UConvertSessionExecutor.h"

#include "base/UMyIniFile.h"
#include "engine/UDataReader.h"
#include "engine/UDataWriter.h"
#include "support/UTempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace corvantis::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Rows "1".."n" of two columns; the value "unreadable" cannot be read.
class TRowsReader : public TDataReader {
public:
    TRowsReader(std::vector<std::vector<std::string>> rows, std::string badFile)
        : m_rows(std::move(rows)), m_badFile(std::move(badFile))
    {
    }
    std::string ClassName() const override { return "TRowsReader"; }
    void Open() override { SetRecordIndex(1); }
    void Close() override {}
    void GotoIndex(long long index) override { SetRecordIndex(index); }
    bool HasNext() override { return RecordIndex() <= static_cast<long long>(m_rows.size()); }
    void Next() override { SetRecordIndex(RecordIndex() + 1); }
    std::string FieldName(int index) const override { return index == 0 ? "id" : "code"; }
    std::string FieldValue(int index) const override { return Row()[static_cast<std::size_t>(index)]; }
    std::string FilteredValue(int index) const override
    {
        if (FieldValue(index) == "unreadable")
            throw std::runtime_error("cannot read");
        return FieldValue(index);
    }
    long long RecordCount() const override { return static_cast<long long>(m_rows.size()); }
    int FieldCount() const override { return 2; }
    std::string SourceText() const override { return "rows"; }
    std::string BadFileName() const override { return m_badFile; }

private:
    const std::vector<std::string>& Row() const { return m_rows[static_cast<std::size_t>(RecordIndex() - 1)]; }
    std::vector<std::vector<std::string>> m_rows;
    std::string m_badFile;
};

// Keeps the rows it is given; a row with the code "refused" fails in Write.
class TKeepingWriter : public TDataWriter {
public:
    std::vector<std::string> FieldNames() const override { return {"id", "code"}; }
    std::string ClassName() const override { return "TKeepingWriter"; }
    bool NeedInitBySourceTableStruct() const override { return false; }
    void BeginRecord() override { m_row.assign(2, ""); }
    void SetValue(int index, std::string_view value) override { m_row[static_cast<std::size_t>(index)] = value; }
    void Write() override
    {
        if (m_row[1] == "refused")
            throw std::runtime_error("value refused");
        Rows.push_back(m_row[0]);
    }
    std::vector<std::string> Rows;

private:
    std::vector<std::string> m_row;
};

class GridDataConverter : public ::testing::Test {
protected:
    std::string BadFile() const { return ReadTextFileIfExists(m_dir.File("loop_bad.csv")); }

    TTempDir m_dir;
};

TEST_F(GridDataConverter, ReadErrorsStayOutOfTheRejectedRowFileWriteErrorsGoIn)
{
    TRowsReader reader({{"1", "a"}, {"2", "unreadable"}, {"3", "refused"}, {"4", "d"}}, m_dir.File("loop_bad.csv"));
    TKeepingWriter writer;
    TConvertItem item;
    item.Reader = &reader;
    item.Writer = &writer;
    TGridDataConverter converter;
    converter.SetItem(&item);
    std::vector<std::string> errors;
    converter.Status().OnError = [&] { errors.push_back(converter.Status().ErrorText); };
    converter.Run();

    EXPECT_EQ(writer.Rows, (std::vector<std::string>{"1", "4"}));
    EXPECT_EQ(converter.Status().ErrorCount, 2);
    EXPECT_EQ(converter.Status().Converted, 2);
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Read Data Error, at:  Row 2\r\ncannot read");
    EXPECT_EQ(errors[1], "Write Data Error, at:  Row 3\r\nCol: 0  Value: 3  Length: 1\r\n"
                         "Col: 1  Value: refused  Length: 7\r\n\r\nvalue refused");
    const std::string bad = BadFile();
    EXPECT_THAT(bad, HasSubstr("\"3\",\"refused\""));
    EXPECT_THAT(bad, Not(HasSubstr("unreadable")));
}

TEST_F(GridDataConverter, OnlyAReadErrorLeavesNoRejectedRowFile)
{
    TRowsReader reader({{"1", "a"}, {"2", "unreadable"}}, m_dir.File("loop_bad.csv"));
    TKeepingWriter writer;
    TConvertItem item;
    item.Reader = &reader;
    item.Writer = &writer;
    TGridDataConverter converter;
    converter.SetItem(&item);
    converter.Run();
    EXPECT_EQ(converter.Status().ErrorCount, 1);
    EXPECT_EQ(BadFile(), "");
}

}  // namespace
}  // namespace corvantis::test
