// Runs every widget test class on the offscreen platform.
#include "ui/UUiTests.h"

#include <QApplication>
#include <QtTest>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int failures = 0;
    for (const auto& factory : corvantis::test::UiTestRegistry())
        failures += QTest::qExec(factory().get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
