/*
 * Tests the program settings over a settings store in a temporary directory: the start-dialog
 * switch is written as "-1" or "0" and read back, and the update check is due only on a date other
 * than the stored one while update notices are on.
 */
#include "app/UProgramSettings.h"
#include "support/UTempDir.h"

#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

TEST(ProgramSettings, StartDialogSwitchStoresMinusOneAndZero)
{
    TTempDir dir;
    TSettingsStore store(dir.File("settings.ini"));
    TProgramSettings settings(store);
    EXPECT_FALSE(settings.NotShowLaunch());
    EXPECT_TRUE(store.ValueExists(kProgramKey, "NotShowLaunch"));   // created empty on first read
    settings.SetNotShowLaunch(true);
    EXPECT_EQ(store.ReadString(kProgramKey, "NotShowLaunch"), "-1");
    EXPECT_TRUE(settings.NotShowLaunch());
    settings.SetNotShowLaunch(false);
    EXPECT_EQ(store.ReadString(kProgramKey, "NotShowLaunch"), "0");
    // Written straight to the store as "True", the switch still reads as on, so reading accepts
    // more than "-1".
    store.WriteString(kProgramKey, "NotShowLaunch", "True");
    EXPECT_TRUE(settings.NotShowLaunch());
}

TEST(ProgramSettings, UpdateCheckRunsAtMostOncePerDay)
{
    TTempDir dir;
    TSettingsStore store(dir.File("settings.ini"));
    TProgramSettings settings(store);
    // This first check on a fresh store also writes NotNotifyUpdate as "False".
    EXPECT_TRUE(settings.IsUpdateCheckDue("20261213"));
    EXPECT_EQ(store.ReadString(kProgramKey, "NotNotifyUpdate"), "False");
    settings.SetCheckUpdateDate("20261213");
    EXPECT_FALSE(settings.IsUpdateCheckDue("20261213"));
    EXPECT_TRUE(settings.IsUpdateCheckDue("20261214"));
    EXPECT_TRUE(settings.IsUpdateCheckDue("20270101"));
    // With notices off, no date makes the check due.
    settings.SetNotNotifyUpdate(true);
    EXPECT_FALSE(settings.IsUpdateCheckDue("20270101"));
}

}  // namespace
}  // namespace corvantis::test
