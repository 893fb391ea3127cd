// The convert page of a wizard: the conversion runs on its worker thread while the window goes on,
// its counts and lines reach the page, Stop ends a large run at once with counts that add up, and
// "Create New Table" of the destination page creates the proposed table and selects it.
#include "mainui/UCreateTableDlg.h"
#include "mainui/USqlMessageForm.h"
#include "db/UUniQuery.h"
#include "support/UTestServers.h"
#include "ui/UGridTestSupport.h"
#include "ui/UUiTestSupport.h"
#include "ui/UUiTests.h"
#include "ui/UWizardTestSupport.h"
#include "wizard/UConvertWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace corvantis::test {

namespace {

// The number the output's closing line starts with ("<n> records,    Elapsed: ...").
long long EndLineCount(const QString& output)
{
    for (const QString& line : output.split('\n')) {
        if (line.contains(" records,    Elapsed: "))
            return line.section(' ', 0, 0).toLongLong();
    }
    return -1;
}

// The other sessions of the test user on both servers, as "pg <pid>" and "my <id>".
QStringList Sessions(TUniConnection& pg, TUniConnection& my)
{
    QStringList sessions;
    const std::pair<TUniConnection*, const char*> sides[] = {
        {&pg, "select pid from pg_stat_activity where pid <> pg_backend_pid() and usename = current_user"},
        {&my, "select id from information_schema.processlist "
              "where id <> connection_id() and user = substring_index(user(), '@', 1)"}};
    for (const auto& [connection, sql] : sides) {
        TUniQuery query(connection);
        query.SetSQL(sql);
        query.Open();
        for (; !query.Eof(); query.Next())
            sessions << QString(connection == &pg ? "pg " : "my ") + QString::fromStdString(query.AsString(0));
    }
    return sessions;
}

}  // namespace

class TConvertPageTest : public TWizardTestClass {
    Q_OBJECT

    void ToSummary(TConvertWizard& wizard, const QString& table, const QString& loadType)
    {
        // Picks the destination table and the load type on the current page, then presses Next.
        // The check that the window title reads "Summary" stops a test early if Next did not move
        // the wizard on, so this is only valid on the page that holds both combo boxes.
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbDestTable"), table);
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbLoadType"), loadType);
        ClickPage(wizard, "btnNext");
        QCOMPARE(wizard.Host().windowTitle(), QString("Summary"));
    }

private slots:
    // Each test function changes the tables: fresh ones for each.
    void init()
    {
        // Skips when the servers are unavailable, before any setup runs. m_db is created anew for
        // every test function, so each test starts from tables that no earlier test has loaded
        // into or created.
        CORVANTIS_UI_REQUIRE_SERVERS();
        StartTest();
        m_db = std::make_unique<TChinookDatabases>();
    }

    void cleanup()
    {
        // EndTest runs while m_db still exists, and the databases are released only after it.
        EndTest();
        m_db.reset();
    }

    void aRunShowsItsProgressWhileTheWindowGoesOn()
    {
        TConvertWizard& wizard = OpenTableToTable("genre");
        ToSummary(wizard, "genre", "Replace");
        SetChecked(Control<QCheckBox>(Page(wizard), "VerifyAfterLoadCheckBox"), true);
        // A 10 ms timer on the window's thread counts ticks. The count can only grow while the
        // event loop is running, so ticks > 0 after the run shows that the conversion did not
        // block the window.
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start(10);
        ClickPage(wizard, "btnNext");
        QWidget& convert = Page(wizard);
        auto* stop = Control<QPushButton>(convert, "btnStop");
        // While a run is going, Stop is enabled and Close is disabled. The end of the run reverses
        // both, which is why waiting for Stop to turn disabled serves as the end-of-run signal
        // here and in the tests below.
        QVERIFY(stop->isEnabled());
        QVERIFY(!Control<QPushButton>(convert, "btnClose")->isEnabled());
        WaitUntil([stop] { return !stop->isEnabled(); }, "the end of the run", 60000);
        QVERIFY(ticks > 0);   // the window processed its events during the run
        const QString output = Control<QPlainTextEdit>(convert, "memOutput")->toPlainText();
        QVERIFY2(output.startsWith("Converting..."), qPrintable(output));
        // The count on the closing line, the source count and the target count after the Replace
        // load must all be equal. EndLineCount's -1 for a missing line can never match.
        QCOMPARE(EndLineCount(output), m_db->SourceCount("genre"));
        QVERIFY2(output.contains("Verified"), qPrintable(output));
        QCOMPARE(m_db->TargetCount("genre"), m_db->SourceCount("genre"));
        QCOMPARE(Control<QLabel>(convert, "lblPercent")->text(), QString("100 %"));
        QVERIFY(Control<QPushButton>(convert, "btnClose")->isEnabled());
    }

    void stopEndsAMillionRowRunAtOnce()
    {
        // generate_series fills one million rows in the test's source schema. md5 of the id gives
        // 32 characters, which fits the target's varchar(40).
        m_db->ExecSource("create table " + m_db->Name() +
                         ".big as select g as id, md5(g::text) as note from generate_series(1, 1000000) g");
        m_db->ExecTarget("create table big (id int, note varchar(40))");
        TConvertWizard& wizard = OpenTableToTable("big");
        ToSummary(wizard, "big", "Append");
        ClickPage(wizard, "btnNext");
        QWidget& convert = Page(wizard);
        auto* bar = Control<QProgressBar>(convert, "pbConvert");
        // Waits until the bar shows at least 1000 rows, so that Stop hits a run that is already
        // writing rows.
        WaitUntil([bar] { return bar->value() >= 1000; }, "the first rows", 60000);
        auto* stop = Control<QPushButton>(convert, "btnStop");
        // Timed from the click: the run must end within one second, even though most of the
        // million rows are still unread.
        QElapsedTimer clock;
        clock.start();
        Click(stop);
        WaitUntil([stop] { return !stop->isEnabled(); }, "the run to stop", 5000);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        // After a stop the application's display name is expected to read "CorvantisConvert Stop".
        // The last line of the test resets it to empty so that later tests do not inherit it.
        QCOMPARE(QApplication::applicationDisplayName(), QString("CorvantisConvert Stop"));
        const QString output = Control<QPlainTextEdit>(convert, "memOutput")->toPlainText();
        QVERIFY2(output.count("Stopped\n") == 1, qPrintable(output));
        const long long converted = EndLineCount(output);
        // The stopped count must be partial (between 0 and 1000000, exclusive), and the target
        // must hold exactly that many rows: nothing was written that the output line does not
        // count.
        QVERIFY2(converted > 0 && converted < 1000000, qPrintable(output));
        QCOMPARE(m_db->TargetCount("big"), converted);
        QApplication::setApplicationDisplayName(QString());
    }

    void aRunReconnectsWhereTheServersDroppedTheConnections()
    {
        // Separate connections to both servers list the test user's sessions before the wizard
        // opens. Any session that appears afterwards therefore belongs to the wizard.
        auto pg = ConnectTestServer("PostgreSQL", *PostgresServer());
        auto my = ConnectTestServer("MySQL", *MysqlServer());
        const QStringList before = Sessions(*pg, *my);
        TConvertWizard& wizard = OpenTableToTable("genre");
        ToSummary(wizard, "genre", "Replace");
        // Both servers end the sessions the wizard's window opened.
        int ended = 0;
        // Sessions missing from the earlier list are ended on their own server. The
        // three-character prefix "pg " or "my " is stripped to get the id, for example "pg 4711"
        // gives 4711.
        for (const QString& session : Sessions(*pg, *my)) {
            if (before.contains(session))
                continue;
            const std::string id = session.mid(3).toStdString();
            if (session.startsWith("pg "))
                pg->ExecSQL("select pg_terminate_backend(" + id + ")");
            else
                my->ExecSQL("kill " + id);
            ++ended;
        }
        // At least two sessions must have been ended, so the run below starts on connections the
        // servers have already dropped.
        QVERIFY(ended >= 2);
        ClickPage(wizard, "btnNext");
        auto* stop = Control<QPushButton>(Page(wizard), "btnStop");
        WaitUntil([stop] { return !stop->isEnabled(); }, "the end of the run", 60000);
        const QString output = Control<QPlainTextEdit>(Page(wizard), "memOutput")->toPlainText();
        // A full count despite the dropped sessions shows that the run connected again instead of
        // failing.
        QCOMPARE(EndLineCount(output), m_db->SourceCount("genre"));
        QCOMPARE(m_db->TargetCount("genre"), m_db->SourceCount("genre"));
    }

    void createNewTableCreatesTheProposedTableAndSelectsIt()
    {
        TConvertWizard& wizard = OpenTableToTable("genre");
        // The dialog is searched for among the children of the wizard's window and must also be
        // visible before the test goes on.
        Click(Control<QAbstractButton>(Page(wizard), "btnNewTable"));
        TCreateTableDlg* dialog = nullptr;
        WaitUntil(
            [&] {
                dialog = Page(wizard).window()->findChild<TCreateTableDlg*>();
                return dialog && dialog->isVisible();
            },
            "the create-table dialog");
        auto* grid = Control<QTableWidget>(*dialog, "grdColumns");
        // The proposal comes from the source table, so its first column is genre_id. The second
        // row's type is then overwritten and the table is renamed before OK.
        QCOMPARE(CellText(grid, 0, cgName), QString("genre_id"));
        TypeInCell(grid, 1, cgDataType, "varchar(200)");
        TypeText(Control<QLineEdit>(*dialog, "edtTableName"), "genre_new");
        Click(Control<QPushButton>(*dialog, "OKBtn"));
        WaitUntil([&] { return dialog->SqlMessageForm().isVisible(); }, "the SQL message window");
        QCOMPARE(dialog->SqlMessageForm().Message(), QString("Table created."));
        Click(Control<QPushButton>(dialog->SqlMessageForm(), "btnClose"));
        auto* table = Control<QComboBox>(Page(wizard), "cbbDestTable");
        // After the message window is closed, the destination combo box is expected to switch to
        // the new table. The count of 0 shows that the table exists on the target and is empty.
        WaitUntil([table] { return table->currentText() == "genre_new"; }, "the new table chosen");
        QCOMPARE(m_db->TargetCount("genre_new"), 0);
    }
};

CORVANTIS_UI_TEST(TConvertPageTest);

}  // namespace corvantis::test

#include "UConvertPageTest.moc"
