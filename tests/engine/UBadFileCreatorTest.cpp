/*
 * Checks the rejected-row file writer and the text file writer. A fixed one-row reader feeds
 * TBadFileCreator through SetReader, then StartCreate, WriteRow or WriteValues per rejected row,
 * and Finish. The tests cover the CSV form of the values, keeping an earlier file as a backup, two
 * runs at once, the documents-folder fallback, failures and file-name stems. The last test writes
 * one record through TTxtWriter in each encoding.
 */
#include "base/UMyIniFile.h"
#include "engine/UBadFileCreator.h"
#include "engine/UDataReader.h"
#include "engine/UFileWriter.h"
#include "support/UTempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvantis::test {
namespace {

// One row of fixed values, written to a rejected-row file at a chosen path. Column 1 may be binary,
// and a value "<NULL>" is a database NULL.
class TFixedRowReader : public TDataReader {
public:
    // HasNext is always true and Next does nothing, so every WriteRow reads the same row.
    TFixedRowReader(std::vector<std::string> values, std::string badFile, bool binarySecond = false)
        : m_values(std::move(values)), m_badFile(std::move(badFile)), m_binarySecond(binarySecond) {}
    std::string ClassName() const override { return "TFixedRowReader"; }
    void Open() override { SetRecordIndex(1); }
    void Close() override {}
    void GotoIndex(long long) override {}
    bool HasNext() override { return true; }
    void Next() override {}
    std::string FieldName(int i) const override { return "f" + std::to_string(i); }
    // A "<NULL>" entry reads as null with empty text, so the writer can tell NULL from an empty
    // string.
    std::string FieldValue(int i) const override { return FieldIsNull(i) ? "" : m_values[static_cast<std::size_t>(i)]; }
    bool FieldIsNull(int i) const override { return m_values[static_cast<std::size_t>(i)] == "<NULL>"; }
    // Only column 1 is binary, and only when binarySecond is set.
    bool FieldIsBinary(int i) const override { return m_binarySecond && i == 1; }
    long long RecordCount() const override { return 1; }
    int FieldCount() const override { return static_cast<int>(m_values.size()); }
    std::string SourceText() const override { return "fixed"; }
    std::string BadFileName() const override { return m_badFile; }

private:
    std::vector<std::string> m_values;
    std::string m_badFile;
    bool m_binarySecond;
};

// Returns the permission bits of the file, or 0 when stat fails.
mode_t FileMode(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// Every value reads back as it was: quotes doubled, line breaks kept inside the quotes, an empty
// text quoted and a NULL not, bytes of a binary column in hex.
TEST(RejectedRowFile, RowsReadBackAndTheEarlierFileIsKeptAsBackup)
{
    TTempDir dir;
    const std::string path = dir.File("orders_bad.csv");
    // An earlier file at the same path, to be moved to path + ".bak" when the first row is
    // written.
    WriteFileAtomically(path, "earlier run\r\n");
    TFixedRowReader reader({"say \"hi\"", "two\r\nlines", "", "<NULL>", "\xC3\xA9t\xC3\xA9"}, path);
    TBadFileCreator creator;
    creator.SetReader(reader);
    creator.StartCreate();
    creator.WriteRow();
    creator.WriteRow();
    creator.Finish();
    EXPECT_TRUE(creator.RowsWritten());
    EXPECT_FALSE(creator.Failed());
    EXPECT_EQ(creator.FilePath(), path);
    const std::string line = "\"say \"\"hi\"\"\",\"two\r\nlines\",\"\",,\"\xC3\xA9t\xC3\xA9\"\r\n";
    // A byte-order mark, then the same line once per WriteRow: embedded quotes doubled, the line
    // break kept inside quotes, the empty text quoted and the NULL left empty.
    EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF" + line + line);
    // The file is readable and writable by its owner only.
    EXPECT_EQ(FileMode(path), 0600u);
    EXPECT_EQ(ReadFileBytes(path + ".bak"), "earlier run\r\n");

    TFixedRowReader binary({"7", std::string("\x00\xFF\"\n", 4)}, dir.File("blobs_bad.csv"), true);
    TBadFileCreator blobs;
    blobs.SetReader(binary);
    blobs.StartCreate();
    // Values given directly are written before the reader's row. Binary-ness still comes from the
    // reader's column, so "\x01\x02" comes out as \x0102.
    blobs.WriteValues({"8", std::string("\x01\x02", 2)}, {false, false});
    blobs.WriteRow();
    blobs.Finish();
    // Binary bytes are written as lower-case hex after \x, so "\x00\xFF\"\n" becomes \x00ff220a.
    EXPECT_EQ(ReadFileBytes(dir.File("blobs_bad.csv")), "\xEF\xBB\xBF\"8\",\"\\x0102\"\r\n\"7\",\"\\x00ff220a\"\r\n");
}

// Two runs writing rejected rows of a table of the same name at once: neither moves the other's
// open file aside; the second gets a name of its own and says so through FilePath.
TEST(RejectedRowFile, TwoRunsAtOnceNeverShareAFile)
{
    TTempDir dir;
    const std::string path = dir.File("t_bad.csv");
    TFixedRowReader first({"first"}, path);
    TFixedRowReader second({"second"}, path);
    TBadFileCreator a;
    TBadFileCreator b;
    a.SetReader(first);
    b.SetReader(second);
    a.StartCreate();
    b.StartCreate();
    a.WriteRow();
    // a's first row opened the file, so b finds it taken when its own first row comes.
    EXPECT_TRUE(a.TakeOpened());
    b.WriteRow();
    a.WriteRow();
    b.Finish();
    a.Finish();
    EXPECT_EQ(a.FilePath(), path);
    // b writes to the same stem with the process id appended instead of moving a's file aside. No
    // .bak appears because nothing was there before a.
    EXPECT_EQ(b.FilePath(), dir.File("t_bad-" + std::to_string(::getpid()) + ".csv"));
    EXPECT_EQ(ReadFileBytes(a.FilePath()), "\xEF\xBB\xBF\"first\"\r\n\"first\"\r\n");
    EXPECT_EQ(ReadFileBytes(b.FilePath()), "\xEF\xBB\xBF\"second\"\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
}

// A file that cannot be created is a failure the run must report, not a silent loss.
TEST(RejectedRowFile, AFileThatCannotBeCreatedIsAFailure)
{
    TTempDir dir;
    // A plain file sits where the documents folder should be, so neither the given folder under it
    // nor the fallback can be made.
    WriteFileAtomically(dir.File("docs"), "a file where the documents folder should be");
    setenv("XDG_DOCUMENTS_DIR", dir.File("docs").c_str(), 1);
    TFixedRowReader reader({"x"}, dir.File("docs") + "/Corvantis/t_bad.csv");
    TBadFileCreator creator;
    creator.SetReader(reader);
    creator.StartCreate();
    creator.WriteRow();
    creator.WriteRow();
    creator.Finish();
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_TRUE(creator.Failed());
    // Both rows count as lost, and the failure text names the file that could not be created.
    EXPECT_EQ(creator.RowsLost(), 2);
    EXPECT_FALSE(creator.RowsWritten());
    EXPECT_NE(creator.FailureText().find("Cannot create the rejected-row file"), std::string::npos)
        << creator.FailureText();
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
    // The file is opened only for a first row, so with none the earlier file is neither replaced
    // nor backed up.
    creator.Finish();
    EXPECT_FALSE(creator.RowsWritten());
    EXPECT_EQ(ReadFileBytes(path), "rows of an earlier run\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
}

TEST(RejectedRowFile, UnwritableFolderFallsBackToTheDocumentsFolder)
{
    TTempDir dir;
    // The fallback folder is read from XDG_DOCUMENTS_DIR, set here and cleared after Finish so
    // other tests are not affected.
    setenv("XDG_DOCUMENTS_DIR", dir.File("docs").c_str(), 1);
    TFixedRowReader reader({"x"}, dir.File("no/such/folder/t_bad.csv"));
    TBadFileCreator creator;
    creator.SetReader(reader);
    creator.StartCreate();
    creator.WriteRow();
    creator.Finish();
    unsetenv("XDG_DOCUMENTS_DIR");
    // The file keeps its name and goes under <documents>/Corvantis; the run does not count this as
    // a failure.
    EXPECT_EQ(creator.FilePath(), dir.File("docs") + "/Corvantis/t_bad.csv");
    EXPECT_EQ(ReadFileBytes(creator.FilePath()), "\xEF\xBB\xBF\"x\"\r\n");
    EXPECT_FALSE(creator.Failed());
}

TEST(RejectedRowFile, FileNamesStayInsideTheirFolder)
{
    struct Case { const char* table; const char* stem; };
    // Stems are lower-cased, path separators, spaces and semicolons become underscores, and a
    // leading dot is dropped. Hyphens, inner dots and underscores stay.
    const Case cases[] = {{"Orders", "orders"}, {"../../etc/passwd", "_.._etc_passwd"}, {".hidden", "hidden"},
                          {"My Table;1", "my_table_1"}, {"a-b.c_d", "a-b.c_d"}};
    for (const auto& c : cases)
        EXPECT_EQ(SafeBadFileStem(c.table), c.stem) << c.table;
}

// Writes each UTF-16 code unit low byte first, to build the expected "Unicode" output.
std::string Utf16Le(std::u16string_view text)
{
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Same as Utf16Le with the high byte first, for "Unicode Big Endian".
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
    // Each case gives the header line from the column names, then the record, values quoted and
    // split by ";". The UTF-16 cases start with their byte-order mark.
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
        // BeforeWork opens the file and writes the header; each record is BeginRecord, SetValue by
        // column index and Write; AfterWork closes. The same path is rewritten in each case.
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
