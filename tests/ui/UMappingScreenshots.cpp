// Screenshot scenes of mapping and running: the create-table dialog (proposed, its SQL, the outcome,
// read-only), and the pages that map fields and items and run a conversion.
#include "mainui/UDestTableCreator.h"
#include "db/UUniConnection.h"
#include "dialect/UDBDictionary.h"
#include "dialect/UTableCreator.h"
#include "logon/UDBObjectFactory.h"
#include "mainui/UCreateTableDlg.h"
#include "mainui/USqlMessageForm.h"
#include "options/UTableSourceOptions.h"
#include "support/URunSides.h"
#include "support/UTempDir.h"
#include "support/UTestDatabases.h"
#include "ui/UGridTestSupport.h"
#include "ui/UScreenshots.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <optional>

namespace corvantis::test {

namespace {

// Both test servers logged on in-process, with a throwaway schema and database of one name.
class TMappingFixture {
public:
    // Screenshot scene that logs both test servers on, makes an invoice table and index in a
    // PostgreSQL test schema and drives TDestTableCreator to propose a MySQL table. It saves the
    // dialog's column and index tabs, a cell being edited, the SQL view, the empty-name message
    // and the outcome window. It then opens the newly created table read-only in a separate
    // TCreateTableCommand. TMappingFixture owns the databases, a temporary folder and the
    // logged-on sides for the length of the scene.
    explicit TMappingFixture(const TUiServers& servers) : m_sides(m_dir)
    {
        m_sides.Logon(servers.postgres, servers.mysql);
    }
    const std::string& Db() const { return m_databases.Name(); }
    TRunSides& Sides() { return m_sides; }

private:
    TTestDatabases m_databases;
    TTempDir m_dir;
    // Declared after m_dir because the constructor passes m_dir to it, and members are built in
    // declaration order.
    TRunSides m_sides;
};

void CreateTableScenes(TScreenshots& shots)
{
    TMappingFixture fixture(shots.Servers());
    // The quoted mixed-case column, the default, the numeric precision and the text column give
    // the proposed MySQL columns several conversions to show.
    fixture.Sides().Pg().GetConnection().ExecSQL(
        "create table " + fixture.Db() +
        ".invoice (invoice_id serial primary key, customer_id integer not null, \"Invoice Date\" timestamp, "
        "billing_city varchar(40) default 'Berlin', total numeric(10,2) not null, note text)");
    fixture.Sides().Pg().GetConnection().ExecSQL("create index ix_customer on " + fixture.Db() + ".invoice (customer_id)");
    TTableSourceOptions source;
    source.SetSchema(fixture.Db());
    source.SetItemName("invoice");
    TDestTableCreator creator(fixture.Sides().Pg(), fixture.Sides().My(), nullptr);
    creator.SetSourceOptions(&source);
    creator.SetDestSchema(fixture.Db());
    std::optional<bool> result;
    // The callback stores whether the table was created; result stays empty until it fires, which
    // the last wait relies on.
    creator.Execute([&](bool created) { result = created; });
    TCreateTableDlg& dialog = creator.Command().Dialog();
    WaitUntil([&] { return dialog.isVisible(); }, "the create-table dialog");
    shots.Save(dialog, "TCreateTableDlg-proposed");
    ChooseTab(Control<QTabWidget>(dialog, "pcTable"), 1);
    shots.Save(dialog, "TCreateTableDlg-indexes");
    ChooseTab(Control<QTabWidget>(dialog, "pcTable"), 0);
    auto* grid = Control<QTableWidget>(dialog, "grdColumns");
    // Row 4 is the fifth column in declaration order, total, whose type is replaced below.
    ClickCell(grid, 4, cgDataType);
    shots.Save(dialog, "TCreateTableDlg-editing-type");
    TypeInCell(grid, 4, cgDataType, "decimal(12,2)");
    // Switches to the SQL view for one shot and back to the grid.
    Click(Control<QToolButton>(dialog, "btnChangeView"));
    shots.Save(dialog, "TCreateTableDlg-sql");
    Click(Control<QToolButton>(dialog, "btnChangeView"));

    // An empty name makes OK show a message box; SaveMessageBox saves and answers it before the
    // real name is typed.
    TypeText(Control<QLineEdit>(dialog, "edtTableName"), "");
    Click(Control<QPushButton>(dialog, "OKBtn"));
    shots.SaveMessageBox("MessageDlg", "MessageBox-create-table-no-name");
    TypeText(Control<QLineEdit>(dialog, "edtTableName"), "invoice");
    Click(Control<QPushButton>(dialog, "OKBtn"));
    TSqlMessageForm& message = dialog.SqlMessageForm();
    WaitUntil([&] { return message.isVisible(); }, "the SQL message window");
    shots.Save(message, "TSqlMessageForm-created");
    Click(Control<QPushButton>(message, "btnClose"));
    WaitUntil([&] { return result.has_value(); }, "the dialog's result");

    // The structure of the table just created, read-only.
    auto created = fixture.Sides().My().GetDictionary()->GetTableInfo(fixture.Db(), "invoice");
    // A second command with no parent, the MySQL creator and dictionary, read-only, shows the
    // table as the server now reports it.
    TCreateTableCommand viewer(nullptr);
    auto viewCreator = TDBObjectFactory::CreateTableCreator<TTableCreator>("Mysql");
    viewer.SetDictionary(fixture.Sides().My().GetDictionary());
    viewer.SetTableCreator(viewCreator.get());
    viewer.Dialog().SetReadOnly(true);
    viewer.ShowForTableInfo(*created, [](bool) {});
    WaitUntil([&] { return viewer.Dialog().isVisible(); }, "the table structure");
    shots.Save(viewer.Dialog(), "TCreateTableDlg-read-only");
    Click(Control<QPushButton>(viewer.Dialog(), "OKBtn"));
}

// The name orders this scene after the "10-" and "20-" scenes in the sorted scene list.
const TScreenshotSceneRegistration createTable("40-mapping-create-table", CreateTableScenes);

}  // namespace

}  // namespace corvantis::test
