// The data viewer and its grid: rows read 50 at a time as the grid scrolls, the record count, the
// copy modes of the grid; and the database information dialog.
#include "app/UApp.h"
#include "db/UUniConnection.h"
#include "logon/UDBObjectFactory.h"
#include "mainui/UMainForm.h"
#include "mainui/UPanDBGrid.h"
#include "mainui/UUniQueryModel.h"
#include "mainui/UViewDataForm.h"
#include "ui/UDBToolsTestSupport.h"
#include "ui/UUiTests.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace corvantis::test {

// The server schema is made once for the whole class and kept in m_db; each test function gets its
// own logged-on main window in m_run, built in init and destroyed in cleanup, so no viewer or
// clipboard state carries over between test functions.
class TDataViewerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TToolsTestRun> m_run;
    // Holds the table "item" with three rows; stays null when no test servers are configured,
    // because initTestCase returns before creating it.
    std::unique_ptr<TPgTestSchema> m_db;

    // A viewer on the source database showing the statement (the first rows are in).
    std::unique_ptr<TViewDataForm> ShowData(const std::string& sql, bool target = false)
    {
        // The viewer is parented to the logged-on main form of this test function's run.
        auto viewer = std::make_unique<TViewDataForm>(&m_run->Form());
        // With target false the viewer reads through the source factory; passing true binds it to
        // the target side instead.
        viewer->Bind(target ? *DBConvertApp().TargetDBFactory() : *DBConvertApp().SourceDBFactory());
        // The spy must exist before ShowStatement so that a shown signal emitted during the call
        // is still counted.
        QSignalSpy shown(viewer.get(), &TViewDataForm::shown);
        viewer->ShowStatement(sql);
        WaitUntil([&] { return shown.count() == 1; }, "the data viewer's rows");
        // The first argument of shown carries an error text; a non-empty text is thrown, so a
        // failing statement fails the test with the server's message instead of at a later
        // comparison.
        if (const QString error = shown.at(0).at(0).toString(); !error.isEmpty())
            throw std::runtime_error(error.toStdString());
        return viewer;
    }

    // Ctrl+C on the grid; answers the clipboard's text once the grid has copied.
    static QString CopyFromGrid(TPanDBGrid& grid)
    {
        // A marker text, so a copy that writes nothing stays visible: the empty-result case
        // expects exactly "(untouched)" back.
        QApplication::clipboard()->setText("(untouched)");
        QSignalSpy copied(&grid, &TPanDBGrid::copied);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        // On an empty model the wait ends at once without a copied signal; otherwise it ends at
        // the first copied emission.
        WaitUntil([&] { return copied.count() > 0 || grid.QueryModel()->rowCount() == 0; }, "the copy");
        return QApplication::clipboard()->text();
    }

    // Clicks the middle of a section: for a section at viewport position 100 with size 80, at is
    // 140, used as x on a horizontal header and as y on a vertical one.
    static void ClickHeader(QHeaderView* header, int section)
    {
        const int at = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        const QPoint point = header->orientation() == Qt::Horizontal ? QPoint(at, header->height() / 2)
                                                                     : QPoint(header->width() / 2, at);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
    }

private slots:
    void initTestCase()
    {
        // Without test servers no schema is created; m_db stays null.
        if (!UiServers())
            return;
        m_db = std::make_unique<TPgTestSchema>(UiServers()->postgres);
        // The row with id 2 has a null note, which shows up as an empty cell in the copied text
        // further down.
        m_db->Connection().ExecSQL("create table " + m_db->Table("item") + " (id int primary key, name text, note varchar(20))");
        m_db->Connection().ExecSQL("insert into " + m_db->Table("item") +
                                   " values (1, 'one', 'first'), (2, 'two', null), (3, 'three', 'a b')");
    }

    // Destroying the schema object drops the schema on the server.
    void cleanupTestCase() { m_db.reset(); }
    void init() { m_run = std::make_unique<TToolsTestRun>(); }
    void cleanup() { m_run.reset(); }

    // The count label shows all 1000 records while the model holds only the first kFetchRows.
    void theViewerReadsFiftyRowsAtATimeAndCountsThem()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        auto viewer = ShowData("select g, 'row ' || g as label from generate_series(1, 1000) g");
        QVERIFY(viewer->isModal());
        QCOMPARE(Control<QLabel>(*viewer, "txtCount")->text(), QString("1000 Records"));
        TUniQueryModel& model = viewer->Model();
        QCOMPARE(model.rowCount(), TUniQueryModel::kFetchRows);
        // The vertical header numbers rows from 1, not 0.
        QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);

        // Scrolling to the end of what is there brings the next block.
        auto* grid = Control<TPanDBGrid>(*viewer, "grdData");
        // Scrolling to the bottom asks for the next block; after it the model holds 2 × kFetchRows
        // rows, and row index 99 is g = 100, labelled "row 100".
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        WaitUntil([&] { return model.rowCount() == 2 * TUniQueryModel::kFetchRows; }, "the next 50 rows");
        QCOMPARE(model.CellText(99, 1), QString("row 100"));
        // Only 100 of the 1000 rows have been read, so the model is not complete.
        QVERIFY(!model.AllFetched());

        Click(Control<QPushButton>(*viewer, "btnClose"));
        QVERIFY(!viewer->isVisible());
        // Closing the viewer also closes its query model.
        QVERIFY(!model.IsOpen());
    }

    void aStatementWhoseCountFailsShowsItsRowsWithoutACount()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        // Two columns of one name: MySQL refuses them in the count's subquery, not in the statement.
        auto viewer = ShowData("select 1 as a, 2 as a", true);
        QCOMPARE(viewer->Model().rowCount(), 1);
        // A failed count leaves the label empty while the rows are still shown.
        QCOMPARE(Control<QLabel>(*viewer, "txtCount")->text(), QString());
    }

    void copyPlacesEachModesText()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        auto viewer = ShowData("select * from " + m_db->Table("item") + " order by id");
        auto* grid = Control<TPanDBGrid>(*viewer, "grdData");

        // Section 1 is the "name" column: column mode copies the header and then each value, every
        // line ending in CRLF.
        ClickHeader(grid->horizontalHeader(), 1);
        QCOMPARE(grid->SelectMode(), TPanDBGrid::TSelectMode::Column);
        QCOMPARE(CopyFromGrid(*grid), QString("name\r\none\r\ntwo\r\nthree\r\n"));

        // Section 1 of the vertical header is the row with id 2: row mode joins its values with
        // tabs, the null note as empty text, with no header and no line end.
        ClickHeader(grid->verticalHeader(), 1);
        QCOMPARE(grid->SelectMode(), TPanDBGrid::TSelectMode::Row);
        QCOMPARE(CopyFromGrid(*grid), QString("2\ttwo\t"));

        // Cell (2, 2) is the note of id 3; cell mode copies only that cell's text.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 2)).center());
        QCOMPARE(grid->SelectMode(), TPanDBGrid::TSelectMode::Cell);
        QCOMPARE(CopyFromGrid(*grid), QString("a b"));

        // All mode copies the header line and every row, tab separated, each line ending in CRLF.
        Click(grid->findChild<QAbstractButton*>());   // the top-left corner
        QCOMPARE(grid->SelectMode(), TPanDBGrid::TSelectMode::All);
        QCOMPARE(CopyFromGrid(*grid),
                 QString("id\tname\tnote\r\n1\tone\tfirst\r\n2\ttwo\t\r\n3\tthree\ta b\r\n"));
        // The viewer is closed before the variable takes the next one.
        viewer->reject();

        // Column and all modes take every record, also those not read yet.
        viewer = ShowData("select g from generate_series(1, 120) g");
        grid = Control<TPanDBGrid>(*viewer, "grdData");
        ClickHeader(grid->horizontalHeader(), 0);
        // 120 rows while only 50 have been read: the split gives the header "g", 120 values and
        // one empty piece after the last CRLF, so index 120 holds the value 120.
        const QStringList lines = CopyFromGrid(*grid).split("\r\n");
        QCOMPARE(lines.size(), 1 + 120 + 1);
        QCOMPARE(lines.at(120), QString("120"));
        viewer->reject();

        // An empty result copies nothing.
        viewer = ShowData("select * from " + m_db->Table("item") + " where id < 0");
        grid = Control<TPanDBGrid>(*viewer, "grdData");
        Click(grid->findChild<QAbstractButton*>());
        QCOMPARE(CopyFromGrid(*grid), QString("(untouched)"));
    }

    void databaseInformationShowsBothServersAndCopies()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TMainForm& main = m_run->Form();
        // The dialog is looked up by object name among the main form's children once the action
        // has run.
        main.Action("actDatabaseInformation")->trigger();
        QWidget* dialog = nullptr;
        WaitUntil([&] { return (dialog = main.findChild<QDialog*>("DBInfoDlg")) && dialog->isVisible(); },
                  "the database information");
        QCOMPARE(dialog->windowTitle(), QString("Database Information"));
        // Both versions are read from the live connections, so the expected text matches whichever
        // servers the tests run against.
        const QString pgVersion = QString::fromStdString(DBConvertApp().SourceDBFactory()->GetConnection().ServerVersion());
        const QString myVersion = QString::fromStdString(DBConvertApp().TargetDBFactory()->GetConnection().ServerVersion());
        const QString expected = "[Source DB]\nDB Type: Postgres\nVersion: " + pgVersion + "\n\n[Target DB]\nDB Type: Mysql\nVersion: " +
                                 myVersion + "\n\n";
        QCOMPARE(Control<QPlainTextEdit>(*dialog, "memInfo")->toPlainText(), expected);
        // The copy button puts exactly the shown text on the clipboard.
        Click(Control<QPushButton>(*dialog, "btnCopy"));
        QCOMPARE(QApplication::clipboard()->text(), expected);
        Click(Control<QPushButton>(*dialog, "btnClose"));
        QVERIFY(!dialog->isVisible());
    }
};

CORVANTIS_UI_TEST(TDataViewerTest);

}  // namespace corvantis::test

#include "UDataViewerTest.moc"
