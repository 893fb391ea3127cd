// The main window opens and closes cleanly on the offscreen platform.
#include "mainui/UMainForm.h"
#include "ui/UUiTests.h"

#include <QtTest>

namespace corvantis::test {

class TMainFormTest : public QObject {
    Q_OBJECT
private slots:
    void opensAndClosesWithTitle()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QString("Corvantis"));
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
    }
};

CORVANTIS_UI_TEST(TMainFormTest);

}  // namespace corvantis::test

#include "UMainFormTest.moc"
