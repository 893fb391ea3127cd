// The create-table dialog: proposed from a source table or a query's columns, edited by the user,
// checked, created on MariaDB with the outcome in the SQL message window; read-only for a structure.
#include "mainui/UCreateTableCommand.h"
#include "mainui/UDestTableCreator.h"
#include "mainui/UNewTableCreator.h"
#include "db/UUniConnection.h"
#include "dialect/UDBDictionary.h"
#include "dialect/UTableCreator.h"
#include "logon/UDBObjectFactory.h"
#include "mainui/UCreateTableDlg.h"
#include "mainui/USqlMessageForm.h"
#include "options/UQuerySourceOptions.h"
#include "options/UTableSourceOptions.h"
#include "support/URunSides.h"
#include "support/UTempDir.h"
#include "support/UTestDatabases.h"
#include "ui/UGridTestSupport.h"
#include "ui/UUiTestSupport.h"
#include "ui/UUiTests.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <optional>

namespace corvantis::test {

namespace {

// One invalid design: a label for failure messages, a change applied to ValidDesign, and the
// message the dialog must show.
struct TRefusal {
    const char* what;
    std::function<void(TTableInfo&)> design;   // changes a valid design
    const char* message;
};

// A valid design: two columns and one index.
TTableInfo ValidDesign()
{
    TTableInfo info;
    info.TableName = "orders";
    info.FieldNames = {"id", "note"};
    info.FieldTypes.SetValue("id", "int");
    info.FieldTypes.SetValue("note", "text");
    // "-1" in PrimaryKeys marks id as a key column; later tests read it back as a checked
    // primary-key box in row 0.
    info.PrimaryKeys.SetValue("id", "-1");
    info.IndexColumns.SetValue("ix_note", "note");
    info.IndexKinds.SetValue("ix_note", "NON_UNIQUE");
    return info;
}

}  // namespace

class TCreateTableDlgTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TUiTestHome> m_home;
    std::unique_ptr<TTestDatabases> m_databases;
    std::unique_ptr<TTempDir> m_dir;
    std::unique_ptr<TRunSides> m_sides;

    // Needed only by tests that reach the servers, which call it after
    // CORVANTIS_UI_REQUIRE_SERVERS. The sides are built on the temporary directory and log on to
    // both servers.
    void LogOn()
    {
        m_databases = std::make_unique<TTestDatabases>();
        m_dir = std::make_unique<TTempDir>();
        m_sides = std::make_unique<TRunSides>(*m_dir);
        m_sides->Logon(UiServers()->postgres, UiServers()->mysql);
    }

    std::string Db() const { return m_databases->Name(); }

    static TCreateTableDlg& WaitForDialog(TCreateTableCommand& command)
    {
        // The command creates and shows its dialog itself, so the test waits for it to become
        // visible before touching it.
        WaitUntil([&] { return command.Dialog().isVisible(); }, "the create-table dialog");
        return command.Dialog();
    }

    // The MariaDB columns of a table: name type, in order.
    QStringList MysqlColumns(const std::string& table)
    {
        QStringList columns;
        // Takes the columns in the order the dictionary returns them for the test schema, so a
        // comparison with a list also checks the column order.
        for (const auto& [name, type] : m_sides->My().GetDictionary()->GetFieldTypes(Db(), table))
            columns << QString::fromStdString(name + " " + type);
        return columns;
    }

private slots:
    void init() { m_home = std::make_unique<TUiTestHome>(); }

    void cleanup()
    {
        // Message boxes are closed first. Sides are released before the directory they were built
        // on, then the databases, then the home.
        CloseMessageBoxes();
        m_sides.reset();
        m_dir.reset();
        m_databases.reset();
        m_home.reset();
    }

    void uniqueNamesFollowTheDialogsRule()
    {
        // The limit is 64 characters. A 60-character name plus "_007" is exactly 64 and is
        // expected to become "_008". A 60-character name plus "abcd" is also 64, so "_001" can
        // only fit by cutting the name back to 60 characters.
        const std::string long60(60, 'c');
        const struct {
            std::string name;
            std::string expected;
        } cases[] = {
            {"total", "total_001"},
            {"total_001", "total_001_001"},
            {long60 + "_007", long60 + "_008"},
            {long60 + "abcd", long60 + "_001"},
        };
        for (const auto& c : cases)
            QCOMPARE(MakeColumnNameUnique(c.name, 64), c.expected);
    }

    void plainFieldsGetNamesAndNumbers()
    {
        // Four names, two of them blank or differing only in case, with one default type. The
        // results are total, total_2, Field_2 for the empty name and Total_3, and every column
        // gets the passed type.
        const auto columns = ProposePlainFields({"total", "total", "", "Total"}, "varchar(255)");
        QCOMPARE(columns.size(), 4u);
        QCOMPARE(columns[0].first, std::string("total"));
        QCOMPARE(columns[1].first, std::string("total_2"));
        QCOMPARE(columns[2].first, std::string("Field_2"));
        QCOMPARE(columns[3].first, std::string("Total_3"));
        QCOMPARE(columns[2].second, std::string("varchar(255)"));
    }

    void proposedColumnsAreNormalisedAndMadeUnique()
    {
        auto creator = TDBObjectFactory::CreateTableCreator<TTableCreator>("Mysql");
        TCreateTableDlg dialog;
        dialog.SetCreator(creator.get());
        // "Order Date" is normalised to order_date. Its two repeats then follow the unique-name
        // rule: order_date_001, then order_date_001_001. A column with an empty type gets the
        // creator's default type.
        dialog.SetProposedColumns({{"Order Date", "date"}, {"order_date", ""}, {"order_date", ""}});
        auto* grid = Control<QTableWidget>(dialog, "grdColumns");
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(CellText(grid, 0, cgName), QString("order_date"));
        QCOMPARE(CellText(grid, 1, cgName), QString("order_date_001"));
        QCOMPARE(CellText(grid, 2, cgName), QString("order_date_001_001"));
        QCOMPARE(CellText(grid, 0, cgDataType), QString("date"));
        QCOMPARE(CellText(grid, 1, cgDataType), QString::fromStdString(creator->DefaultFieldType()));
    }

    void refusesADesignItCannotCreate()
    {
        auto creator = TDBObjectFactory::CreateTableCreator<TTableCreator>("Mysql");
        const TRefusal cases[] = {
            {"no table name", [](TTableInfo& t) { t.TableName = " "; }, "Please input Table Name"},
            {"no columns", [](TTableInfo& t) { t.FieldNames.clear(); t.IndexColumns.Clear(); }, "No Field, Please add"},
            {"empty column name", [](TTableInfo& t) { t.FieldNames.push_back(" "); }, "Please input Field Name, Row: 3"},
            {"text key", [](TTableInfo& t) { t.PrimaryKeys.SetValue("note", "-1"); },
             "can not set primary key to data type text"},
            {"index without columns", [](TTableInfo& t) { t.IndexColumns.SetValue("ix_note", ""); },
             "Please input Columns, Row: 1"},
        };
        // Each case uses a new dialog on a fresh copy of the valid design, so no change carries
        // over to the next case.
        for (const TRefusal& refusal : cases) {
            const QByteArray what(refusal.what);
            TCreateTableDlg dialog;
            dialog.SetCreator(creator.get());
            TTableInfo design = ValidDesign();
            refusal.design(design);
            dialog.FillFromTableInfo(design);
            bool closed = false;
            // closed only turns true if the dialog reports an end. Staying false, with the dialog
            // still visible, shows that the refusal kept it open.
            dialog.ShowModal([&](bool) { closed = true; });
            Click(Control<QPushButton>(dialog, "OKBtn"));
            QMessageBox* box = WaitForMessageBox("MessageDlg");
            // The empty column name is reported at "Row: 3" because it is appended after the two
            // valid columns. Row numbers in messages are one-based.
            QVERIFY2(box, what.constData());
            QCOMPARE(AnswerMessageBox(box), QString(refusal.message));
            QVERIFY2(dialog.isVisible() && !closed, what.constData());
        }
    }

    void refusesWhatTheUserTypedTwiceOrLeftEmpty()
    {
        auto creator = TDBObjectFactory::CreateTableCreator<TTableCreator>("Mysql");
        TCreateTableDlg dialog;
        dialog.SetCreator(creator.get());
        dialog.FillFromTableInfo(ValidDesign());
        dialog.ShowModal({});
        auto* indexes = Control<QTableWidget>(dialog, "grdIndexes");
        ClickCell(indexes, 0, igName);
        // With row 0 selected, Insert adds the new index as row 1. The message names rows 1 and 2,
        // while currentRow 1 is the zero-based second row, which the dialog selects.
        Click(Control<QPushButton>(dialog, "btnInsertIndex"));
        QCOMPARE(indexes->rowCount(), 2);
        TypeInCell(indexes, 1, igName, "ix_note");
        TypeInCell(indexes, 1, igColumns, "id");
        Click(Control<QPushButton>(dialog, "OKBtn"));
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")),
                 QString("Duplicate index name \"ix_note\" at row 1 and row 2"));
        QCOMPARE(indexes->currentRow(), 1);

        auto* columns = Control<QTableWidget>(dialog, "grdColumns");
        TypeInCell(indexes, 1, igName, "ix_id");
        // Switches to the columns tab before typing into the columns grid, since the indexes tab
        // is the one showing.
        ChooseTab(Control<QTabWidget>(dialog, "pcTable"), 0);
        TypeInCell(columns, 1, cgName, "id");
        Click(Control<QPushButton>(dialog, "OKBtn"));
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("Duplicate column name \"id\" at row 1 and row 2"));
        QCOMPARE(columns->currentRow(), 1);
        TypeInCell(columns, 1, cgName, "note");
        TypeInCell(columns, 0, cgDataType, "");
        Click(Control<QPushButton>(dialog, "OKBtn"));
        // After an empty type is refused, the dialog is expected to bring the columns tab back
        // into view.
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("Please select Data Type, Row: 1"));
        QCOMPARE(Control<QTabWidget>(dialog, "pcTable")->currentWidget()->objectName(), QString("tsColumns"));
    }

    void rowsAreInsertedAndDeleted()
    {
        auto creator = TDBObjectFactory::CreateTableCreator<TTableCreator>("Mysql");
        TCreateTableDlg dialog;
        dialog.SetCreator(creator.get());
        dialog.ShowModal({});
        auto* grid = Control<QTableWidget>(dialog, "grdColumns");
        Click(Control<QPushButton>(dialog, "btnDeleteColumn"));   // an empty grid: nothing happens
        Click(Control<QPushButton>(dialog, "btnInsertColumn"));
        QCOMPARE(grid->rowCount(), 1);
        TypeInCell(grid, 0, cgName, "a");
        Click(Control<QPushButton>(dialog, "btnInsertColumn"));
        TypeInCell(grid, 1, cgName, "b");
        ClickCell(grid, 0, cgName);
        // Insert goes below the selected row: with a and b and row 0 selected, the rows become a,
        // an empty row, b.
        Click(Control<QPushButton>(dialog, "btnInsertColumn"));   // after the selected row
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(CellText(grid, 2, cgName), QString("b"));
        QCOMPARE(CellText(grid, 1, cgName), QString());
        ClickCell(grid, 0, cgName);
        Click(Control<QPushButton>(dialog, "btnDeleteColumn"));
        QCOMPARE(grid->rowCount(), 2);
        // With no current cell, Delete asks the user to select a column and leaves the row count
        // unchanged.
        grid->setCurrentCell(-1, -1);
        Click(Control<QPushButton>(dialog, "btnDeleteColumn"));
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("Please select the COLUMN you want to delete."));
        QCOMPARE(grid->rowCount(), 2);
    }

    void uncheckingNotNullClearsTheKeyBoxes()
    {
        auto creator = TDBObjectFactory::CreateTableCreator<TTableCreator>("Mysql");
        TCreateTableDlg dialog;
        dialog.SetCreator(creator.get());
        TTableInfo design = ValidDesign();
        design.FieldNotNull.SetValue("id", "-1");
        design.AutoIncrements.SetValue("id", "-1");
        dialog.FillFromTableInfo(design);
        dialog.ShowModal({});
        auto* grid = Control<QTableWidget>(dialog, "grdColumns");
        // "-1" for not-null and auto-increment shows both boxes checked. Unchecking not-null must
        // clear the primary-key and auto-increment boxes too.
        QVERIFY(CellChecked(grid, 0, cgPrimaryKey) && CellChecked(grid, 0, cgAutoIncrement));
        SetCellChecked(grid, 0, cgNotNull, false);
        QVERIFY(!CellChecked(grid, 0, cgPrimaryKey));
        QVERIFY(!CellChecked(grid, 0, cgAutoIncrement));
    }

    void viewSqlShowsTheStatementsOfAnIncompleteDesign()
    {
        auto creator = TDBObjectFactory::CreateTableCreator<TTableCreator>("Mysql");
        TCreateTableDlg dialog;
        dialog.SetCreator(creator.get());
        TTableInfo design = ValidDesign();
        // The table name is cleared, yet View SQL must still produce a create statement that
        // includes the note column.
        design.TableName.clear();
        dialog.FillFromTableInfo(design);
        dialog.ShowModal({});
        auto* button = Control<QToolButton>(dialog, "btnChangeView");
        QCOMPARE(button->text(), QString("View Form"));
        QMenu* menu = button->menu();
        // The choice of the menu's first action is armed before showMenu opens the menu.
        ChooseWhenShown(menu, menu->actions()[0]);
        button->showMenu();
        QCOMPARE(button->text(), QString("View SQL"));
        QVERIFY(Control<QWidget>(dialog, "pnlSql")->isVisible());
        QVERIFY(!Control<QWidget>(dialog, "pnlDesign")->isVisible());
        const QString sql = Control<QsciScintilla>(dialog, "synSql")->text();
        QVERIFY2(sql.contains("create table", Qt::CaseInsensitive) && sql.contains("`note`"), qPrintable(sql));
        Click(button);
        QCOMPARE(button->text(), QString("View Form"));
        QVERIFY(Control<QWidget>(dialog, "pnlDesign")->isVisible());
    }

    void readOnlyShowsTheStructureAndOkOnlyCloses()
    {
        auto creator = TDBObjectFactory::CreateTableCreator<TTableCreator>("Mysql");
        TCreateTableDlg dialog;
        dialog.SetCreator(creator.get());
        dialog.SetReadOnly(true);
        dialog.FillFromTableInfo(ValidDesign());
        std::optional<bool> result;
        // In read-only mode the edit buttons are hidden, the index grid still shows the design's
        // one index, and OK only closes: the callback gets false and no SQL message window
        // appears.
        dialog.ShowModal([&](bool created) { result = created; });
        for (const char* name : {"btnInsertColumn", "btnDeleteColumn", "btnInsertIndex", "btnDeleteIndex"})
            QVERIFY2(!Control<QPushButton>(dialog, name)->isVisible(), name);
        QCOMPARE(Control<QTableWidget>(dialog, "grdIndexes")->rowCount(), 1);
        Click(Control<QPushButton>(dialog, "OKBtn"));
        QCOMPARE(result, std::optional<bool>(false));
        QVERIFY(!dialog.SqlMessageForm().isVisible());
    }

    void createsTheProposedTableWithAnEditedType()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        LogOn();
        // A PostgreSQL table with a quoted, spaced column name and a primary key, used as the
        // source for the proposal.
        m_sides->Pg().GetConnection().ExecSQL("create table " + Db() +
                                              ".orders (id integer primary key, \"Order Date\" date, amount numeric(10,2))");
        TTableSourceOptions source;
        source.SetSchema(Db());
        source.SetItemName("orders");
        TDestTableCreator creator(m_sides->Pg(), m_sides->My(), nullptr);
        creator.SetSourceOptions(&source);
        creator.SetDestSchema(Db());
        std::optional<bool> result;
        creator.Execute([&](bool created) { result = created; });
        TCreateTableDlg& dialog = WaitForDialog(creator.Command());
        QCOMPARE(Control<QComboBox>(dialog, "cbbSchema")->currentText(), QString::fromStdString(Db()));
        QCOMPARE(Control<QLineEdit>(dialog, "edtTableName")->text(), QString("orders"));
        auto* grid = Control<QTableWidget>(dialog, "grdColumns");
        QCOMPARE(grid->rowCount(), 3);
        // The proposal renames "Order Date" to order_date and keeps id as a primary key. The
        // amount type and the table name are then edited before OK.
        QCOMPARE(CellText(grid, 1, cgName), QString("order_date"));
        QVERIFY(CellChecked(grid, 0, cgPrimaryKey));
        TypeInCell(grid, 2, cgDataType, "decimal(12,3)");
        TypeText(Control<QLineEdit>(dialog, "edtTableName"), "orders_copy");

        Click(Control<QPushButton>(dialog, "OKBtn"));
        TSqlMessageForm& message = dialog.SqlMessageForm();
        WaitUntil([&] { return message.isVisible(); }, "the SQL message window");
        QCOMPARE(message.Message(), QString("Table created."));
        QVERIFY2(message.Sql().contains("orders_copy"), qPrintable(message.Sql()));
        Click(Control<QPushButton>(message, "btnClose"));
        WaitUntil([&] { return result.has_value(); }, "the dialog's result");
        QCOMPARE(*result, true);
        QCOMPARE(creator.GetEnteredTableName(), std::string("orders_copy"));
        // The MariaDB table must carry the edited decimal(12,3) and the new name. MariaDB reports
        // int as int(11).
        QCOMPARE(MysqlColumns("orders_copy"), QStringList({"id int(11)", "order_date date", "amount decimal(12,3)"}));

        // Shown again and cancelled: the caller reads false.
        result.reset();
        // The same creator is run again; this time Cancel must hand false to the callback.
        creator.Execute([&](bool created) { result = created; });
        Click(Control<QPushButton>(WaitForDialog(creator.Command()), "CancelBtn"));
        WaitUntil([&] { return result.has_value(); }, "the dialog's result");
        QCOMPARE(*result, false);
    }

    void aServerErrorKeepsTheDialogOpen()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        LogOn();
        // A table named taken already exists on MariaDB, so creating it again fails on the server,
        // not in the dialog's own checks.
        m_sides->My().GetConnection().ExecSQL("create table " + Db() + ".taken (id int)");
        TNewTableCreator creator(m_sides->My(), nullptr);
        std::optional<bool> result;
        // Sets the current schema so the dialog's schema box opens on the test database. It is
        // reset at the end of the test so later tests do not inherit it.
        m_sides->My().GetDictionary()->SetCurrentSchema(Db());
        creator.Execute([&](bool created) { result = created; });
        TCreateTableDlg& dialog = WaitForDialog(*creator.Command());
        QCOMPARE(Control<QComboBox>(dialog, "cbbSchema")->currentText(), QString::fromStdString(Db()));
        auto* grid = Control<QTableWidget>(dialog, "grdColumns");
        QCOMPARE(grid->rowCount(), 0);
        TypeText(Control<QLineEdit>(dialog, "edtTableName"), "taken");
        Click(Control<QPushButton>(dialog, "btnInsertColumn"));
        TypeInCell(grid, 0, cgName, "id");
        ChooseInCell(grid, 0, cgDataType, "int");
        Click(Control<QPushButton>(dialog, "OKBtn"));
        const QString error = AnswerMessageBox(WaitForMessageBox("ErrorMessageDlg"));
        // The server's error is shown in an ErrorMessageDlg. The dialog stays open and no result
        // is reported until Cancel, which gives false while the entered name is still kept.
        QVERIFY2(error.contains("already exists"), qPrintable(error));
        QVERIFY(dialog.isVisible());
        QVERIFY(!result.has_value());
        Click(Control<QPushButton>(dialog, "CancelBtn"));
        QCOMPARE(result, std::optional<bool>(false));
        QCOMPARE(creator.GetEnteredTableName(), std::string("taken"));
        m_sides->My().GetDictionary()->SetCurrentSchema({});
    }

    void aQuerySourceProposesItsColumns()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        LogOn();
        TQuerySourceOptions source;
        // A query source: the dialog proposes the table name "data". The duplicate total becomes
        // total_2, and the unnamed now()::date column takes PostgreSQL's own name, now, with each
        // column keeping its query type.
        source.SetSql("select 1::bigint as total, 2::bigint as total, now()::date");
        TDestTableCreator creator(m_sides->Pg(), m_sides->My(), nullptr);
        creator.SetSourceOptions(&source);
        creator.SetDestSchema(Db());
        creator.Execute([](bool) {});
        TCreateTableDlg& dialog = WaitForDialog(creator.Command());
        QCOMPARE(Control<QLineEdit>(dialog, "edtTableName")->text(), QString("data"));
        auto* grid = Control<QTableWidget>(dialog, "grdColumns");
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(CellText(grid, 0, cgName), QString("total"));
        QCOMPARE(CellText(grid, 1, cgName), QString("total_2"));
        QCOMPARE(CellText(grid, 2, cgName), QString("now"));
        QCOMPARE(CellText(grid, 0, cgDataType), QString("bigint"));
        QCOMPARE(CellText(grid, 1, cgDataType), QString("bigint"));
        QCOMPARE(CellText(grid, 2, cgDataType), QString("date"));
        Click(Control<QPushButton>(dialog, "CancelBtn"));
    }
};

CORVANTIS_UI_TEST(TCreateTableDlgTest);

}  // namespace corvantis::test

#include "UCreateTableDlgTest.moc"
