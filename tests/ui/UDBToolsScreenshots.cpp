// Screenshot scenes of the database tools: both object trees, the tree's popup, a new table and a
// table's structure in the create-table dialog, the data viewer, the database information and SQL
// windows with rows, with an error and with a script's totals.
#include "app/UApp.h"
#include "db/UUniConnection.h"
#include "logon/UDBObjectFactory.h"
#include "mainui/UCreateTableDlg.h"
#include "mainui/UDBObjectView.h"
#include "mainui/UMainForm.h"
#include "mainui/USqlForm.h"
#include "mainui/UViewDataForm.h"
#include "ui/UDBToolsTestSupport.h"
#include "ui/UGridTestSupport.h"
#include "ui/UScreenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>

namespace corvantis::test {

namespace {

// Fills both servers with data, logs a main form on, and walks it through its trees, popup, create
// and structure dialogs, data viewer, information dialog and SQL windows, saving a shot at each
// step. The steps share one form and must run in this order, since each leaves the form as the
// next one expects.
void DBToolsScene(TScreenshots& shots)
{
    // Created with rows, so the data viewer and the SQL windows have data to show.
    TChinookSchema chinook(shots.Servers().postgres, true);
    // An index on invoice, so the structure dialog's index page has an entry to show.
    chinook.Connection().ExecSQL("create index ifk_invoice_customer_id on " + chinook.Table("invoice") + " (customer_id)");
    auto my = ConnectTestServer("MySQL", shots.Servers().mysql);
    // With "if not exists" and "or replace", the scene also runs on a database that already holds
    // these objects. They are dropped at the end.
    my->ExecSQL("create table if not exists shop_customers (id int primary key, name varchar(40))");
    my->ExecSQL("create table if not exists shop_orders (id int primary key, customer_id int, total decimal(10,2))");
    my->ExecSQL("create or replace view shop_totals as select customer_id, sum(total) as total from shop_orders group by customer_id");

    // A fixed size gives every shot of the main window the same frame.
    TMainForm main(DBConvertApp());
    main.resize(1200, 760);
    LogOnMainForm(main, shots.Servers());
    auto* source = Control<QTreeView>(main, "tvSourceDB");
    const QString schema = QString::fromStdString(chinook.Name());
    WaitForTree(main.SourceObjectView(), *source, QString::fromStdString(shots.Servers().postgres.database));
    ChooseItem(Control<QComboBox>(main, "cbbSourceSchema"), schema);
    WaitForTree(main.SourceObjectView(), *source, schema);
    ClickTreeNode(*source, TreeObject(*source, 0, "album"));
    shots.Save(main, "TMainForm-source-tree");

    // The target tree sits on page 1 of pgDBs. The source page is chosen again afterwards.
    ChooseTab(Control<QTabWidget>(main, "pgDBs"), 1);
    auto* target = Control<QTreeView>(main, "tvTargetDB");
    WaitForTree(main.TargetObjectView(), *target, QString::fromStdString(shots.Servers().mysql.database));
    ClickTreeNode(*target, TreeObject(*target, 1, "shop_totals"));
    shots.Save(main, "TMainForm-target-tree");
    ChooseTab(Control<QTabWidget>(main, "pgDBs"), 0);

    // A left click selects the view first, so the popup shows the entries enabled for a view. The
    // right click then opens the popup.
    ClickTreeNode(*source, TreeObject(*source, 1, "album_artist"));
    ClickTreeNode(*source, TreeObject(*source, 1, "album_artist"), Qt::RightButton);
    QMenu* popup = main.SourceObjectView().PopupMenu();
    // The wait lets the event loop show the menu before the shot is taken.
    WaitUntil([popup] { return popup->isVisible(); }, "the tree's popup");
    shots.Save(*popup, "TDBObjectView-popup-on-view");
    popup->close();

    // Create Table from the target tree: a new table being designed.
    ChooseTab(Control<QTabWidget>(main, "pgDBs"), 1);
    ChooseFromTreePopup(*target, target->model()->index(0, 0), "actCreateTable");
    TCreateTableDlg& create = WaitForCreateTableDlg(main);
    TypeText(Control<QLineEdit>(create, "edtTableName"), "shop_invoices");
    auto* columns = Control<QTableWidget>(create, "grdColumns");
    struct Column { const char* name; const char* type; bool key; };
    // Each Insert Column adds a row and makes it current, so currentRow gives the row to fill.
    for (const Column& column : {Column{"id", "int", true}, Column{"order_id", "int", false},
                                 Column{"issued", "datetime", false}, Column{"total", "decimal(10,2)", false}}) {
        Click(Control<QPushButton>(create, "btnInsertColumn"));
        const int row = columns->currentRow();
        TypeInCell(columns, row, cgName, column.name);
        TypeInCell(columns, row, cgDataType, column.type);
        SetCellChecked(columns, row, cgPrimaryKey, column.key);
    }
    shots.Save(create, "TCreateTableDlg-from-tree");
    // Cancel closes the dialog without creating shop_invoices.
    Click(Control<QPushButton>(create, "CancelBtn"));
    ChooseTab(Control<QTabWidget>(main, "pgDBs"), 0);

    // View Table Struct on a source table: its columns and indexes, read-only.
    ChooseFromTreePopup(*source, TreeObject(*source, 0, "invoice"), "actViewTableStruct");
    TCreateTableDlg& structure = WaitForCreateTableDlg(main);
    shots.Save(structure, "TCreateTableDlg-table-struct");
    // Page 1 of pcTable holds the indexes, including the one created above.
    ChooseTab(Control<QTabWidget>(structure, "pcTable"), 1);
    shots.Save(structure, "TCreateTableDlg-table-struct-indexes");
    Click(Control<QPushButton>(structure, "OKBtn"));

    TViewDataForm viewer(&main);
    viewer.Bind(*DBConvertApp().SourceDBFactory());
    // The shot is taken only after the viewer has emitted shown once.
    QSignalSpy shown(&viewer, &TViewDataForm::shown);
    viewer.ShowStatement("select * from " + chinook.Name() + ".track order by track_id");
    WaitUntil([&] { return shown.count() == 1; }, "the data viewer");
    shots.Save(viewer, "TViewDataForm");
    viewer.reject();

    main.Action("actDatabaseInformation")->trigger();
    QDialog* info = nullptr;
    // The assignment inside the condition keeps the found dialog for the shot.
    WaitUntil([&] { return (info = main.findChild<QDialog*>("DBInfoDlg")) && info->isVisible(); }, "the information");
    shots.Save(*info, "TDBInfoDlg");
    info->close();

    TSqlForm& sql = OpenSqlWindow(main);
    RunInSqlWindow(sql, "select * from " + schema + ".invoice order by invoice_id");
    shots.Save(main, "TSqlForm-rows");
    // No table named invoices exists, so this run shows an error.
    RunInSqlWindow(sql, "select * from " + schema + ".invoices");
    shots.Save(main, "TSqlForm-error");
    QString script = "create table " + schema + ".audit (n int, note text);\n";
    // A create, 2500 inserts and an update make 2502 statements, enough for the window to show a
    // script's totals.
    for (int i = 1; i <= 2500; ++i)
        script += "insert into " + schema + ".audit values (" + QString::number(i) + ", 'line " + QString::number(i) + "');\n";
    // Only the rows with an even n, 1250 of them, get their note upper-cased.
    script += "update " + schema + ".audit set note = upper(note) where n % 2 = 0;\n";
    RunInSqlWindow(sql, script);
    shots.Save(main, "TSqlForm-script-totals");

    // A double click on a table opens its rows in a window of their own.
    ClickTreeNode(*source, TreeObject(*source, 0, "artist"));
    // A double click on a table opens a second SQL window with its rows. The expected count of 2
    // includes the window opened above.
    QTest::mouseDClick(source->viewport(), Qt::LeftButton, {}, source->visualRect(TreeObject(*source, 0, "artist")).center());
    WaitUntil([&] { return main.findChildren<TSqlForm*>().size() == 2; }, "the table's window");
    // Only the new window's run is waited for, since the first window's last run has already
    // finished.
    for (TSqlForm* form : main.findChildren<TSqlForm*>()) {
        if (form != &sql)
            WaitForSqlRun(*form);
    }
    shots.Save(main, "TSqlForm-view-table-data");

    // Logs off before closing the form, then drops the MySQL objects. The Chinook schema is
    // dropped by its destructor when the function returns.
    main.Action("actLogoff")->trigger();
    WaitUntil([&] { return !main.IsLoggedOn(); }, "the logoff");
    main.close();
    my->ExecSQL("drop view shop_totals");
    my->ExecSQL("drop table shop_orders, shop_customers");
}

// Registered during static initialisation under the name 50-dbtools.
const TScreenshotSceneRegistration dbTools("50-dbtools", DBToolsScene);

}  // namespace

}  // namespace corvantis::test
