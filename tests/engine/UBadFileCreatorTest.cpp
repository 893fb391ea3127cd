#include "base/UMyIniFile.h"
#include "engine/UBadFileCreator.h"
#include "engine/UDataReader.h"
#include "support/UTempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

// One row of fixed values, written to a rejected-row file at a chosen path.
class TFixedRowReader : public TDataReader {
public:
    TFixedRowReader(std::vector<std::string> values, std::string badFile)
        : m_values(std::move(values)), m_badFile(std::move(badFile)) {}
    std::string ClassName() const override { return "TFixedRowReader"; }
    void Open() override { SetRecordIndex(1); }
    void Close() override {}
    void GotoIndex(long long) override {}
    bool HasNext() override { return true; }
    void Next() override {}
    std::string FieldName(int i) const override { return "f" + std::to_string(i); }
    std::string FieldValue(int i) const override { return m_values[static_cast<std::size_t>(i)]; }
    long long RecordCount() const override { return 1; }
    int FieldCount() const override { return static_cast<int>(m_values.size()); }
    std::string SourceText() const override { return "fixed"; }
    std::string BadFileName() const override { return m_badFile; }

private:
    std::vector<std::string> m_values;
    std::string m_badFile;
};

TEST(RejectedRowFile, QuotesFlattensAndKeepsTheEarlierFileAsBackup)
{
    TTempDir dir;
    const std::string path = dir.File("orders_bad.csv");
    WriteFileAtomically(path, "earlier run\r\n");
    TFixedRowReader reader({"say \"hi\"", "two\r\nlines", "", "\xC3\xA9t\xC3\xA9"}, path);
    TBadFileCreator creator;
    creator.SetReader(reader);
    creator.StartCreate();
    creator.WriteRow();
    creator.WriteRow();
    creator.Finish();
    EXPECT_TRUE(creator.RowsWritten());
    const std::string line = "\"say \"\"hi\"\"\",\"two lines\",\"\",\"\xC3\xA9t\xC3\xA9\"\r\n";
    EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF" + line + line);
    EXPECT_EQ(ReadFileBytes(path + ".bak"), "earlier run\r\n");
}

TEST(RejectedRowFile, AnItemWithoutFailedRowsLeavesEarlierFilesAlone)
{
    TTempDir dir;
    const std::string path = dir.File("orders_bad.csv");
    WriteFileAtomically(path, "rows of an earlier run\r\n");
    TFixedRowReader reader({"a"}, path);
    TBadFileCreator creator;
    creator.SetReader(reader);
    creator.StartCreate();
    creator.Finish();
    EXPECT_FALSE(creator.RowsWritten());
    EXPECT_EQ(ReadFileBytes(path), "rows of an earlier run\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
}

TEST(RejectedRowFile, UnwritableFolderFallsBackToTheDocumentsFolder)
{
    TTempDir dir;
    setenv("XDG_DOCUMENTS_DIR", dir.File("docs").c_str(), 1);
    TFixedRowReader reader({"x"}, dir.File("no/such/folder/t_bad.csv"));
    TBadFileCreator creator;
    creator.SetReader(reader);
    creator.StartCreate();
    creator.WriteRow();
    creator.Finish();
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(creator.FilePath(), dir.File("docs") + "/Corvantis/t_bad.csv");
    EXPECT_EQ(ReadFileBytes(creator.FilePath()), "\xEF\xBB\xBF\"x\"\r\n");
}

TEST(RejectedRowFile, FileNamesStayInsideTheirFolder)
{
    struct Case { const char* table; const char* stem; };
    const Case cases[] = {{"Orders", "orders"}, {"../../etc/passwd", "_.._etc_passwd"}, {".hidden", "hidden"},
                          {"My Table;1", "my_table_1"}, {"a-b.c_d", "a-b.c_d"}};
    for (const auto& c : cases)
        EXPECT_EQ(SafeBadFileStem(c.table), c.stem) << c.table;
}

std::string Utf16Le(std::u16string_view text)
{
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::string Utf16Be(std::u16string_view text)
{
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

TEST(TextWriter, EncodingsAndHeader)
{
    TTempDir dir;
    struct Case { const char* encoding; std::string expected; };
    const Case cases[] = {
        {"UTF-8", "\"a\";\"b\"\r\n\"1\";\"\xC3\xA9\"\r\n"},
        {"UTF-8 + BOM", "\xEF\xBB\xBF\"a\";\"b\"\r\n\"1\";\"\xC3\xA9\"\r\n"},
        {"Unicode", "\xFF\xFE" + Utf16Le(u"\"a\";\"b\"\r\n\"1\";\"\u00E9\"\r\n")},
        {"Unicode Big Endian", "\xFE\xFF" + Utf16Be(u"\"a\";\"b\"\r\n\"1\";\"\u00E9\"\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        TTxtWriter writer;
        writer.SetFileName(dir.File("out.txt"));
        writer.SetEncoding(c.encoding);
        writer.SetDelimiter(";");
        writer.SetWriteHeader(true);
        writer.SetColumns({"a", "b"}, {"a", "b"});
        writer.BeforeWork();
        writer.BeginRecord();
        writer.SetValue(0, "1");
        writer.SetValue(1, "\xC3\xA9");
        writer.Write();
        writer.AfterWork();
        EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), c.expected);
    }
}

}  // namespace
}  // namespace corvantis::test
