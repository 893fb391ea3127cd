// The start dialog: its links start a conversion or open a session of a kind, the recent-file lists,
// and "Do not show on start" written at every click.
#include "app/UDBToDBSessionObjectFactory.h"
#include "app/UMruList.h"
#include "app/UProgramSettings.h"
#include "app/ui/UStartTaskDlg.h"
#include "base/USettingsStore.h"
#include "ui/UUiTestSupport.h"
#include "ui/UUiTests.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace corvantis::test {

namespace {

// One row per conversion kind. It gives the object names of the wizard link, the session link and
// the recent-files button, the kind string the dialog's signals carry, and the settings list
// behind the button.
struct TLinkCase {
    const char* wizardLink;
    const char* sessionLink;
    const char* recentButton;
    const char* kind;
    const char* listKey;   // below the program's key
};

// Four kinds; every looping test checks each of them on a fresh dialog.
constexpr TLinkCase kLinks[] = {
    {"lnkImportFromTable", "lnkTableSession", "btnRecentTableSessions", "TableToTable", "TableSessions"},
    {"lnkImportFromQuery", "lnkQuerySession", "btnRecentQuerySessions", "QueryToTable", "QuerySessions"},
    {"lnkImportAllTables", "lnkAllTablesSession", "btnRecentAllTablesSessions", "TableSetToTableSet", "AllSessions"},
    {"lnkImportSimilarTables", "lnkSimilarTablesSession", "btnRecentSimilarTablesSessions", "TableSetToTable",
     "SimilarTablesSessions"},
};

// Joins the program key and the list name with one backslash, e.g. "TableSessions" gives
// kProgramKey followed by "\TableSessions".
std::string ListKey(const char* name) { return std::string(kProgramKey) + "\\" + name; }

}  // namespace

// init makes a home, a session factory and a settings store for each test. cleanup resets the
// dialog first, because it was built with references to the store and the factory, and then resets
// the rest in reverse order.
class TStartTaskDlgTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TUiTestHome> m_home;
    std::unique_ptr<TDBToDBSessionObjectFactory> m_sessions;
    std::unique_ptr<TSettingsStore> m_store;
    std::unique_ptr<TStartTaskDlg> m_dialog;

    // Replacing m_dialog destroys the previous dialog. QDialog::open shows the new one
    // window-modal and returns at once, so the test can keep driving it.
    TStartTaskDlg& OpenDialog()
    {
        m_dialog = std::make_unique<TStartTaskDlg>(*m_store, *m_sessions);
        m_dialog->open();
        return *m_dialog;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TUiTestHome>();
        m_sessions = std::make_unique<TDBToDBSessionObjectFactory>();
        m_store = std::make_unique<TSettingsStore>();
    }

    void cleanup()
    {
        m_dialog.reset();
        m_store.reset();
        m_sessions.reset();
        m_home.reset();
    }

    void wizardLinksStartAConversionOfTheirKind()
    {
        // A click hides the dialog, so each kind gets a new one.
        for (const TLinkCase& link : kLinks) {
            TStartTaskDlg& dialog = OpenDialog();
            QCOMPARE(dialog.windowTitle(), QString("Start a task - Corvantis"));
            QSignalSpy started(&dialog, &TStartTaskDlg::newConversion);
            Click(Control<QCommandLinkButton>(dialog, link.wizardLink));
            QCOMPARE(started.size(), 1);
            QCOMPARE(started[0][0].toString(), QString(link.kind));
            QVERIFY(!dialog.isVisible());
        }
    }

    void sessionLinksAskForAFileOfTheirKind()
    {
        for (const TLinkCase& link : kLinks) {
            TStartTaskDlg& dialog = OpenDialog();
            QSignalSpy opened(&dialog, &TStartTaskDlg::openSession);
            Click(Control<QCommandLinkButton>(dialog, link.sessionLink));
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened[0][0].toString(), QString(link.kind));
            // The second argument is empty here, unlike the recent-list click, which carries the
            // file path.
            QCOMPARE(opened[0][1].toString(), QString());
            QVERIFY(!dialog.isVisible());
        }
    }

    void recentListsOfferTheirFilesMostRecentFirst()
    {
        for (const TLinkCase& link : kLinks) {
            // All lists are written before the first dialog is made. The older file is added
            // first, so the newer one is expected at the top.
            TMruList list(*m_store, ListKey(link.listKey));
            list.Add(std::string("/data/older.") + link.listKey);
            list.Add(std::string("/data/newer.") + link.listKey);
        }
        for (const TLinkCase& link : kLinks) {
            TStartTaskDlg& dialog = OpenDialog();
            auto* button = Control<QToolButton>(dialog, link.recentButton);
            QVERIFY(button->isEnabled());
            const QList<QAction*> entries = button->menu()->actions();
            QCOMPARE(entries.size(), 2);
            QCOMPARE(entries[0]->toolTip(), QString("/data/newer.") + link.listKey);
            QCOMPARE(entries[1]->toolTip(), QString("/data/older.") + link.listKey);

            QSignalSpy opened(&dialog, &TStartTaskDlg::openSession);
            // The choice is armed before the click that pops up the menu. QTRY_COMPARE then polls
            // until the signal arrives.
            ChooseWhenShown(button->menu(), entries[1]);
            Click(button);
            QTRY_COMPARE(opened.size(), 1);
            QCOMPARE(opened[0][0].toString(), QString(link.kind));
            QCOMPARE(opened[0][1].toString(), QString("/data/older.") + link.listKey);
            QVERIFY(!dialog.isVisible());
        }
    }

    // The store is new for each test, so every list is empty here.
    void anEmptyRecentListDisablesItsButton()
    {
        TStartTaskDlg& dialog = OpenDialog();
        for (const TLinkCase& link : kLinks)
            QVERIFY(!Control<QToolButton>(dialog, link.recentButton)->isEnabled());
    }

    void doNotShowOnStartIsWrittenAtEveryClick()
    {
        TStartTaskDlg& dialog = OpenDialog();
        auto* check = Control<QCheckBox>(dialog, "chkNotShowOnStart");
        QCOMPARE(check->text(), QString("Do not show on start"));
        QVERIFY(!check->isChecked());
        // Each click writes the setting at once, without closing the dialog: "-1" when checked,
        // "0" when unchecked.
        SetChecked(check, true);
        QCOMPARE(m_store->ReadString(kProgramKey, "NotShowLaunch"), std::string("-1"));
        SetChecked(check, false);
        QCOMPARE(m_store->ReadString(kProgramKey, "NotShowLaunch"), std::string("0"));
        SetChecked(check, true);
        // The box was left checked, so a new dialog built on the same store must start checked.
        QVERIFY(OpenDialog().findChild<QCheckBox*>("chkNotShowOnStart")->isChecked());
    }
};

CORVANTIS_UI_TEST(TStartTaskDlgTest);

}  // namespace corvantis::test

#include "UStartTaskDlgTest.moc"
