// The crontab of the test account that scripts/servers.sh readies ($CORVANTIS_CRON_USER): the
// scheduled-task tests write it, never the crontab of the person running them.
#pragma once

#include "app/UCrontab.h"
#include "support/UTestServers.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace corvantis::test {

// Another user's crontab needs root: as root crontab itself, else crontab through sudo.
inline std::optional<TCrontab> TestCrontab()
{
    const char* user = std::getenv("CORVANTIS_CRON_USER");
    if (!user || !*user)
        return std::nullopt;
    return TCrontab(user, RunningAsRoot() ? std::vector<std::string>{"crontab"}
                                          : std::vector<std::string>{"sudo", "-n", "crontab"});
}

inline std::string NoCrontabMessage()
{
    const char* reason = std::getenv("CORVANTIS_CRON_UNAVAILABLE");
    return std::string("no crontab test account (CORVANTIS_CRON_USER): ") +
           (reason ? reason : "run scripts/servers.sh start and source its env.sh");
}

// Empties the test account's crontab now and again when the test ends.
class TCrontabGuard {
public:
    explicit TCrontabGuard(const TCrontab& crontab) : m_crontab(crontab) { m_crontab.Write(""); }
    ~TCrontabGuard()
    {
        try {
            m_crontab.Write("");
        } catch (...) {
            // The next test empties it first anyway.
        }
    }
    TCrontabGuard(const TCrontabGuard&) = delete;
    TCrontabGuard& operator=(const TCrontabGuard&) = delete;

private:
    const TCrontab& m_crontab;
};

}  // namespace corvantis::test

// Skips (or, under the test command, fails) a test when there is no crontab test account.
#define CORVANTIS_REQUIRE_CRONTAB()                                                               \
    do {                                                                                          \
        if (!::corvantis::test::TestCrontab()) {                                                  \
            if (::corvantis::test::ServersRequired())                                             \
                FAIL() << ::corvantis::test::NoCrontabMessage();                                  \
            GTEST_SKIP() << ::corvantis::test::NoCrontabMessage();                                \
        }                                                                                         \
    } while (false)

// The same in a widget test.
#define CORVANTIS_UI_REQUIRE_CRONTAB()                                                            \
    do {                                                                                          \
        if (!::corvantis::test::TestCrontab()) {                                                  \
            if (::corvantis::test::ServersRequired())                                             \
                QFAIL(qPrintable(QString::fromStdString(::corvantis::test::NoCrontabMessage()))); \
            QSKIP(qPrintable(QString::fromStdString(::corvantis::test::NoCrontabMessage())));     \
        }                                                                                         \
    } while (false)
