// The SQL window against both test servers: a select into the grid, scripts with their totals and
// progress, errors in red, DEFINE values and macros, edits posted through the grid, and Stop.
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "mainui/UMDIPager.h"
#include "mainui/UMainForm.h"
#include "mainui/UPanDBGrid.h"
#include "mainui/USqlForm.h"
#include "mainui/UUniQueryModel.h"
#include "ui/UDBToolsTestSupport.h"
#include "ui/UUiTests.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

#include <memory>

namespace corvantis::test {

// Each test slot gets a fresh TToolsTestRun from init, but the tables made in initTestCase live
// for the whole class. QtTest runs the slots in declaration order, so rows changed by one test are
// still there for the next: loose gains two rows in the script test, and order 2 is renamed Robert
// in the grid-edit test.
class TSqlFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TToolsTestRun> m_run;
    std::unique_ptr<TPgTestSchema> m_db;

    // Turns a bare name such as "orders" into the name m_db gives that table, so the SQL typed
    // into the window points at the test schema.
    QString Table(const char* name) const { return QString::fromStdString(m_db->Table(name)); }

    // Reads the first column of the first row through a query of its own on the given connection,
    // not through the window. An empty result gives "(none)", so a failed comparison prints
    // readable text instead of reading past the end.
    std::string ReadOne(TUniConnection& connection, const std::string& sql)
    {
        TUniQuery query(&connection);
        query.SetSQL(sql);
        query.Open();
        return query.Eof() ? std::string("(none)") : query.AsString(0);
    }

    // Looks only at the first fragment of memInfo's first block, which is where a message begins.
    // errorsShowInRedAndTheWindowGoesOn compares that colour to red.
    static QColor FirstLineColour(const TSqlForm& form)
    {
        const QTextEdit* memo = Control<QTextEdit>(form, "memInfo");
        return memo->document()->firstBlock().begin().fragment().charFormat().foreground().color();
    }

private slots:
    // When UiServers() gives nothing, m_db stays null and no table is made. cleanupTestCase's
    // reset is harmless on null, and each test begins with CORVANTIS_UI_REQUIRE_SERVERS before it
    // uses m_db.
    void initTestCase()
    {
        if (!UiServers())
            return;
        m_db = std::make_unique<TPgTestSchema>(UiServers()->postgres);
        TUniConnection& pg = m_db->Connection();
        // orders has a primary key, which the grid-edit test needs. The amount column is
        // numeric(8,2), so the first row reads back as "10.50".
        pg.ExecSQL("create table " + m_db->Table("orders") + " (id int primary key, customer text, amount numeric(8,2))");
        pg.ExecSQL("insert into " + m_db->Table("orders") + " values (1, 'Ann', 10.50), (2, 'Bob', 20), (3, 'Cy', 30)");
        // loose has no primary key and starts with the single row ('a', 1); both the script totals
        // and the read-only note depend on that.
        pg.ExecSQL("create table " + m_db->Table("loose") + " (name text, n int)");
        pg.ExecSQL("insert into " + m_db->Table("loose") + " values ('a', 1)");
    }

    void cleanupTestCase() { m_db.reset(); }
    // A new run for each test, so every test opens its SQL window on a fresh main form.
    void init() { m_run = std::make_unique<TToolsTestRun>(); }
    void cleanup() { m_run.reset(); }

    void aSelectFillsTheGridWithItsCountAndTime()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TMainForm& main = m_run->Form();
        TSqlForm& form = OpenSqlWindow(main);
        QCOMPARE(main.Pager().ChildAt(0)->windowTitle(), QString("Source PostgreSQL: Query"));
        RunInSqlWindow(form, "select * from " + Table("orders") + " order by id");
        QVERIFY(form.GridShown());
        QCOMPARE(form.Model().rowCount(), 3);
        QCOMPARE(form.Model().CellText(0, 2), QString("10.50"));
        // Exactly two spaces separate the count from the time, and the time must carry three
        // decimals, e.g. "3 record(s)  0.012 second(s)".
        QVERIFY2(QRegularExpression("^3 record\\(s\\)  \\d+\\.\\d{3} second\\(s\\)$").match(form.StatusText()).hasMatch(),
                 qPrintable(form.StatusText()));

        // With a selection only the selection runs.
        form.SetText("select 'first' as which;\nselect 'second' as which");
        form.Editor().setSelection(1, 0, 1, 24);
        // The spy is made before F5 is pressed, so the wait below counts only the finished signal
        // of this run.
        QSignalSpy finished(&form, &TSqlForm::finished);
        form.Editor().setFocus();
        QTest::keyClick(&form.Editor(), Qt::Key_F5);
        WaitUntil([&] { return finished.count() == 1; }, "the run of the selection");
        QCOMPARE(form.Model().CellText(0, 0), QString("second"));
    }

    void aScriptReportsItsAffectedRowsAndProgress()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TSqlForm& form = OpenSqlWindow(m_run->Form());
        RunInSqlWindow(form, "insert into " + Table("loose") + " values ('b', 2);\ninsert into " + Table("loose") +
                                 " values ('c', 3);\nupdate " + Table("loose") + " set n = n + 10 where n > 1;");
        // No statement is a select, so no grid is shown. The total of 4 is 1 + 1 from the two
        // inserts plus 2 from the update, which matches b (2) and c (3) but not a (1).
        QVERIFY(!form.GridShown());
        QVERIFY2(QRegularExpression("^4 Affected\\n\\d+\\.\\d{3} seconds\\. $").match(form.InfoText()).hasMatch(),
                 qPrintable(form.InfoText()));

        // 2,500 single-row inserts: progress at 1000 and 2000, then the total.
        QString script = "create table " + Table("many") + " (n int);\n";
        // 2,500 inserts after the create, enough to pass the progress points at 1000 and 2000.
        for (int i = 1; i <= 2500; ++i)
            script += "insert into " + Table("many") + " values (" + QString::number(i) + ");\n";
        QStringList seen;
        auto* memo = Control<QTextEdit>(form, "memInfo");
        // The progress text is replaced before the run ends, so every change of memInfo is kept as
        // a snapshot. The lambda captures the local list and memo by reference.
        connect(memo, &QTextEdit::textChanged, this, [&] { seen.append(memo->toPlainText()); });
        RunInSqlWindow(form, script);
        QVERIFY(seen.filter("Executing... 1000 Affected").size() > 0);
        QVERIFY(seen.filter("Executing... 2000 Affected").size() > 0);
        // The newlines around the count make "2500 Affected" match a whole line only.
        QVERIFY2(form.InfoText().contains(QRegularExpression("\\n2500 Affected\\n")), qPrintable(form.InfoText()));
        // Counted through the schema's connection, not the window's, to confirm that all 2500 rows
        // are in the table.
        QCOMPARE(ReadOne(m_db->Connection(), "select count(*) from " + m_db->Table("many")), std::string("2500"));
    }

    void aNewRunShowsOnlyItsOwnRowsWhileMoreOfTheLastAreComing()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TSqlForm& form = OpenSqlWindow(m_run->Form());
        RunInSqlWindow(form, "select g, 'row ' || g as label from generate_series(1, 1000) g");
        // The select returns 1000 rows, but the model holds only kFetchRows of them, so more are
        // still to come when the next run starts.
        QCOMPARE(form.Model().rowCount(), TUniQueryModel::kFetchRows);
        // The next statement typed, the grid scrolled to its end (the next rows are asked for) and F8
        // pressed before they have arrived.
        QWidget* window = form.window();
        // The window is made active and the test waits for it, so that the key clicks that follow
        // reach the editor.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QsciScintilla& editor = form.Editor();
        editor.setFocus();
        // selectAll makes the typed text replace the earlier select instead of being added to it.
        editor.selectAll();
        QTest::keyClicks(&editor, "select 'fresh' as x");
        QScrollBar* bar = form.Grid().verticalScrollBar();
        // Scrolling to the maximum makes the model ask for its next rows. IsBusy is checked at
        // once, before the event loop can deliver them.
        bar->setValue(bar->maximum());
        QVERIFY(form.Model().IsBusy());
        QSignalSpy finished(&form, &TSqlForm::finished);
        // F8 is pressed while that fetch is still pending. The checks below expect one column and
        // one row, so no late rows from the old query may be added to the new result.
        QTest::keyClick(&editor, Qt::Key_F8);
        WaitUntil([&] { return finished.count() == 1; }, "the new run");
        QCOMPARE(form.Model().columnCount(), 1);
        QCOMPARE(form.Model().rowCount(), 1);
        QCOMPARE(form.Model().CellText(0, 0), QString("fresh"));
    }

    void errorsShowInRedAndTheWindowGoesOn()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TSqlForm& form = OpenSqlWindow(m_run->Form());
        // A failed select shows its error alone; a script adds the totals of what ran before it.
        struct Case { const char* sql; const char* message; bool totals; };
        // In the script, the first insert already fails, so its totals read "0 Affected". The
        // select case must show no totals at all.
        const Case cases[] = {
            {"select * from no_such_table", "relation \"no_such_table\" does not exist", false},
            {"insert into no_such_table values (1); insert into no_such_table values (2)",
             "relation \"no_such_table\" does not exist", true},
        };
        // After each error, "select 42" runs in the same window, so recovery is checked once after
        // each of the two kinds of failure.
        for (const Case& c : cases) {
            RunInSqlWindow(form, c.sql);
            QVERIFY(!form.GridShown());
            QVERIFY2(form.InfoText().contains(c.message), qPrintable(form.InfoText()));
            QCOMPARE(FirstLineColour(form), QColor(Qt::red));
            // No progress text may be left in the memo once an error has been shown.
            QVERIFY(!form.InfoText().contains("Executing..."));
            QVERIFY2(form.InfoText().contains("\n0 Affected\n") == c.totals, qPrintable(form.InfoText()));
            // The session is usable afterwards.
            RunInSqlWindow(form, "select 42");
            QVERIFY(form.GridShown());
            QCOMPARE(form.Model().CellText(0, 0), QString("42"));
        }
    }

    void definedValuesAndMacrosAreSubstituted()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TSqlForm& form = OpenSqlWindow(m_run->Form());
        // The DEFINE line sets t, and &&t in the next statement is replaced by the table name. The
        // third row, ordered by id, is Cy.
        RunInSqlWindow(form, "DEFINE t = " + Table("orders") + "\nselect customer from &&t order by id");
        QVERIFY2(form.GridShown(), qPrintable(form.InfoText()));
        QCOMPARE(form.Model().rowCount(), 3);
        QCOMPARE(form.Model().CellText(2, 0), QString("Cy"));

        // A macro nobody defined is asked for.
        QString label;
        // The input dialog is modal and appears while RunInSqlWindow waits. A timer parented to
        // the form therefore looks for it every 10 ms and answers it from inside the dialog's own
        // event loop.
        auto* poll = new QTimer(&form);
        connect(poll, &QTimer::timeout, &form, [&label, poll] {
            auto* ask = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!ask || !ask->isVisible())
                return;
            // The timer stops at the first visible QInputDialog, so only one prompt is answered.
            poll->stop();
            label = ask->windowTitle() + "|" + ask->labelText();
            // The answer "2" makes &wanted become id 2, which is Bob.
            TypeText(ask->findChild<QLineEdit*>(), "2");
            ask->accept();
        });
        poll->start(10);
        RunInSqlWindow(form, "select customer from " + Table("orders") + " where id = &wanted");
        QCOMPARE(label, QString("Set Value|Enter value for \"wanted\""));
        QCOMPARE(form.Model().rowCount(), 1);
        QCOMPARE(form.Model().CellText(0, 0), QString("Bob"));
    }

    void anEditInTheGridIsPostedAndReadBack()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TSqlForm& form = OpenSqlWindow(m_run->Form());
        RunInSqlWindow(form, "select id, customer from " + Table("orders") + " order by id");
        QVERIFY(form.Model().IsEditable());
        QVERIFY(!Control<QLabel>(form, "lblGridNote")->isVisible());
        TPanDBGrid& grid = form.Grid();
        // Row 1, column 1 is the customer of id 2 (Bob), because the select is ordered by id.
        const QModelIndex cell = form.Model().index(1, 1);
        QSignalSpy posted(&form.Model(), &TUniQueryModel::posted);
        // A click and then a double-click open the cell editor. The QLineEdit found in the
        // viewport is taken to be that editor.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // All of "Bob" is selected so that the typed "Robert" replaces it; Return commits the
        // edit, and the model's posted signal follows.
        editor->selectAll();
        QTest::keyClicks(editor, "Robert");
        QTest::keyClick(editor, Qt::Key_Return);
        WaitUntil([&] { return posted.count() == 1; }, "the edit to be posted");
        QCOMPARE(posted.at(0).at(0).toString(), QString());
        // The change is read back both through the schema's own connection and from the model's
        // cell.
        QCOMPARE(ReadOne(m_db->Connection(), "select customer from " + m_db->Table("orders") + " where id = 2"), std::string("Robert"));
        QCOMPARE(form.Model().CellText(1, 1), QString("Robert"));

        // F8 runs again although the click on the text cell brought its viewer to the front.
        QCOMPARE(QApplication::activeWindow()->objectName(), QString("TextViewer"));
        RunInSqlWindow(form, "select customer from " + Table("orders") + " where id = 2");
        QVERIFY2(form.GridShown(), qPrintable(form.InfoText()));
        QCOMPARE(form.Model().CellText(0, 0), QString("Robert"));
    }

    void aResultThatCannotBeEditedSafelyIsReadOnlyWithANote()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TSqlForm& form = OpenSqlWindow(m_run->Form());
        struct Case { QString sql; const char* note; };
        // The first case has no primary key; the second joins two tables. Each expects its own
        // note text.
        const Case cases[] = {
            {"select n, name from " + Table("loose"),
             "Read-only: the table has no primary key, so an edit could change other rows as well."},
            {"select o.id, l.name from " + Table("orders") + " o, " + Table("loose") + " l",
             "Read-only: the columns do not all come from one table."},
        };
        for (const Case& c : cases) {
            RunInSqlWindow(form, c.sql);
            QVERIFY2(form.GridShown(), qPrintable(form.InfoText()));
            QVERIFY(!form.Model().IsEditable());
            auto* note = Control<QLabel>(form, "lblGridNote");
            QVERIFY(note->isVisible());
            QCOMPARE(note->text(), QString(c.note));
            TPanDBGrid& grid = form.Grid();
            // Cell (0,0) is clicked and double-clicked, as in the editable test. The absence of
            // any QLineEdit in the viewport shows that no editor opened.
            const QRect cell = grid.visualRect(form.Model().index(0, 0));
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
            QVERIFY(!grid.viewport()->findChild<QLineEdit*>());
        }
    }

    void stopEndsARunawayStatementOnBothServers()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        struct Case { bool target; const char* sql; };
        // The first case uses the default window with pg_sleep; the second opens the window with
        // target true and uses SLEEP, the MySQL/MariaDB spelling.
        for (const Case& c : {Case{false, "select pg_sleep(30)"}, Case{true, "SELECT SLEEP(30)"}}) {
            TSqlForm& form = OpenSqlWindow(m_run->Form(), c.target);
            // actPause is disabled while idle and is enabled once the run starts, which serves as
            // the start signal below.
            QVERIFY(!form.Action("actPause")->isEnabled());
            StartRunInSqlWindow(form, c.sql);
            WaitUntil([&] { return form.IsRunning() && form.Action("actPause")->isEnabled(); }, "the run to start");
            // After 300 ms the statement must still be running, so Stop ends a statement that is
            // truly running rather than one that has already finished.
            QTest::qWait(300);
            QVERIFY(form.IsRunning());
            QToolButton* stop = nullptr;
            // The click goes through the tool button that carries actPause, as a user would make
            // it. If several buttons carry it, the last one found is used.
            for (auto* button : form.findChildren<QToolButton*>()) {
                if (button->defaultAction() == form.Action("actPause"))
                    stop = button;
            }
            QVERIFY(stop);
            Click(stop);
            // Far below the statement's 30 seconds.
            WaitForSqlRun(form, 5000);
            // A new select in the same window proves the window still runs statements after the
            // stop.
            RunInSqlWindow(form, "select 7");
            QCOMPARE(form.Model().CellText(0, 0), QString("7"));
        }
    }
};

CORVANTIS_UI_TEST(TSqlFormTest);

}  // namespace corvantis::test

#include "USqlFormTest.moc"
