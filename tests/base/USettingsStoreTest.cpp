/*
 * Exercises TSettingsStore, an INI-file store addressed by backslash-separated, registry-style key
 * paths. The tests cover writing and reading strings and booleans, listing subkeys and value
 * names, deleting a key, and the permissions of the written file. A second test checks that a read
 * can optionally create the missing value empty.
 */
#include "base/UMyIniFile.h"
#include "base/USettingsStore.h"
#include "support/UTempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace corvantis::test {
namespace {

TEST(SettingsStore, ValuesSubkeysAndBooleans)
{
    TTempDir dir;
    TSettingsStore store(dir.File("settings.ini"));
    const std::string key = "Software\\Quorvane\\Corvantis";
    store.WriteBool(key, "NotShowLaunch", true);
    store.WriteString(key + "\\TableSessions", "File1", "/home/u/a.uld");
    store.WriteString("Software\\Quorvane\\MysqlList\\root@db:3306:app", "Server", "db");
    store.WriteString("Software\\Quorvane\\MysqlList\\odd]name", "Server", "x");
    store.WriteString("Software\\Quorvane\\MysqlList\\root@db:3306:app\\Deeper", "A", "b");

    // A true boolean is stored as the text "-1", and value names are matched without regard to
    // case.
    EXPECT_EQ(store.ReadString(key, "NotShowLaunch"), "-1");
    EXPECT_TRUE(store.ReadBool(key, "notshowlaunch"));
    store.WriteString(key, "NotNotifyUpdate", "False");
    EXPECT_FALSE(store.ReadBool(key, "NotNotifyUpdate", true));
    // Subkeys come back in the order they were written and only one level deep: the Deeper key is
    // not listed. A name containing ']' survives the INI layout.
    EXPECT_EQ(store.SubKeys("Software\\Quorvane\\MysqlList"),
              (std::vector<std::string>{"root@db:3306:app", "odd]name"}));
    EXPECT_EQ(store.ValueNames(key + "\\TableSessions"), std::vector<std::string>{"File1"});

    // Only the named entry leaves the listing; its sibling stays.
    store.DeleteKey("Software\\Quorvane\\MysqlList\\root@db:3306:app");
    EXPECT_EQ(store.SubKeys("Software\\Quorvane\\MysqlList"), std::vector<std::string>{"odd]name"});

    struct stat info {};
    ASSERT_EQ(::stat(store.FileName().c_str(), &info), 0);
    // The store file is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SettingsStore, ReadingAMissingValueCanCreateItEmpty)
{
    TTempDir dir;
    TSettingsStore store(dir.File("settings.ini"));
    EXPECT_EQ(store.ReadString("K", "CheckUpdateDate", "none"), "none");
    EXPECT_FALSE(store.ValueExists("K", "CheckUpdateDate"));
    // With the fourth argument set to true, the missing value is created empty. A later plain read
    // then returns the empty string instead of the default.
    EXPECT_EQ(store.ReadString("K", "CheckUpdateDate", "none", true), "none");
    EXPECT_TRUE(store.ValueExists("K", "CheckUpdateDate"));
    EXPECT_EQ(store.ReadString("K", "CheckUpdateDate", "none"), "");
}

}  // namespace
}  // namespace corvantis::test
