// The object trees of the main window: listing both databases, following the schema box, the
// popup's enabling rules, creating and dropping a table, and a table's structure.
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "mainui/UCreateTableDlg.h"
#include "mainui/UDBObjectView.h"
#include "mainui/UMainForm.h"
#include "mainui/USqlMessageForm.h"
#include "ui/UDBToolsTestSupport.h"
#include "ui/UGridTestSupport.h"
#include "ui/UUiTests.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace corvantis::test {

// Each test slot gets a fresh test home from init. Tests that need the Chinook data build the
// schema and the logged-on form through ShowChinook.
class TDBObjectViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TUiTestHome> m_home;
    // Set only by tests that call ShowChinook. Its own connection lets a test check the schema's
    // tables directly, outside the main form.
    std::unique_ptr<TChinookSchema> m_chinook;
    // The logged-on main window. cleanup destroys it before the schema and the home.
    std::unique_ptr<TLoggedOnMainForm> m_run;

    // Logged on, the source tree switched to the Chinook schema.
    TMainForm& ShowChinook()
    {
        // The schema is created before the logon, so it already exists when the form first lists
        // the source database.
        m_chinook = std::make_unique<TChinookSchema>(UiServers()->postgres);
        m_run = std::make_unique<TLoggedOnMainForm>(*UiServers());
        TMainForm& main = m_run->Form();
        auto* tree = Control<QTreeView>(main, "tvSourceDB");
        // The first listing shows the database name at the root. The schema box is changed only
        // after WaitForTree sees that listing finished with the root expanded.
        WaitForTree(main.SourceObjectView(), *tree, QString::fromStdString(UiServers()->postgres.database));
        ChooseItem(Control<QComboBox>(main, "cbbSourceSchema"), QString::fromStdString(m_chinook->Name()));
        // After the choice, the root text switches to the schema's name, which marks the second
        // listing as done.
        WaitForTree(main.SourceObjectView(), *tree, QString::fromStdString(m_chinook->Name()));
        return main;
    }

    // Reads the enabled state that the view left on its popup action of that object name after the
    // last click in the tree.
    static bool Enabled(const TDBObjectView& view, const char* name) { return view.PopupAction(name)->isEnabled(); }

    // Collects the name cell of each grid row from top to bottom, so a comparison also checks the
    // order of the columns.
    static QStringList ColumnNames(const QTableWidget* grid)
    {
        QStringList names;
        for (int row = 0; row < grid->rowCount(); ++row)
            names.append(CellText(grid, row, cgName));
        return names;
    }

private slots:
    // A fresh test home for each test slot, created before any form or schema.
    void init() { m_home = std::make_unique<TUiTestHome>(); }

    // Teardown runs in reverse order of creation: the form and its logons first, then the schema
    // (whose destructor drops it), then the home.
    void cleanup()
    {
        m_run.reset();
        m_chinook.reset();
        m_home.reset();
    }

    void bothTreesListTheirObjectsAndFollowTheSchemaBox()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TMainForm& main = ShowChinook();
        auto* source = Control<QTreeView>(main, "tvSourceDB");
        // Row 0 at the top level is the root node. The categories are its children: Tables at row
        // 0 and Views at row 1.
        const QModelIndex root = source->model()->index(0, 0);
        QCOMPARE(source->model()->index(0, 0, root).data().toString(), QString("Tables"));
        QCOMPARE(source->model()->index(1, 0, root).data().toString(), QString("Views"));
        // QStringList comparison is ordered, so the tree must list the tables in exactly the order
        // TableNames gives.
        QCOMPARE(TreeObjects(*source, 0), TChinookSchema::TableNames());
        // album_artist is the only view, the one TChinookSchema creates after the script.
        QCOMPARE(TreeObjects(*source, 1), QStringList{"album_artist"});
        QCOMPARE(main.SourceObjectView().CurrentSchema(), m_chinook->Name());

        // Back to the database's own schema: the Chinook tables are gone from the list.
        ChooseItem(Control<QComboBox>(main, "cbbSourceSchema"), "public");
        WaitForTree(main.SourceObjectView(), *source, "public");
        // Only a Chinook table is checked as absent, since public may hold tables of its own.
        QVERIFY(!TreeObjects(*source, 0).contains("playlist_track"));

        // The MySQL side: its databases are the schemas, the test database chosen.
        auto* target = Control<QTreeView>(main, "tvTargetDB");
        const QString database = QString::fromStdString(UiServers()->mysql.database);
        // On the MySQL side the root text and the schema box both carry the test database's name.
        WaitForTree(main.TargetObjectView(), *target, database);
        QCOMPARE(Control<QComboBox>(main, "cbbTargetSchema")->currentText(), database);
    }

    void aViewEnablesNeitherDropNorStructButShowsItsData()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TMainForm& main = ShowChinook();
        auto* tree = Control<QTreeView>(main, "tvSourceDB");
        TDBObjectView& view = main.SourceObjectView();

        // category 1 is Views and 0 is Tables. table tells whether the node is expected to count
        // as a table.
        struct Case { int category; const char* name; bool table; };
        for (const Case& c : {Case{1, "album_artist", false}, Case{0, "album", true}}) {
            ClickTreeNode(*tree, TreeObject(*tree, c.category, c.name));
            QCOMPARE(view.SelectedObjectName(), std::string(c.name));
            // A view is a selected object but no selected table, so SelectedTableName stays empty
            // for it.
            QCOMPARE(view.SelectedTableName(), std::string(c.table ? c.name : ""));
            QCOMPARE(Enabled(view, "actDropTable"), c.table);
            QCOMPARE(Enabled(view, "actViewTableStruct"), c.table);
            // Viewing data and refreshing stay enabled for views and tables alike.
            QVERIFY(Enabled(view, "actViewTableData"));
            QVERIFY(Enabled(view, "actRefresh"));
        }
        // A category node is no object.
        ClickTreeNode(*tree, tree->model()->index(0, 0, tree->model()->index(0, 0)));
        QVERIFY(view.SelectedObjectName().empty());
        QVERIFY(!Enabled(view, "actDropTable"));

        // The popup: the five entries, then the conversion actions.
        QStringList entries;
        // Separators are skipped, so the list holds only the entry texts, in menu order.
        for (QAction* action : view.PopupMenu()->actions()) {
            if (!action->isSeparator())
                entries.append(action->text());
        }
        QCOMPARE(entries, (QStringList{"Refresh", "Create Table", "Drop Table", "View Table Struct", "View Table Data",
                                       "Table To Table", "Query To Table", "Tables To Tables",
                                       "Similar Tables To 1 Table"}));
    }

    void dropTableAsksAndDrops()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TMainForm& main = ShowChinook();
        auto* tree = Control<QTreeView>(main, "tvSourceDB");
        // Asks the server directly, through the schema's own connection, whether playlist_track is
        // still there. The count is "1" or "0".
        const auto tableExists = [this] {
            TUniQuery query(&m_chinook->Connection());
            query.SetSQL("select count(*) from pg_tables where schemaname = '" + m_chinook->Name() +
                         "' and tablename = 'playlist_track'");
            query.Open();
            return query.AsString(0) == "1";
        };

        ChooseFromTreePopup(*tree, TreeObject(*tree, 0, "playlist_track"), "actDropTable");
        // Cancel must leave the table in place. The question names the table.
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("DropTableDlg"), QMessageBox::Cancel),
                 QString("Drop table playlist_track?"));
        // A short pause gives a drop started despite the Cancel time to happen before the check.
        QTest::qWait(100);
        QVERIFY(tableExists());

        ChooseFromTreePopup(*tree, TreeObject(*tree, 0, "playlist_track"), "actDropTable");
        AnswerMessageBox(WaitForMessageBox("DropTableDlg"), QMessageBox::Ok);
        // The tree lists again after the drop, so the test waits until the node is gone rather
        // than checking at once.
        WaitUntil([&] { return !TreeObject(*tree, 0, "playlist_track").isValid(); }, "the tree without the table");
        QVERIFY(!tableExists());
        // One fewer than the 11 names of TableNames, so 10 tables remain.
        QCOMPARE(TreeObjects(*tree, 0).size(), TChinookSchema::TableNames().size() - 1);
    }

    void createTableMakesTheTableAndTheTreeShowsIt()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        // No Chinook schema here: the new table goes into the MySQL test database.
        m_run = std::make_unique<TLoggedOnMainForm>(*UiServers());
        TMainForm& main = m_run->Form();
        auto* tree = Control<QTreeView>(main, "tvTargetDB");
        WaitForTree(main.TargetObjectView(), *tree, QString::fromStdString(UiServers()->mysql.database));
        // A random name keeps runs apart. The table is dropped at the end of the test.
        const std::string table = RandomSchemaName();
        // A separate connection checks the result and drops the table, independent of the form's
        // own logon.
        auto mysql = ConnectTestServer("MySQL", UiServers()->mysql);

        // The popup is opened on the root node rather than on a table.
        ChooseFromTreePopup(*tree, tree->model()->index(0, 0), "actCreateTable");
        TCreateTableDlg& dialog = WaitForCreateTableDlg(main);
        QCOMPARE(dialog.windowTitle(), QString("Create Table"));
        TypeText(Control<QLineEdit>(dialog, "edtTableName"), QString::fromStdString(table));
        auto* grid = Control<QTableWidget>(dialog, "grdColumns");
        Click(Control<QPushButton>(dialog, "btnInsertColumn"));
        TypeInCell(grid, 0, cgName, "id");
        // The first column's type is chosen from the cell's list. The second column's type (line
        // below) is typed in as free text.
        ChooseInCell(grid, 0, cgDataType, "int");
        SetCellChecked(grid, 0, cgPrimaryKey, true);
        Click(Control<QPushButton>(dialog, "btnInsertColumn"));
        TypeInCell(grid, 1, cgName, "note");
        TypeInCell(grid, 1, cgDataType, "varchar(20)");
        Click(Control<QPushButton>(dialog, "OKBtn"));
        TSqlMessageForm& message = dialog.SqlMessageForm();
        WaitUntil([&] { return message.isVisible(); }, "the SQL message window");
        QCOMPARE(message.Message(), QString("Table created."));
        Click(Control<QPushButton>(message, "btnClose"));

        // After the message closes, the tree lists and selects the new table. By then the dialog
        // has closed.
        WaitUntil([&] { return main.TargetObjectView().SelectedTableName() == table; }, "the new table selected in the tree");
        QVERIFY(!dialog.isVisible());
        TUniQuery columns(mysql.get());
        columns.SetSQL("select group_concat(column_name order by ordinal_position) from information_schema.columns "
                       "where table_schema = database() and table_name = '" + table + "'");
        columns.Open();
        // group_concat orders by ordinal_position, so "id,note" checks both the names and their
        // order.
        QCOMPARE(columns.AsString(0), std::string("id,note"));
        columns.Close();
        mysql->ExecSQL("drop table " + table);
    }

    void viewTableStructShowsTheColumnsReadOnly()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        TMainForm& main = ShowChinook();
        auto* tree = Control<QTreeView>(main, "tvSourceDB");
        ChooseFromTreePopup(*tree, TreeObject(*tree, 0, "album"), "actViewTableStruct");
        TCreateTableDlg& dialog = WaitForCreateTableDlg(main);
        // The same dialog class both creates a table and shows a structure. The title and the
        // read-only state tell the two uses apart.
        QCOMPARE(dialog.windowTitle(), QString("Table Struct"));
        QVERIFY(dialog.IsReadOnly());
        auto* name = Control<QLineEdit>(dialog, "edtTableName");
        QCOMPARE(name->text(), QString("album"));
        QVERIFY(name->isReadOnly());
        auto* grid = Control<QTableWidget>(dialog, "grdColumns");
        // The album table's columns in their defined order. album_id, the first, is the primary
        // key.
        QCOMPARE(ColumnNames(grid), (QStringList{"album_id", "title", "artist_id"}));
        QVERIFY(CellChecked(grid, 0, cgPrimaryKey));
        QVERIFY(!Control<QPushButton>(dialog, "btnInsertColumn")->isVisible());
        // Neither a cell's editor nor a check box changes the structure shown.
        const QPoint nameCell = grid->visualRect(grid->model()->index(1, cgName)).center();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, nameCell);
        QTest::keyClick(grid->viewport(), Qt::Key_F2);
        // No line editor inside the viewport means no cell editor was opened.
        QVERIFY(!grid->viewport()->findChild<QLineEdit*>());
        ClickCell(grid, 1, cgPrimaryKey);
        QTest::keyClick(grid->viewport(), Qt::Key_Space);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, cgPrimaryKey)).center());
        // Row 1 (title) is no key, and it must stay unchecked through the clicks and the Space.
        QVERIFY(!CellChecked(grid, 1, cgPrimaryKey));

        // OK on a read-only structure only closes the dialog: no SQL message appears and the
        // result is not accepted.
        Click(Control<QPushButton>(dialog, "OKBtn"));
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.SqlMessageForm().isVisible());
        QVERIFY(!dialog.Result());
    }
};

CORVANTIS_UI_TEST(TDBObjectViewTest);

}  // namespace corvantis::test

#include "UDBObjectViewTest.moc"
