/*
 * Tests the ini reader TMyIniFile and the writer TIniFile. Sections and keys are matched without
 * case and the first match wins, and quotes are stripped only in matching pairs. UpdateFile writes
 * the changes in place and leaves every other byte alone. New files get the mode passed to
 * UpdateFile, and non-UTF-8 input is read as Windows-1252.
 */
#include "base/UErrors.h"
#include "base/UIniCodec.h"
#include "base/UMyIniFile.h"
#include "support/UTempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace corvantis::test {
namespace {

void WriteBytes(const std::string& file, const std::string& bytes)
{
    // Binary mode keeps each \r\n and \n exactly as given.
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(IniFile, ReadsWithProfileRules)
{
    TTempDir dir;
    const std::string file = dir.File("s.ini");
    // Mixes CRLF and LF lines, and includes a key before any section, a commented key, padded and
    // quoted values, a repeated key, and a repeated section that differs only in case.
    WriteBytes(file,
               "top=ignored\r\n"
               "[Load]\r\n"
               "; comment=no\r\n"
               "ConvertType = TableToTable \r\n"
               "Quoted=\"  kept inside  \"\r\n"
               "Single='x'\r\n"
               "Mismatch=\"x'\r\n"
               "convertTYPE=second loses\n"
               "[load]\n"
               "Other=in duplicate section\n"
               "[Next]\r\n"
               "Key=with=equals");
    const TMyIniFile ini(file);
    // Blanks around the key and value are dropped, and the first ConvertType wins over the later
    // convertTYPE.
    EXPECT_EQ(ini.ReadString("LOAD", "converttype", "d"), "TableToTable");
    EXPECT_EQ(ini.ReadString("Load", "Quoted", "d"), "  kept inside  ");
    EXPECT_EQ(ini.ReadString("Load", "Single", "d"), "x");
    // Quotes that do not match are kept as part of the value.
    EXPECT_EQ(ini.ReadString("Load", "Mismatch", "d"), "\"x'");
    EXPECT_EQ(ini.ReadString("Load", "comment", "d"), "d");
    EXPECT_EQ(ini.ReadString("Load", "Other", "d"), "d");   // the first section of a name wins
    EXPECT_EQ(ini.ReadString("next", "key", "d"), "with=equals");
    EXPECT_EQ(ini.ReadString("Missing", "Key", "d"), "d");
    // Every header is listed as written, duplicates included. The key before the first section
    // belongs to none.
    EXPECT_EQ((std::vector<std::string>{"Load", "load", "Next"}), ini.ReadSections());
}

TEST(IniFile, LongAndMultiLineValuesRoundTrip)
{
    TTempDir dir;
    const std::string file = dir.File("long.ini");
    const std::string longValue(400000, 'v');
    const std::string sql = "select *\r\nfrom t\r\n\r\nwhere a = 'x'\r\n";
    {
        TIniFile ini(file);
        ini.WriteString("Load", "Long", longValue);
        // Values may not contain line breaks, so the SQL is stored escaped and unescaped after
        // reading.
        ini.WriteString("Load", "Sql", EscapeLineBreaks(sql));
        ini.UpdateFile();
    }
    const TMyIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Load", "Long", ""), longValue);
    EXPECT_EQ(UnescapeLineBreaks(ini.ReadString("Load", "Sql", "")), sql);
}

TEST(IniFile, RewritingOneKeyLeavesEveryOtherByteAlone)
{
    TTempDir dir;
    const std::string file = dir.File("edit.ini");
    const std::string original =
        "; hand-written header\n"
        "[SourceDB]\r\n"
        "Server = pg.example  \r\n"
        "\r\n"
        "[Load]\n"
        "LoadType=0\n"
        "SkipRows=0\n"
        "\n"
        "[Extra]\r\n"
        "Note=kept";
    WriteBytes(file, original);
    {
        TIniFile ini(file);
        // Section and key are matched without case, and the key is rewritten with the case given
        // here.
        ini.WriteString("load", "LOADTYPE", "1");
        ini.WriteString("Load", "NewKey", "n");
        ini.WriteString("Added", "A", "b");
        ini.UpdateFile();
    }
    // The new key goes after the section's last key and before its blank line, with CRLF. The file
    // lacked a final break, so one is added before the new section.
    const std::string expected =
        "; hand-written header\n"
        "[SourceDB]\r\n"
        "Server = pg.example  \r\n"
        "\r\n"
        "[Load]\n"
        "LOADTYPE=1\n"
        "SkipRows=0\n"
        "NewKey=n\r\n"
        "\n"
        "[Extra]\r\n"
        "Note=kept\r\n"
        "[Added]\r\n"
        "A=b\r\n";
    EXPECT_EQ(ReadFileBytes(file), expected);
}

TEST(IniFile, UnchangedFileIsNotRewrittenAndNewFilesGetTheirMode)
{
    TTempDir dir;
    const std::string file = dir.File("secret.ini");
    TIniFile ini(file);
    ini.WriteString("TargetDB", "Password", "ABCD");
    // The mode 0600 is given to the newly created file.
    ini.UpdateFile(0600);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    TIniFile again(file);
    again.WriteString("TargetDB", "Password", "ABCD");
    // Writing the value already stored does not mark the writer modified, so the file is not
    // rewritten.
    EXPECT_FALSE(again.Modified());
}

TEST(IniFile, RefusesLineBreaksAndDecodesWindows1252)
{
    TTempDir dir;
    TIniFile ini(dir.File("x.ini"));
    // A line break in a value, or an '=' in a key, is refused with EConvertError.
    EXPECT_THROW(ini.WriteString("S", "K", "two\nlines"), EConvertError);
    EXPECT_THROW(ini.WriteString("S", "K=1", "v"), EConvertError);

    const std::string file = dir.File("cp1252.ini");
    WriteBytes(file, "[Load]\r\nSourceTable=Stra\xDF" "e \x80\r\n");
    // Bytes that are not valid UTF-8 are read as Windows-1252 and returned as UTF-8.
    EXPECT_EQ(TMyIniFile(file).ReadString("Load", "SourceTable", ""), "Stra\xC3\x9F" "e \xE2\x82\xAC");
}

TEST(IniFile, ValuesReadBackAsWrittenWhateverTheirQuotesAndBlanks)
{
    TTempDir dir;
    const std::string file = dir.File("q.ini");
    // Values with their own quotes, padding or emptiness must read back unchanged, so the reader's
    // quote and blank stripping must exactly undo whatever the writer stores.
    const std::string values[] = {"\"my table\",\"x,y\"", "'single'", " padded ", "\"", "plain", "a \"quoted\" word", ""};
    {
        TIniFile ini(file);
        for (std::size_t i = 0; i < std::size(values); ++i)
            ini.WriteString("S", "K" + std::to_string(i), values[i]);
        ini.UpdateFile();
    }
    const TMyIniFile ini(file);
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(ini.ReadString("S", "K" + std::to_string(i), "?"), values[i]) << values[i];
}

TEST(IniFile, DeleteKeyAndEraseSection)
{
    TTempDir dir;
    TIniFile ini(dir.File("d.ini"));
    ini.WriteString("A", "x", "1");
    ini.WriteString("A", "y", "2");
    ini.WriteString("B", "z", "3");
    // Both calls match without case, and erasing B removes its header as well.
    ini.DeleteKey("a", "X");
    ini.EraseSection("b");
    EXPECT_EQ(ini.Text(), "[A]\r\ny=2\r\n");
}

}  // namespace
}  // namespace corvantis::test
