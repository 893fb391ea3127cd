// The test programs' main: GoogleTest, plus one rule of our own. When the servers are required
// (CORVANTIS_REQUIRE_SERVERS=1, as the test command sets it), a test that skipped is a test that
// did not run: it is reported as failed and the program fails.
//
// CTest marks a test "Skipped" when its output holds GoogleTest's "[  SKIPPED ]", whatever the
// exit code (gtest_discover_tests sets that pattern, and a later pattern only adds to it). So where
// skips are failures, the program must not print that line at all: the default printer is wrapped,
// and the wrapper reports a skipped test as failed.
#include "support/UTestServers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace corvantis::test {
namespace {

std::string FullName(const ::testing::TestInfo& info)
{
    return std::string(info.test_suite_name()) + "." + info.name();
}

// Passes every event on to GoogleTest's own printer, except what would announce a skip.
class TSkipIsFailurePrinter : public ::testing::TestEventListener {
public:
    explicit TSkipIsFailurePrinter(std::unique_ptr<::testing::TestEventListener> printer)
        : m_printer(std::move(printer))
    {
    }

    const std::vector<std::string>& Skipped() const { return m_skipped; }

    void OnTestProgramStart(const ::testing::UnitTest& test) override { m_printer->OnTestProgramStart(test); }
    void OnTestIterationStart(const ::testing::UnitTest& test, int iteration) override
    {
        m_printer->OnTestIterationStart(test, iteration);
    }
    void OnEnvironmentsSetUpStart(const ::testing::UnitTest& test) override
    {
        m_printer->OnEnvironmentsSetUpStart(test);
    }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& test) override { m_printer->OnEnvironmentsSetUpEnd(test); }
    // GoogleTest's printer may still listen under the older "test case" names: both are passed on.
    void OnTestSuiteStart(const ::testing::TestSuite& suite) override { m_printer->OnTestSuiteStart(suite); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    void OnTestCaseStart(const ::testing::TestCase& suite) override { m_printer->OnTestCaseStart(suite); }
    void OnTestCaseEnd(const ::testing::TestCase& suite) override { m_printer->OnTestCaseEnd(suite); }
#endif
    void OnTestStart(const ::testing::TestInfo& info) override { m_printer->OnTestStart(info); }
    void OnTestDisabled(const ::testing::TestInfo& info) override { m_printer->OnTestDisabled(info); }
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.skipped()) {
            m_printer->OnTestPartResult(result);
            return;
        }
        std::printf("%s:%d: Failure\nSkipped although CORVANTIS_REQUIRE_SERVERS=1: %s\n",
                    result.file_name() ? result.file_name() : "unknown file", result.line_number(),
                    result.message());
    }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        if (!info.result()->Skipped()) {
            m_printer->OnTestEnd(info);
            return;
        }
        m_skipped.push_back(FullName(info));
        std::printf("[  FAILED  ] %s (skipped)\n", FullName(info).c_str());
        std::fflush(stdout);
    }
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override { m_printer->OnTestSuiteEnd(suite); }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest& test) override
    {
        m_printer->OnEnvironmentsTearDownStart(test);
    }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& test) override
    {
        m_printer->OnEnvironmentsTearDownEnd(test);
    }
    // GoogleTest's summary lists skipped tests under "[  SKIPPED ]": with skips, a summary of our own.
    void OnTestIterationEnd(const ::testing::UnitTest& test, int iteration) override
    {
        if (m_skipped.empty()) {
            m_printer->OnTestIterationEnd(test, iteration);
            return;
        }
        std::printf("[==========] %d tests from %d test suites ran.\n[  PASSED  ] %d tests.\n",
                    test.test_to_run_count(), test.test_suite_to_run_count(), test.successful_test_count());
        for (int i = 0; i < test.total_test_suite_count(); ++i) {
            const ::testing::TestSuite& suite = *test.GetTestSuite(i);
            for (int j = 0; j < suite.total_test_count(); ++j) {
                const ::testing::TestInfo& info = *suite.GetTestInfo(j);
                if (info.should_run() && (info.result()->Failed() || info.result()->Skipped()))
                    std::printf("[  FAILED  ] %s%s\n", FullName(info).c_str(),
                                info.result()->Skipped() ? " (skipped although the servers are required)" : "");
            }
        }
        std::fflush(stdout);
    }
    void OnTestProgramEnd(const ::testing::UnitTest& test) override { m_printer->OnTestProgramEnd(test); }

private:
    std::unique_ptr<::testing::TestEventListener> m_printer;
    std::vector<std::string> m_skipped;
};

int RunAllTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!ServersRequired())
        return RUN_ALL_TESTS();
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    std::unique_ptr<::testing::TestEventListener> own(listeners.Release(listeners.default_result_printer()));
    if (!own)
        return RUN_ALL_TESTS();
    auto* printer = new TSkipIsFailurePrinter(std::move(own));   // the listener list owns it
    listeners.Append(printer);
    const int result = RUN_ALL_TESTS();
    return printer->Skipped().empty() ? result : 1;
}

}  // namespace
}  // namespace corvantis::test

int main(int argc, char** argv) { return corvantis::test::RunAllTests(argc, argv); }
