// Runs every widget test class on the offscreen platform. A run without a single registered class
// fails: a build that lost its test files must not pass as a clean run.
#include "support/UTestDatabases.h"
#include "ui/UUiTests.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int g_dropFailures = 0;

// A database a test could not drop fails the test function that runs (its cleanup, mostly), and
// the run in any case: a drop outside every function is counted to the run's result.
void ReportDropFailure(const std::string& message)
{
    ++g_dropFailures;
    if (QTest::currentTestFunction())
        QTest::qFail(message.c_str(), __FILE__, __LINE__);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const auto& registry = corvantis::test::UiTestRegistry();
    if (registry.empty()) {
        std::fprintf(stderr, "ui_tests: no widget test class is registered (CORVANTIS_UI_TEST)\n");
        return 1;
    }
    // Without Qt Test's crash handler: it waits for a debugger to print the stack, which can hang a
    // run whose test crashed until the time limit instead of ending it at once.
    std::vector<char*> args(argv, argv + argc);
    char noCrashHandler[] = "-nocrashhandler";
    args.push_back(noCrashHandler);
    corvantis::test::SetDropFailureReporter(ReportDropFailure);
    int failures = 0;
    for (const auto& factory : registry)
        failures += QTest::qExec(factory().get(), static_cast<int>(args.size()), args.data());
    return failures == 0 && g_dropFailures == 0 ? 0 : 1;
}
