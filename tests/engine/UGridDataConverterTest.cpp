// The row loop with a reader and a writer of its own: row errors, the rejected-row file, the error limit.
#include "app/UConvertSessionExecutor.h"

#include "base/UMyIniFile.h"
#include "engine/UDataReader.h"
#include "engine/UDataWriter.h"
#include "options/UConvertMiscOptions.h"
#include "support/UTempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <stdexcept>
#include <string_view>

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

    // Rows "1".."n" whose code follows the pattern: g a good row, r one Write refuses, u one that
    // cannot be read.
    std::vector<std::vector<std::string>> PatternRows(std::string_view pattern) const
    {
        std::vector<std::vector<std::string>> rows;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const std::string id = std::to_string(i + 1);
            const char kind = pattern[i];
            rows.push_back({id, kind == 'r' ? "refused" : kind == 'u' ? "unreadable" : "ok" + id});
        }
        return rows;
    }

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

// ErrorsToAllow of the session; the rows in the order the loop meets them; what the run ends with.
// The limit is the number of failed rows a run tolerates: the row that fails beyond it ends the
// run before the next row, 0 (or less) tolerates any number, and a run that has no row left to
// read ends as a whole run even when its last row went beyond the limit.
struct ErrorLimitCase {
    long long limit;
    std::string_view rows;
    long long errors, written, rejectedLines;
    std::string_view message;
};

constexpr ErrorLimitCase kErrorLimitCases[] = {
    {0, "grgrgrgrgrgrgrgrgrgr", 10, 10, 10, ""},
    {0, "rrrrrrrrrrrr", 12, 0, 12, ""},
    {-1, "rrrg", 3, 1, 3, ""},
    {3, "grgrgrgrgrgrgrgrgrgr", 4, 4, 4, "Maxinum error count (3) exceeded. "},
    {3, "ggggrrrggggggg", 3, 11, 3, ""},
    {3, "ggggrrrrgggg", 4, 4, 4, "Maxinum error count (3) exceeded. "},
    {3, "ggggrrrgggggggr", 4, 11, 4, ""},
    {1, "rrgg", 2, 0, 2, "Maxinum error count (1) exceeded. "},
    {1, "rgggr", 2, 3, 2, ""},
    {2, "gugrgugrg", 3, 3, 1, "Maxinum error count (2) exceeded. "},
};

TEST_F(GridDataConverter, ErrorLimitEndsTheRunAtTheFirstRowBeyondIt)
{
    for (const auto& c : kErrorLimitCases) {
        SCOPED_TRACE(std::to_string(c.limit) + " " + std::string(c.rows));
        std::filesystem::remove(m_dir.File("loop_bad.csv"));
        TRowsReader reader(PatternRows(c.rows), m_dir.File("loop_bad.csv"));
        TKeepingWriter writer;
        TConvertMiscOptions misc;
        misc.SetErrorsToAllow(c.limit);
        TConvertItem item;
        item.Reader = &reader;
        item.Writer = &writer;
        item.Misc = &misc;
        TGridDataConverter converter;
        converter.SetItem(&item);
        int messages = 0;
        converter.Status().OnMessage = [&] { ++messages; };
        converter.Run();

        EXPECT_EQ(converter.Status().ErrorCount, c.errors);
        EXPECT_EQ(static_cast<long long>(writer.Rows.size()), c.written);
        EXPECT_EQ(converter.Status().Converted, c.written);
        EXPECT_EQ(converter.Status().Message, c.message);
        EXPECT_EQ(messages, c.message.empty() ? 0 : 1);
        const std::string bad = BadFile();
        long long lines = 0;
        for (std::size_t pos = 0; (pos = bad.find("\r\n", pos)) != std::string::npos; pos += 2)
            ++lines;
        EXPECT_EQ(lines, c.rejectedLines);
    }
}

}  // namespace
}  // namespace corvantis::test
