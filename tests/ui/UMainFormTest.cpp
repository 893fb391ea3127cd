// The interactive run opens the main window and ends cleanly when it closes (offscreen platform).
#include "app/UApp.h"
#include "mainui/UGuiRunner.h"
#include "mainui/UMainForm.h"
#include "ui/UUiTests.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace corvantis::test {

class TMainFormTest : public QObject {
    Q_OBJECT
private slots:
    void interactiveRunShowsAndClosesTheMainWindow()
    {
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        TCorvantis& app = TCorvantis::Instance("/usr/bin/corvantis", {});
        QVERIFY(!app.IsCommandLineMode());

        QString seenTitle;
        bool sawGuiMode = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* form = qobject_cast<TMainForm*>(widget); form && form->isVisible()) {
                    seenTitle = form->windowTitle();
                    sawGuiMode = IsGuiMode();
                    form->close();
                }
            }
        });
        app.SetGuiRunner([](TApp& self) { return ShowMainWindowAndRun(self); });
        QCOMPARE(app.Run(), 0);
        QCOMPARE(seenTitle, QString("Corvantis"));
        QVERIFY(sawGuiMode);
        TCorvantis::Destroy();
        qunsetenv("XDG_CONFIG_HOME");
    }
};

CORVANTIS_UI_TEST(TMainFormTest);

}  // namespace corvantis::test

#include "UMainFormTest.moc"
