// Session files a headless run refuses before any logon, each with the file and the key named.
#include "app/USessionFileCheck.h"

#include "app/UDBToDBSessionObjectFactory.h"
#include "base/UMyIniFile.h"
#include "support/UTempDir.h"

#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

// Table-to-table keys that most cases build on, with CRLF line ends. A case appends one bad key
// after them, so only that key is wrong.
constexpr const char* kTable =
    "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceSchema=s\r\n"
    "SourceTable=orders\r\nDestSchema=d\r\nDestTable=orders\r\n";

// One case: a file name whose extension selects the kind of session the check expects, the bytes
// written to it, and the reason the check should give.
struct TBadFile {
    const char* name;
    // A std::string rather than a C string, because a case's bytes may include zero bytes.
    std::string text;
    std::string reason;   // "" for a file that passes
};

// Runs the check on one file and returns its message, or an empty string when the file passes. Any
// exception other than EInvalidSessionFile leaves the function and fails the test.
std::string CheckText(const std::string& path)
{
    TDBToDBSessionObjectFactory factory;
    try {
        CheckSessionFile(path, factory);
        return {};
    } catch (const EInvalidSessionFile& e) {
        return e.what();
    }
}

TEST(SessionFileCheck, DamagedFilesAndBadValuesAreNamed)
{
    const std::string table = kTable;
    // The two passing files show that a .uld takes LoadType as a number and a .ula as a word; the
    // loadtype messages differ in the same way. In binary.uld the literal is split after \x7F
    // because E and F are hex digits that would otherwise join the escape, and the length 9 is
    // passed because the bytes include zeros. In cut.uld the last line has no '=', so SourceTable
    // counts as missing. In port.uld, 70000 is above 65535. In password.uld, "secret" has letters
    // that are not hexadecimal digits.
    const TBadFile cases[] = {
        {"good.uld", table + "LoadType=1\r\nSkipRows=0\r\nLoadRows=10\r\nErrorsToAllow=5\r\nLoadRowsType=Part\r\n", ""},
        {"legacy.ula", "[Load]\r\nSourceSchema=s\r\nSelectedItems=a\r\nLoadType=Replace\r\nTableMaps=-1;a;a\r\n", ""},
        {"empty.uld", "", "the file is empty"},
        {"blank.uld", "\r\n  \r\n", "the file is empty"},
        {"binary.uld", std::string("\x7F" "ELF\x02\x01\x01\x00\x00", 9), "it is not a text file (byte 2 at offset 4)"},
        {"nosection.uld", "ConvertType=TableToTable\r\n", "it has no [Load] section"},
        {"cut.uld", "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceSchema=s\r\nSour",
         "the key SourceTable is missing from [Load] (is the file cut short?)"},
        {"nodest.ulq", "[Load]\r\nConvertType=QueryToTable\r\nSql=select 1\r\n",
         "the key DestTable is missing from [Load] (is the file cut short?)"},
        {"loadtype.uld", table + "LoadType=abc\r\n",
         "[Load] LoadType=abc is not 0 (Append), 1 (Replace), 2 (Update) or 3 (Upsert)"},
        {"loadtype9.uld", table + "LoadType=9\r\n",
         "[Load] LoadType=9 is not 0 (Append), 1 (Replace), 2 (Update) or 3 (Upsert)"},
        {"loadtype.ula", "[Load]\r\nTableMaps=-1;a;a\r\nLoadType=Merge\r\n",
         "[Load] LoadType=Merge is not one of Append, Replace, Update, Upsert"},
        {"skip.uld", table + "SkipRows=-5\r\n", "[Load] SkipRows=-5 is not a whole number of 0 or more"},
        {"load.uld", table + "LoadRows=-3\r\n", "[Load] LoadRows=-3 is not a whole number of 0 or more"},
        {"errors.uld", table + "ErrorsToAllow=xyz\r\n", "[Load] ErrorsToAllow=xyz is not a whole number of 0 or more"},
        {"rowstype.uld", table + "LoadRowsType=Some\r\n", "[Load] LoadRowsType=Some is not All or Part"},
        {"verify.uld", table + "VerifyAfterLoad=yes\r\n", "[Load] VerifyAfterLoad=yes is not 0 or 1"},
        {"kind.uld", "[Load]\r\nConvertType=Bogus\r\nSourceTable=a\r\nDestTable=b\r\n",
         "[Load] ConvertType=Bogus is not a kind of conversion this program runs"},
        {"other.uld", "[Load]\r\nConvertType=QueryToTable\r\nSql=select 1\r\nDestTable=b\r\n",
         "[Load] ConvertType=QueryToTable is not the kind of its extension .uld (TableToTable)"},
        {"port.uld", table + "[TargetDB]\r\nServer=h\r\nPort=70000\r\n",
         "[TargetDB] Port=70000 is not a port number (1 to 65535)"},
        {"password.uld", table + "[SourceDB]\r\nPasswordEncrypted=1\r\nPassword=secret\r\n",
         "[SourceDB] Password is not an encrypted password (hexadecimal digits)"},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        WriteFileAtomically(path, c.text);
        // A failure message starts with the fixed phrase and the file's full path, so a passing
        // case is expected to give exactly the empty string.
        EXPECT_EQ(CheckText(path), c.reason.empty() ? "" : "invalid session file: " + path + ": " + c.reason);
    }
}

}  // namespace
}  // namespace corvantis::test
