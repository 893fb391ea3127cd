// The tab strip over the main window's child windows: which tab is active after a close, the strip
// hidden while empty, the Close and Rename popup, and a child whose form cannot be made.
#include "base/UErrors.h"
#include "mainui/UMDIPager.h"
#include "mainui/UTabRenameDlg.h"
#include "ui/UUiTestSupport.h"
#include "ui/UUiTests.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace corvantis::test {

namespace {

// A window shaped like the main window's work area: the strip above the child windows.
struct TPagerHost {
    // Tests of TMDIPager, each run against a fresh TPagerHost: a QTabBar above a QMdiArea in one
    // shown window, both handed to the pager. A test opens children through OpenChild with a
    // factory that makes a QPlainTextEdit. It then reads back three things and compares them: the
    // strip's tab texts, the strip's current tab and the area's active subwindow. The Close and
    // Rename popup and the rename dialog are reached through the pager's PopupMenu and
    // RenameDialog accessors. After every test, cleanup closes any message box still open.
    TPagerHost()
    {
        window.resize(800, 500);
        strip = new QTabBar(&window);
        // Tabs keep their own width, so a point 20 pixels right of the last tab, as
        // ChooseFromPopup(-1) uses, lies on no tab.
        strip->setExpanding(false);
        area = new QMdiArea(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(strip);
        // The stretch of 1 gives the area all spare height, and the strip keeps its own height.
        layout->addWidget(area, 1);
        // The string passed here is the contact that the form-error message must name in
        // aFormThatCannotBeMadeAddsNoTab.
        pager = new TMDIPager(&window, area, strip, "support@example.org");
        // Shown so that mouse clicks, popups and the visibility checks inside QTRY waits act on
        // real on-screen widgets.
        window.show();
    }

    void Open(const QString& caption)
    {
        // OpenChild calls the factory itself, so each child is a new editor under the given
        // caption.
        pager->OpenChild([] { return new QPlainTextEdit; }, caption);
    }

    QStringList Captions() const
    {
        // Tab texts in strip order; tests compare whole lists, so both order and count must match.
        QStringList captions;
        for (int i = 0; i < strip->count(); ++i)
            captions << strip->tabText(i);
        return captions;
    }

    QString ActiveCaption() const
    {
        // An empty string when no subwindow is active, so a comparison fails instead of reading
        // through null.
        return area->activeSubWindow() ? area->activeSubWindow()->windowTitle() : QString();
    }

    // A right click on the tab, as the window system reports it, then a click on the popup's item.
    void ChooseFromPopup(int tab, const QString& item)
    {
        // Tab -1 aims at a point on no tab: if the last tab ends at x 150, the point is (170, half
        // the strip height).
        const QPoint at = tab >= 0 ? strip->tabRect(tab).center()
                                   : QPoint(strip->tabRect(strip->count() - 1).right() + 20, strip->height() / 2);
        // The event carries the local and the global position, as a real right click does, so the
        // pager handles it the same way.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, strip->mapToGlobal(at));
        QApplication::sendEvent(strip, &event);
        QMenu* menu = pager->PopupMenu();
        // The popup may appear only after events are processed, so this waits until it is visible.
        QTRY_VERIFY(menu->isVisible());
        for (QAction* action : menu->actions()) {
            // Items are matched on their exact text, and each action whose text matches is
            // clicked.
            if (action->text() == item)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
    }

    QWidget window;
    QTabBar* strip = nullptr;
    QMdiArea* area = nullptr;
    TMDIPager* pager = nullptr;
};

}  // namespace

class TMDIPagerTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CloseMessageBoxes(); }

    void closingATabActivatesThePreviousOrTheLast()
    {
        struct TCase {
            int closed;
            QStringList remaining;
            const char* active;
        };
        // Each case opens a, b, c (c active), then closes one tab. Closing b leaves a active and
        // closing c leaves b, the previous tab. Closing a, which has no previous tab, leaves the
        // last one, c.
        const TCase cases[] = {{0, {"b", "c"}, "c"}, {1, {"a", "c"}, "a"}, {2, {"a", "b"}, "b"}};
        for (const TCase& c : cases) {
            // A new host per case, so every case starts from the same three tabs.
            TPagerHost host;
            for (const char* caption : {"a", "b", "c"})
                host.Open(caption);
            QCOMPARE(host.ActiveCaption(), QString("c"));
            host.pager->ChildAt(c.closed)->close();
            // The tab goes away only after the close has passed through the event loop, hence the
            // waiting comparison.
            QTRY_COMPARE(host.Captions(), c.remaining);
            // The strip's current tab and the area's active window must name the same child.
            QCOMPARE(host.strip->tabText(host.strip->currentIndex()), QString(c.active));
            QCOMPARE(host.ActiveCaption(), QString(c.active));
        }
    }

    void theStripIsHiddenWhileNoChildIsOpen()
    {
        TPagerHost host;
        QVERIFY(host.strip->isHidden());
        host.Open("only");
        QVERIFY(!host.strip->isHidden());
        host.pager->ChildAt(0)->close();
        // The count drops to 0 once the close has been processed; the strip must be hidden again
        // then.
        QTRY_COMPARE(host.pager->Count(), 0);
        QVERIFY(host.strip->isHidden());
        host.Open("again");
        QVERIFY(!host.strip->isHidden());
        // Reopening shows the strip again, with only the new caption and no tab left from before.
        QCOMPARE(host.Captions(), QStringList{"again"});
    }

    void clickingATabBringsItsWindowToTheFront()
    {
        TPagerHost host;
        for (const char* caption : {"a", "b", "c"})
            host.Open(caption);
        // c was opened last and is active; a click on tab 0 must make a the active window.
        QTest::mouseClick(host.strip, Qt::LeftButton, {}, host.strip->tabRect(0).center());
        QCOMPARE(host.ActiveCaption(), QString("a"));
    }

    void closeAllClosesEveryChild()
    {
        TPagerHost host;
        for (const char* caption : {"a", "b", "c", "d"})
            host.Open(caption);
        host.pager->CloseAll();
        // Count and strip are checked at once, without waiting, while the area's subwindows are
        // waited for below.
        QCOMPARE(host.pager->Count(), 0);
        QVERIFY(host.strip->isHidden());
        QTRY_VERIFY(host.area->subWindowList().isEmpty());
    }

    void thePopupClosesTheClickedTab()
    {
        TPagerHost host;
        for (const char* caption : {"a", "b", "c"})
            host.Open(caption);
        host.ChooseFromPopup(1, "Close");
        QTRY_COMPARE(host.Captions(), (QStringList{"a", "c"}));
        // The click lands on no tab; the wait below gives any late close time to happen before the
        // tabs are compared again.
        host.ChooseFromPopup(-1, "Close");   // outside every tab: nothing happens
        QTest::qWait(50);
        QCOMPARE(host.Captions(), (QStringList{"a", "c"}));
    }

    void renamingKeepsTheNameAsTyped()
    {
        struct TCase {
            const char* typed;
            bool ok;
            const char* expected;
        };
        // Cases: a name with leading and trailing spaces is kept unchanged. A blank or empty name
        // leaves the old name. Cancel leaves the old name whatever was typed.
        const TCase cases[] = {{"  spaced name ", true, "  spaced name "},
                               {"   ", true, "first"},
                               {"", true, "first"},
                               {"not taken", false, "first"}};
        for (const TCase& c : cases) {
            TPagerHost host;
            host.Open("first");
            host.Open("second");
            // Tab 0 is renamed although second is active, so the dialog must act on the tab that
            // was clicked.
            host.ChooseFromPopup(0, "Rename");
            TTabRenameDlg& dialog = *host.pager->RenameDialog();
            QTRY_VERIFY(dialog.isVisible());
            QCOMPARE(dialog.windowTitle(), QString("Rename Tab Name"));
            QCOMPARE(Control<QLabel>(dialog, "lblCurrentName")->text(), QString("first"));
            QCOMPARE(Control<QLineEdit>(dialog, "edtNewName")->text(), QString("first"));
            TypeText(Control<QLineEdit>(dialog, "edtNewName"), c.typed);
            Click(Control<QPushButton>(dialog, c.ok ? "btnOK" : "btnCancel"));
            QTRY_VERIFY(!dialog.isVisible());
            QCOMPARE(host.strip->tabText(0), QString(c.expected));
            // The subwindow's title must follow the tab's new text.
            QCOMPARE(host.pager->ChildAt(0)->windowTitle(), QString(c.expected));
        }
    }

    void aFormThatCannotBeMadeAddsNoTab()
    {
        TPagerHost host;
        // The factory throws. OpenChild must return false and report the error instead of letting
        // the exception through.
        QVERIFY(!host.pager->OpenChild([]() -> QWidget* { throw EConvertError("no such window"); }, "broken"));
        QMessageBox* box = WaitForMessageBox("MessageDlg");
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QString("System Error"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->informativeText(), QString("no such window"));
        // The exception's text goes in the informative text, and the main text names the contact
        // the host gave the pager.
        QCOMPARE(AnswerMessageBox(box), QString("Form create error, please send mail to support@example.org!"));
        QCOMPARE(host.pager->Count(), 0);
        QVERIFY(host.strip->isHidden());
    }
};

CORVANTIS_UI_TEST(TMDIPagerTest);

}  // namespace corvantis::test

#include "UMDIPagerTest.moc"
