// Session files: backups, hand edits, logon sections kept, recent lists, the "recent." dump, key order.
#include "app/UConvertSession.h"

#include "app/UDBToDBSessionObjectFactory.h"
#include "app/UMruList.h"
#include "base/UClassCreators.h"
#include "base/UMyIniFile.h"
#include "base/USettingsStore.h"
#include "base/UStrUtils.h"
#include "options/UConvertMiscOptions.h"
#include "options/UItemMapOptions.h"
#include "options/UProcessObjects.h"
#include "support/UTempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// A minimal table session; any key not listed takes its default on load and is written out on
// save.
constexpr const char* kTableSession =
    "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceSchema=shop\r\n"
    "SourceTable=orders\r\nDestSchema=shopdb\r\nDestTable=orders\r\nLoadType=1\r\nErrorsToAllow=5\r\n";

// The logon sections placed after [Load]. Saving over a file copies them back unchanged, and the
// dump must leave them out.
constexpr const char* kLogonSections =
    "[SourceDB]\r\nSavePassword=1\r\nPasswordEncrypted=1\r\nPassword=B092D9E9C0ACB5F4\r\nDBType=Postgres\r\n"
    "Server=pg.example\r\nPort=5432\r\nUsername=reader\r\nDatabase=shop\r\n"
    "[TargetDB]\r\nSavePassword=1\r\nPasswordEncrypted=1\r\nPassword=C6C29806552C0F3C\r\nDBType=Mysql\r\n"
    "Server=my.example\r\nPort=3306\r\nUsername=writer\r\nDatabase=shopdb\r\n";

// The keys of one section in file order.
std::vector<std::string> KeysOf(const std::string& text, const std::string& section)
{
    std::vector<std::string> keys;
    // Lines before the first section header belong to no section, so inside starts false. The
    // header match ignores letter case, and repeated keys are kept in file order.
    bool inside = false;
    for (const auto& line : SplitLines(text)) {
        if (StartsWithText(line, "[")) {
            inside = EqualsIgnoreCase(line, "[" + section + "]");
            continue;
        }
        const std::size_t eq = line.find('=');
        if (inside && eq != std::string::npos)
            keys.push_back(line.substr(0, eq));
    }
    return keys;
}

class ConvertSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        PublishProcessObjects({&m_factory});
        TTaskSession::SetSettingsStore(&m_store);
    }
    void TearDown() override
    {
        TTaskSession::SetSettingsStore(nullptr);
        PublishProcessObjects({});
    }

    std::unique_ptr<TConvertSession> Load(const std::string& fileName)
    {
        return CheckedCast<TConvertSession>(m_factory.LoadSession(fileName), fileName, "TConvertSession");
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        WriteFileAtomically(m_dir.File(name), text);
        return m_dir.File(name);
    }

    std::vector<std::string> Recent(const std::string& subKey)
    {
        // The list is read from the same store the sessions write to, under the program key joined
        // with the subkey by a backslash.
        return TMruList(m_store, std::string(kProgramKey) + "\\" + subKey).Items();
    }

    TTempDir m_dir;
    TDBToDBSessionObjectFactory m_factory;
    TSettingsStore m_store{m_dir.File("settings.ini")};
};

TEST_F(ConvertSession, SaveKeepsBackupAndLogonSectionsAndWritesKeysInOrder)
{
    const std::string file = Write("a.uld", std::string(kTableSession) + kLogonSections);
    const std::string before = ReadFileBytes(file);
    auto session = Load(file);
    session->SaveToFile(file);
    EXPECT_EQ(ReadFileBytes(file + ".bak"), before);
    const std::string after = ReadFileBytes(file);
    ASSERT_NE(after.find("[SourceDB]"), std::string::npos);
    // Everything from [SourceDB] on must be the logon sections exactly as loaded, now after the
    // rewritten [Load].
    EXPECT_EQ(after.substr(after.find("[SourceDB]")), kLogonSections);

    // A second save backs up the first save's result.
    session->SaveToFile(file);
    // The backup always holds the file as it was just before this save, here the first save's
    // output rather than the hand-written text.
    EXPECT_EQ(ReadFileBytes(file + ".bak"), after);

    // A new file: no backup, keys in the order of the models.
    const std::string fresh = m_dir.File("new.uld");
    session->SaveToFile(fresh);
    EXPECT_FALSE(std::filesystem::exists(fresh + ".bak"));
    std::vector<std::string> keys = KeysOf(ReadFileBytes(fresh), "Load");
    // UpdateKey is removed before comparing, so the order check holds whether or not it is written
    // for this load type.
    std::erase(keys, "UpdateKey");
    EXPECT_THAT(keys, ElementsAre("ConvertType", "SourceType", "DestType", "SourceStoreType", "Columns",
                                  "SelectedColumnNames", "MapColumns", "SourceSchema", "ShowViews", "SourceTable",
                                  "DestSchema", "DestTable", "LoadType", "SaveToSqlFile", "SqlToSqlEncoding",
                                  "DestFields", "LoadRowsType", "LoadRows", "SkipRows", "ErrorsToAllow", "LogFile"));
    // A new file gets no logon sections, since they are carried over only from the file being
    // overwritten.
    EXPECT_EQ(KeysOf(ReadFileBytes(fresh), "SourceDB").size(), 0u);
}

TEST_F(ConvertSession, HandEditedFileStillLoadsEqual)
{
    const std::string file = m_dir.File("saved.uld");
    auto original = Load(Write("orig.uld", kTableSession));
    original->SaveToFile(file);
    // Move the first key to the end of the section and add a section of its own.
    std::vector<std::string> lines = SplitLines(ReadFileBytes(file));
    ASSERT_GE(lines.size(), 3u);
    // lines[0] is "[Load]", so lines[1] is the first key, ConvertType.
    const std::string first = lines[1];
    lines.erase(lines.begin() + 1);
    std::string text = "[Notes]\r\nWho=me\r\n";
    for (const auto& line : lines) {
        // Empty lines are skipped so that the rebuilt text has no blank lines between keys.
        if (!line.empty())
            text += line + "\r\n";
    }
    // The moved key goes last, followed by an [Extra] section with its own ConvertType. Loading
    // must take keys from [Load] in any order and ignore the same name in other sections.
    text += first + "\r\n[Extra]\r\nConvertType=Nothing\r\n";
    WriteFileAtomically(file, text);
    auto edited = Load(file);
    EXPECT_TRUE(edited->SameAs(*original));
    EXPECT_TRUE(original->SameAs(*edited));
    // Changing a single option is enough to break equality, so SameAs is not merely comparing the
    // key sets.
    edited->Misc().SetErrorsToAllow(7);
    EXPECT_FALSE(edited->SameAs(*original));
}

TEST_F(ConvertSession, RecentListsHoldTenMostRecentFirst)
{
    auto session = Load(Write("s.uld", kTableSession));
    // Twelve saves to twelve names: the list keeps the ten newest, t12 down to t3, newest first.
    for (int i = 1; i <= 12; ++i)
        session->SaveToFile(m_dir.File("t" + std::to_string(i) + ".uld"));
    std::vector<std::string> expected;
    for (int i = 12; i >= 3; --i)
        expected.push_back(m_dir.File("t" + std::to_string(i) + ".uld"));
    EXPECT_THAT(Recent("TableSessions"), ElementsAreArray(expected));

    // Saving to a name already in the list moves it to the front without a second copy, and the
    // list stays at ten.
    session->SaveToFile(m_dir.File("t5.uld"));
    const auto items = Recent("TableSessions");
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0], m_dir.File("t5.uld"));
    EXPECT_EQ(std::count(items.begin(), items.end(), m_dir.File("t5.uld")), 1);
    EXPECT_EQ(items[1], m_dir.File("t12.uld"));

    // Loading counts as use too, and the kinds keep separate lists.
    Load(m_dir.File("t9.uld"));
    EXPECT_EQ(Recent("TableSessions")[0], m_dir.File("t9.uld"));
    // Only table sessions were used, so the list for sessions of many tables stays empty.
    EXPECT_TRUE(Recent("AllSessions").empty());
}

TEST_F(ConvertSession, RecentDumpHoldsTheLoadSectionOnly)
{
    const std::string config = m_dir.File("config");
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    auto session = Load(Write("p.uld", std::string(kTableSession) + kLogonSections));
    session->DumpRecent();
    const std::string dump = ReadTextFileIfExists(config + "/Corvantis/recent.uld");
    if (previous)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_THAT(dump, HasSubstr("SourceTable=orders"));
    EXPECT_THAT(dump, Not(HasSubstr("[SourceDB]")));
    EXPECT_THAT(dump, Not(HasSubstr("B092D9E9C0ACB5F4")));
    // The dump holds no password key at all, not just no logon section.
    EXPECT_THAT(dump, Not(HasSubstr("Password")));
    // The load at p.uld is the only use recorded; writing the dump adds nothing to the recent
    // list.
    EXPECT_TRUE(Recent("TableSessions").size() == 1);   // the dump is no use of a file
}

TEST_F(ConvertSession, ManyTablesSessionKeepsFieldMapsWithCommasAndBlanks)
{
    const std::string file = Write(
        "all.ula", "[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                   "SourceSchema=shop\r\nSelectedItems=orders,people\r\nDestSchema=shopdb\r\nLoadType=Replace\r\n"
                   "TableMaps=-1;orders;orders|-1;people;To Be Created\r\n");
    auto session = Load(file);
    // The cast throws std::bad_cast if this session's item map is not the N-to-N kind.
    auto& map = dynamic_cast<TNToNItemMapOptions&>(session->ItemMap());
    ASSERT_EQ(map.Items.size(), 2u);
    // The per-table field maps hold commas, blanks and '%' codes, which must come back unchanged
    // from a save and load.
    map.FieldsMaps.SetValue("orders", "-1;id;id;;-1|-1;made;made;%d, %m %Y %H:%i;0|0;note;;;0");
    map.FieldsMaps.SetValue("people", "-1;born;born;%Y-%m-%d %H:%i:%s;0");
    const std::string saved = m_dir.File("saved.ula");
    session->SaveToFile(saved);
    auto loaded = Load(saved);
    const auto& back = dynamic_cast<TNToNItemMapOptions&>(loaded->ItemMap());
    EXPECT_EQ(back.FieldsMaps.Value("orders"), "-1;id;id;;-1|-1;made;made;%d, %m %Y %H:%i;0|0;note;;;0");
    EXPECT_EQ(back.FieldsMaps.Value("people"), "-1;born;born;%Y-%m-%d %H:%i:%s;0");
    EXPECT_TRUE(loaded->SameAs(*session));

    // Files of earlier versions wrote such a value with nothing protecting its enclosing quotes.
    WriteFileAtomically(saved, ReadFileBytes(file) +
                                   "FieldsMaps=\"orders=-1;id;id;%d, %m;0\",\"people=-1;born;born;%Y %m;0\"\r\n");
    auto old = Load(saved);
    const auto& oldMap = dynamic_cast<TNToNItemMapOptions&>(old->ItemMap());
    EXPECT_EQ(oldMap.FieldsMaps.Value("orders"), "-1;id;id;%d, %m;0");
    EXPECT_EQ(oldMap.FieldsMaps.Value("people"), "-1;born;born;%Y %m;0");

    std::vector<std::string> keys = KeysOf(ReadFileBytes(m_dir.File("saved.ula")), "Load");
    const std::string fresh = m_dir.File("fresh.ula");
    session->SaveToFile(fresh);
    keys = KeysOf(ReadFileBytes(fresh), "Load");
    // Returns a key's position, or keys.size() if the key is absent, so a missing key sorts after
    // every present one.
    const auto at = [&](const std::string& key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
    EXPECT_LT(at("SelectedItems"), at("Columns"));
    EXPECT_LT(at("DestSchema"), at("LoadType"));
    EXPECT_LT(at("LoadType"), at("TableMaps"));
    // FieldsMaps is written directly after TableMaps, with no other key in between.
    EXPECT_EQ(at("FieldsMaps"), at("TableMaps") + 1);
    EXPECT_LT(at("FieldsMaps"), at("LoadRowsType"));
    EXPECT_EQ(keys.back(), "LogFile");
}

}  // namespace
}  // namespace corvantis::test
