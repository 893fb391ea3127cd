// The program's own per-user values: start-dialog and update-check switches.
#pragma once

#include "base/USettingsStore.h"

#include <string>

namespace corvantis {

// Values under "Software\Quorvane\Corvantis"; booleans are stored as -1/0 and read leniently.
class TProgramSettings {
public:
    explicit TProgramSettings(TSettingsStore& store) : m_store(store) {}   // non-owning

    // True: do not show the start dialog. A missing value is created empty and reads false.
    bool NotShowLaunch();
    void SetNotShowLaunch(bool value);

    // True: never check for updates. A value first found empty is set to "False".
    bool NotNotifyUpdate();
    void SetNotNotifyUpdate(bool value);

    // Date of the last update check as "yyyymmdd" ("" when none).
    std::string CheckUpdateDate();
    void SetCheckUpdateDate(const std::string& yyyymmdd);

    // Whether an update check is due today ("yyyymmdd"): at most one check per day.
    bool IsUpdateCheckDue(const std::string& today);

private:
    TSettingsStore& m_store;
};

// Today's local date as "yyyymmdd".
std::string TodayText();

}  // namespace corvantis
