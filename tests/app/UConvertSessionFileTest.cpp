// Session files by their text: each kind saves exactly the text it loaded, and every key written
// with another value is a changed session that saves exactly that value.
#include "app/UConvertSession.h"

#include "app/UDBToDBSessionObjectFactory.h"
#include "base/UClassCreators.h"
#include "base/UMyIniFile.h"
#include "base/USettingsStore.h"
#include "base/UStrUtils.h"
#include "options/UProcessObjects.h"
#include "support/UTempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace corvantis::test {
namespace {

// One session of each kind with a value other than the default in nearly every key.
struct KindFile {
    // The file name that the text is written under and loaded from, which also names the case in
    // SCOPED_TRACE.
    std::string_view name;
    // The whole file, with CRLF line ends and only a [Load] section. Saving the loaded session
    // must give back these exact bytes, including key order and empty values such as
    // "SourceStoreType=".
    std::string_view text;
};

// The values include blanks ("Order Lines", "/var/log/orders run.log"), commas, quotes and empty
// keys. The round trip therefore shows that saving neither trims nor re-quotes them.
constexpr KindFile kKindFiles[] = {
    {"table.uld",
     "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceStoreType=\r\n"
     "Columns=2|1|3\r\nSelectedColumnNames=name|id|born\r\nMapColumns=1\r\nSourceSchema=shop\r\nShowViews=1\r\n"
     "SourceTable=orders\r\nDestSchema=shopdb\r\nDestTable=Order Lines\r\nLoadType=3\r\nUpdateKey=id\r\n"
     "SaveToSqlFile=/tmp/orders.sql\r\nSqlToSqlEncoding=UTF-8\r\nDestFields=id;;;;-1|name;;;NULL|born;;%Y-%m-%d;\r\n"
     "LoadRowsType=Part\r\nLoadRows=100\r\nSkipRows=10\r\nErrorsToAllow=0\r\nLogFile=/var/log/orders run.log\r\n"},
    {"query.ulq",
     "[Load]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\nSourceStoreType=\r\n"
     "Columns=1|2\r\nSelectedColumnNames=id|name\r\nMapColumns=0\r\nSql=select id, name{<br>}from shop.orders\r\n"
     "DestSchema=shopdb\r\nDestTable=orders\r\nLoadType=1\r\nSaveToSqlFile=\r\nSqlToSqlEncoding=\r\n"
     "DestFields=id;;;|name;;;\r\nLoadRowsType=All\r\nLoadRows=0\r\nSkipRows=0\r\nErrorsToAllow=5\r\nLogFile=\r\n"},
    {"similar.uls",
     "[Load]\r\nConvertType=TableSetToTable\r\nSourceType=TableSet\r\nDestType=Table\r\nSourceStoreType=\r\n"
     "SourceSchema=shop\r\nShowViews=0\r\nSelectedItems=orders_2023,orders_2024\r\nColumns=1|2\r\n"
     "SelectedColumnNames=id|name\r\nMapColumns=0\r\nSourceTable=orders_2023\r\nDestSchema=shopdb\r\n"
     "DestTable=orders\r\nLoadType=0\r\nSaveToSqlFile=\r\nSqlToSqlEncoding=\r\nDestFields=\r\nLoadRowsType=\r\n"
     "LoadRows=0\r\nSkipRows=0\r\nErrorsToAllow=50\r\nLogFile=\r\n"},
    {"all.ula",
     "[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\nSourceStoreType=\r\n"
     "SourceSchema=shop\r\nShowViews=1\r\nSelectedItems=orders,\"Sale Line\"\r\nColumns=\r\nSelectedColumnNames=\r\n"
     "MapColumns=0\r\nSourceTable=orders\r\nDestSchema=shopdb\r\nLoadType=Replace\r\n"
     "TableMaps=-1;orders;orders|-1;Sale Line;To Be Created\r\n"
     "FieldsMaps=\"\"orders=-1;id;id;;-1|-1;made;made;%d, %m %Y;0\",\"Sale Line=-1;id;id;;0\"\"\r\n"
     "LoadRowsType=Part\r\nLoadRows=100\r\nSkipRows=10\r\nErrorsToAllow=0\r\nLogFile=/var/log/run 1.log\r\n"},
};

// A key of a kind's file and another value for it. A key that is not stored on its own follows
// other keys when the file is loaded (a set's SourceTable is its first chosen item): its value
// in the file changes nothing. ConvertType, SourceType and DestType choose the kind itself; each
// kind's file above holds its own values of them.
struct KeyCase {
    // file must match a kKindFiles name. key must appear in that text as a line "key=". value must
    // differ from the one in the file, or the ASSERT_NE in the changed-session test fails.
    std::string_view file, key, value;
    // false marks a key whose value is derived from other keys on load. The edited file then loads
    // equal to the original and saves the original text.
    bool stored = true;
};

// Every key of every kind except the three kind keys; TheKeyTableHoldsEveryKeyOfEveryKind checks
// that nothing is missing.
constexpr KeyCase kKeyCases[] = {
    {"table.uld", "SourceStoreType", "Table"},
    {"table.uld", "Columns", "1|2"},
    {"table.uld", "SelectedColumnNames", "id|name"},
    {"table.uld", "MapColumns", "0"},
    {"table.uld", "SourceSchema", "sales"},
    {"table.uld", "ShowViews", "0"},
    {"table.uld", "SourceTable", "Orders 2024"},
    {"table.uld", "DestSchema", "archive"},
    {"table.uld", "DestTable", "orders"},
    {"table.uld", "LoadType", "2"},
    {"table.uld", "UpdateKey", "code"},
    {"table.uld", "SaveToSqlFile", ""},
    {"table.uld", "SqlToSqlEncoding", "windows-1252"},
    {"table.uld", "DestFields", "id;;;|name;;;NULL|born;;%Y-%m-%d;"},   // no longer a key field
    {"table.uld", "LoadRowsType", "All"},
    {"table.uld", "LoadRows", "5"},
    {"table.uld", "SkipRows", "0"},
    {"table.uld", "ErrorsToAllow", "50"},
    {"table.uld", "LogFile", ""},

    {"query.ulq", "SourceStoreType", "Query"},
    {"query.ulq", "Columns", "2"},
    {"query.ulq", "SelectedColumnNames", "name"},
    {"query.ulq", "MapColumns", "1"},
    {"query.ulq", "Sql", "select id, name{<br>}from shop.orders{<br>}where id > 10"},
    {"query.ulq", "DestSchema", ""},
    {"query.ulq", "DestTable", "recent orders"},
    {"query.ulq", "LoadType", "0"},
    {"query.ulq", "SaveToSqlFile", "/tmp/recent.sql"},
    {"query.ulq", "SqlToSqlEncoding", "UTF-8"},
    {"query.ulq", "DestFields", "id;;;|name;;;n/a"},
    {"query.ulq", "LoadRowsType", "Part"},
    {"query.ulq", "LoadRows", "20"},
    {"query.ulq", "SkipRows", "3"},
    {"query.ulq", "ErrorsToAllow", "0"},
    {"query.ulq", "LogFile", "/tmp/q.log"},

    {"similar.uls", "SourceStoreType", "TableSet"},
    {"similar.uls", "SourceSchema", "archive"},
    {"similar.uls", "ShowViews", "1"},
    {"similar.uls", "SelectedItems", "orders_2023,orders_2025,\"old orders\""},
    {"similar.uls", "Columns", "2"},
    {"similar.uls", "SelectedColumnNames", "name"},
    {"similar.uls", "MapColumns", "1"},
    {"similar.uls", "SourceTable", "orders_2024", false},
    {"similar.uls", "DestSchema", "archive"},
    {"similar.uls", "DestTable", "all orders"},
    {"similar.uls", "LoadType", "1"},
    {"similar.uls", "SaveToSqlFile", "/tmp/all.sql"},
    {"similar.uls", "SqlToSqlEncoding", "UTF-16"},
    {"similar.uls", "DestFields", "id;;;|name;;;"},
    {"similar.uls", "LoadRowsType", "Part"},
    {"similar.uls", "LoadRows", "1"},
    {"similar.uls", "SkipRows", "1"},
    {"similar.uls", "ErrorsToAllow", "1"},
    {"similar.uls", "LogFile", "/tmp/s.log"},

    {"all.ula", "SourceStoreType", "TableSet"},
    {"all.ula", "SourceSchema", "public"},
    {"all.ula", "ShowViews", "0"},
    {"all.ula", "SelectedItems", "orders,\"Sale Line\",people"},
    {"all.ula", "Columns", "1"},
    {"all.ula", "SelectedColumnNames", "id"},
    {"all.ula", "MapColumns", "1"},
    {"all.ula", "SourceTable", "people", false},
    {"all.ula", "DestSchema", "archive"},
    {"all.ula", "LoadType", "Struct Only"},
    {"all.ula", "TableMaps", "-1;orders;orders|-1;Sale Line;sale_line"},
    {"all.ula", "FieldsMaps", "\"\"orders=-1;id;id;;0|-1;made;made;%d, %m %Y;0\",\"Sale Line=-1;id;id;;0\"\""},
    {"all.ula", "LoadRowsType", "All"},
    {"all.ula", "LoadRows", "0"},
    {"all.ula", "SkipRows", "0"},
    {"all.ula", "ErrorsToAllow", "50"},
    {"all.ula", "LogFile", ""},
};

// These keys pick the kind, so they get no KeyCase; the completeness check adds them back before
// comparing.
constexpr std::string_view kKindKeys[] = {"ConvertType", "SourceType", "DestType"};

// The text with the value of the key's line replaced.
std::string WithValue(std::string_view text, std::string_view key, std::string_view value)
{
    // Starting with CRLF anchors the match at the start of a line. "\r\nColumns=" therefore does
    // not match inside "SelectedColumnNames=", and the first key still matches because
    // "[Load]\r\n" comes before it.
    const std::string start = "\r\n" + std::string(key) + "=";
    const std::size_t at = text.find(start);
    // A missing key returns the text unchanged, which the ASSERT_NE in the caller turns into a
    // failure.
    if (at == std::string_view::npos)
        return std::string(text);
    const std::size_t from = at + start.size();
    // Every line of these texts ends in CRLF, so the end is found and the line end is kept after
    // the new value.
    const std::size_t to = text.find("\r\n", from);
    return std::string(text.substr(0, from)) + std::string(value) + std::string(text.substr(to));
}

std::set<std::string> KeysOf(std::string_view text)
{
    std::set<std::string> keys;
    for (const auto& line : SplitLines(std::string(text))) {
        // Only the first '=' splits the line. A FieldsMaps value containing "orders=" still yields
        // the key FieldsMaps, and the "[Load]" line has no '=' and is skipped.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            keys.insert(line.substr(0, eq));
    }
    return keys;
}

class ConvertSessionFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sessions find the factory and the settings store through these process-wide hooks.
        // TearDown clears them in reverse order so that no later test sees this fixture's objects.
        PublishProcessObjects({&m_factory});
        TTaskSession::SetSettingsStore(&m_store);
    }
    void TearDown() override
    {
        TTaskSession::SetSettingsStore(nullptr);
        PublishProcessObjects({});
    }

    std::unique_ptr<TConvertSession> Load(const std::string& name, std::string_view text)
    {
        const std::string file = m_dir.File(name);
        WriteFileAtomically(file, text);
        // The loaded object must be a TConvertSession; this fails otherwise instead of handing
        // back another session type.
        return CheckedCast<TConvertSession>(m_factory.LoadSession(file), file, "TConvertSession");
    }

    // Saves under a fresh name (no backup beside it) and answers the file's text.
    std::string SavedText(TConvertSession& session, const std::string& name)
    {
        // The "saved-" prefix gives a file that does not exist yet, so the save writes no backup
        // beside it. ReadFileBytes keeps the CRLFs for the byte comparison.
        const std::string file = m_dir.File("saved-" + name);
        session.SaveToFile(file);
        return ReadFileBytes(file);
    }

    TTempDir m_dir;
    TDBToDBSessionObjectFactory m_factory;
    // Members are built in declaration order, so m_dir must be declared before m_store, which
    // takes its path from m_dir.
    TSettingsStore m_store{m_dir.File("settings.ini")};
};

TEST_F(ConvertSessionFile, EveryKindSavesTheTextItLoaded)
{
    for (const auto& kind : kKindFiles) {
        SCOPED_TRACE(kind.name);
        auto session = Load(std::string(kind.name), kind.text);
        EXPECT_EQ(SavedText(*session, std::string(kind.name)), kind.text);
    }
}

TEST_F(ConvertSessionFile, EveryKeyWithAnotherValueIsAChangedSessionAndSavedAsWritten)
{
    // Each original is loaded once. The map keys are views of the kKindFiles literals, which live
    // for the whole program.
    std::map<std::string_view, std::unique_ptr<TConvertSession>> originals;
    for (const auto& kind : kKindFiles)
        originals[kind.name] = Load(std::string(kind.name), kind.text);
    for (const auto& c : kKeyCases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::string(c.key) + "=" + std::string(c.value));
        const std::string_view base = [&] {
            for (const auto& kind : kKindFiles)
                if (kind.name == c.file)
                    return kind.text;
            // An unknown file name gives an empty base. WithValue then returns empty text, and the
            // ASSERT_NE below stops the case.
            return std::string_view();
        }();
        const std::string edited = WithValue(base, c.key, c.value);
        ASSERT_NE(edited, base);
        const TConvertSession& original = *originals.at(c.file);
        // A separate file name per case means no load or save runs into a file from an earlier
        // case.
        const std::string name = std::string(c.key) + "-" + std::string(c.file);
        auto changed = Load(name, edited);

        // Equality is checked both ways so that a one-sided SameAs cannot pass. A stored key must
        // differ from the original; a derived key must not.
        EXPECT_EQ(changed->SameAs(original), !c.stored);
        EXPECT_EQ(original.SameAs(*changed), !c.stored);
        const std::string saved = SavedText(*changed, name);
        // A derived key saves the value worked out from other keys. For example, similar.uls with
        // SourceTable=orders_2024 still saves orders_2023, its first SelectedItems entry, which is
        // the base text.
        EXPECT_EQ(saved, c.stored ? edited : std::string(base));
        auto reloaded = Load("reloaded-" + name, saved);
        // Reloading what was saved must give the changed session back, so the saved text carries
        // the whole change.
        EXPECT_TRUE(reloaded->SameAs(*changed));
    }
}

TEST_F(ConvertSessionFile, TheKeyTableHoldsEveryKeyOfEveryKind)
{
    for (const auto& kind : kKindFiles) {
        SCOPED_TRACE(kind.name);
        // The set starts from the kind keys, since kKeyCases leaves them out on purpose.
        std::set<std::string> covered(std::begin(kKindKeys), std::end(kKindKeys));
        for (const auto& c : kKeyCases)
            if (c.file == kind.name)
                covered.insert(std::string(c.key));
        // Comparing the sets fails both when a file has a key that no case covers and when a case
        // names a key that the file lacks.
        EXPECT_EQ(covered, KeysOf(kind.text));
    }
}

}  // namespace
}  // namespace corvantis::test
