// The field map of the destination page and the item map of the many-to-many wizard, driven as a
// user does against the test servers: a reordered, partly excluded map and the columns it fills,
// the refusals of the map, and a run of a created and an existing table with its results.
#include "app/UConvertSession.h"
#include "app/ui/USessionManager.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "mainui/UMainForm.h"
#include "mainui/UUniQueryModel.h"
#include "mainui/UViewDataForm.h"
#include "support/UTestServers.h"
#include "ui/UGridTestSupport.h"
#include "ui/UUiTests.h"
#include "ui/UWizardTestSupport.h"
#include "wizard/UConvertSessionViewConfiguration.h"
#include "wizard/UConvertWizard.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace corvantis::test {

namespace {

// The first value of a statement's first row on the server, as text.
QString ValueOn(const char* provider, const TServerSettings& server, const std::string& database, const std::string& sql)
{
    // Opens its own connection to the test server; the query runs and only column 0 of the first
    // row is read, as text.
    auto connection = ConnectTestServer(provider, server, database);
    TUniQuery query(connection.get());
    query.SetSQL(sql);
    query.Open();
    return QString::fromStdString(query.AsString(0));
}

}  // namespace

// The Chinook databases in m_db are made once for the class; StartTest and EndTest run around each
// test function, and the tests that loop over cases reset m_main after each case.
class TFieldMapTest : public TWizardTestClass {
    Q_OBJECT

    QString Target(const std::string& sql) const { return ValueOn("MySQL", *MysqlServer(), m_db->Name(), sql); }
    // Wraps the statement as "select (...)::text", so PostgreSQL returns its value as text and it
    // can be compared directly with the MySQL side's text.
    QString Source(const std::string& sql) const
    {
        return ValueOn("PostgreSQL", *PostgresServer(), {}, "select (" + sql + ")::text");
    }

    // A session file written by hand (the kind's keys, then the summary's), opened as a user opens
    // it: the wizard at its summary, or null.
    TConvertWizard* OpenSessionFile(const QString& convertType, const QString& keys)
    {
        // The file holds a single [Load] section, with CRLF line ends: ConvertType, then the
        // caller's keys, then LoadRowsType=All and ErrorsToAllow=0.
        return OpenSessionText("session.uld", convertType,
                               "[Load]\r\nConvertType=" + convertType + "\r\n" + keys +
                                   "LoadRowsType=All\r\nErrorsToAllow=0\r\n");
    }

    // A Tables To Tables wizard at its item-map page with the source tables ticked.
    TConvertWizard& ToItemMapPage(const QStringList& tables)
    {
        // Select None clears every tick before the named tables are ticked one by one; two Next
        // presses, with the destination schema chosen between them, reach the item-map page.
        TConvertWizard& wizard = Open("actTablesToTables");
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbSourceSchema"), m_db->QName());
        auto* list = Control<QTableWidget>(Page(wizard), "grdTableList");
        Click(Control<QPushButton>(Page(wizard), "btnSelectNone"));
        for (const QString& table : tables)
            ClickRowCheck(list, table);
        ClickPage(wizard, "btnNext");
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbDestSchema"), m_db->QName());
        ClickPage(wizard, "btnNext");
        return wizard;
    }

private slots:
    void initTestCase()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        m_db = std::make_unique<TChinookDatabases>();
        // Four columns, one of which ("untouched") is never mapped, so it must stay null after the
        // run.
        m_db->ExecTarget("create table track_pick (pick_name varchar(200), pick_id int primary key, pick_ms int,"
                         " untouched int)");
        // Named with a dot, in another letter case than the destination table it goes into.
        m_db->ExecSource("create table \"Track_Copy.2023\" as select * from track where track_id <= 5");
        // Found by the destination's own form of its name.
        m_db->ExecSource("create table \"Play List\" as select * from playlist");
        // Created on the target under the name the source's "Play List" is expected to map to.
        m_db->ExecTarget("create table play_list (playlist_id int, name varchar(120))");
    }

    void cleanupTestCase() { m_db.reset(); }
    void init() { StartTest(); }
    void cleanup() { EndTest(); }

    // All nine columns of track are listed as rows, and none of them matches a field of track_pick
    // by name.
    void aReorderedPartlyExcludedMapFillsExactlyItsColumns()
    {
        TConvertWizard& wizard = OpenTableToTable("track", "track_pick", "Append");
        auto* fields = Control<QTableWidget>(Page(wizard), "grdFields");
        QCOMPARE(fields->rowCount(), 9);
        // Column 4 is hidden while every row still holds "NULL".
        QVERIFY(fields->isColumnHidden(4));   // NULLIF: every field keeps "NULL"
        QCOMPARE(CellText(fields, 0, 4), QString("NULL"));
        // No name matches and the counts differ: nothing is mapped.
        for (int r = 0; r < fields->rowCount(); ++r)
            QCOMPARE(CellText(fields, r, 2), QString());

        // After Select None only the three named columns are included, each mapped to a field by
        // name and listed in an order different from the destination's.
        Click(Control<QPushButton>(Page(wizard), "btnSelectNone"));
        const struct {
            const char* column;
            const char* field;
        } map[] = {{"milliseconds", "pick_ms"}, {"name", "pick_name"}, {"track_id", "pick_id"}};
        for (const auto& m : map) {
            // The row is looked up by column name, so the test does not depend on the grid's
            // order.
            const int row = RowOf(fields, m.column);
            SetCellChecked(fields, row, 0, true);
            ChooseInCell(fields, row, 2, m.field);
        }
        ClickPage(wizard, "btnNext");
        QCOMPARE(StepName(wizard), QString("Summary"));
        ClickPage(wizard, "btnNext");
        WaitForRunEnd(wizard);

        // All 3503 tracks are appended; untouched is null on every row, pick_ms sums to the same
        // as milliseconds, and track 7's name lands in pick_name.
        QCOMPARE(m_db->TargetCount("track_pick"), 3503LL);
        QCOMPARE(Target("select count(*) from track_pick where untouched is null"), QString("3503"));
        const std::string schema = m_db->Name();
        QCOMPARE(Target("select sum(pick_ms) from track_pick"),
                 Source("select sum(milliseconds) from " + schema + ".track"));
        QCOMPARE(Target("select pick_name from track_pick where pick_id = 7"),
                 Source("select name from " + schema + ".track where track_id = 7"));
    }

    void theMapRefusesWhatCannotRun()
    {
        // The cases build on one another: each act starts from the state the previous one left,
        // and every refusal keeps the wizard on the Target page.
        TConvertWizard& wizard = OpenTableToTable("genre", "keyed", "Update");
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbUpdateKey"), "code");
        auto* fields = Control<QTableWidget>(Page(wizard), "grdFields");
        const struct {
            const char* what;
            std::function<void()> act;
            QString message;
            int selectedRow;
        } cases[] = {
            {"no field of genre's names", [] {}, "please config field #1", 0},
            {"nothing included", [&] { Click(Control<QPushButton>(Page(wizard), "btnSelectNone")); },
             "please select table fields.", -1},
            {"one field twice",
             [&] {
                 Click(Control<QPushButton>(Page(wizard), "btnSelectAll"));
                 ChooseInCell(fields, 0, 2, "id");
                 ChooseInCell(fields, 1, 2, "id");
             },
             "field #2 should not same as field #1 please change it.", 1},
            {"the key not mapped", [&] { ChooseInCell(fields, 1, 2, "note"); }, "Please check Update Key: code", -1},
        };
        for (const auto& c : cases) {
            c.act();
            ClickPage(wizard, "btnNext");
            QVERIFY2(AnswerMessageBox(WaitForMessageBox("MessageDlg")) == c.message, c.what);
            QVERIFY2(StepName(wizard) == "Target", c.what);
            if (c.selectedRow >= 0)
                QVERIFY2(fields->currentRow() == c.selectedRow, c.what);
        }
        // With row 1 on the key field "code" and row 0 on "id", the map passes to the summary.
        ChooseInCell(fields, 1, 2, "code");
        ClickPage(wizard, "btnNext");
        QCOMPARE(StepName(wizard), QString("Summary"));
    }

    void aChosenDateFieldGetsItsDetectedFormat()
    {
        // The table is made here just for this test function; "if not exists" leaves an existing
        // one in place.
        m_db->ExecSource("create table if not exists invoice_2021 as select * from invoice where "
                         "extract(year from invoice_date) = 2021");
        TConvertWizard& wizard = OpenTableToTable("invoice_2021", "invoice_archive", "Append");
        auto* fields = Control<QTableWidget>(Page(wizard), "grdFields");
        // The format column is shown because a date column is present.
        QVERIFY(!fields->isColumnHidden(3));
        const int date = RowOf(fields, "invoice_date");
        // The sample's ISO text in the destination's own format syntax.
        const QString detected = CellText(fields, date, 3);
        // Choosing a non-date field clears the format, and choosing invoice_date again restores
        // the same detected text.
        QCOMPARE(detected, QString("%Y-%m-%d %H:%i:%s"));
        ChooseInCell(fields, date, 2, "billing_city");
        QCOMPARE(CellText(fields, date, 3), QString());
        ChooseInCell(fields, date, 2, "invoice_date");
        QCOMPARE(CellText(fields, date, 3), detected);
    }

    void aCreatedAndAnExistingTableRunWithTheirResults()
    {
        // Artist has no table on the target yet, so it shows "To Be Created"; genre maps to the
        // existing table. The result and row-count columns stay hidden until a run.
        TConvertWizard& wizard = ToItemMapPage({"artist", "genre"});
        QCOMPARE(StepName(wizard), QString("Map"));
        auto* items = Control<QTableWidget>(Page(wizard), "grdTables");
        const int artist = RowOf(items, "artist");
        const int genre = RowOf(items, "genre");
        QCOMPARE(CellText(items, artist, 2), QString("To Be Created"));
        QCOMPARE(CellText(items, genre, 2), QString("genre"));
        QVERIFY(items->isColumnHidden(4) && items->isColumnHidden(5));

        // A to-be-created item has no fields to configure, so its fields cell is refused.
        ClickCell(items, artist, 3);
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")),
                 QString("You need choice a destination item before config fields."));

        // The existing table's fields: name stays out.
        ClickCell(items, genre, 3);
        QWidget* dialog = nullptr;
        WaitUntil([&] { return (dialog = QApplication::activeModalWidget()) && dialog->objectName() == "MapFieldsDlg"; },
                  "the Map Fields dialog");
        QCOMPARE(dialog->windowTitle(), QString("Map Fields"));
        auto* fields = Control<QTableWidget>(*dialog, "grdFields");
        // Genre's two fields map by name; unticking row 1 leaves name out of the copy, so all 25
        // target rows get a null name.
        QCOMPARE(fields->rowCount(), 2);
        QCOMPARE(CellText(fields, 1, 1), QString("name"));
        QCOMPARE(CellText(fields, 1, 2), QString("name"));
        SetCellChecked(fields, 1, 0, false);
        Click(Control<QPushButton>(*dialog, "btnOK"));
        WaitUntil([&] { return !dialog->isVisible(); }, "the dialog to close");
        // Opened again, the dialog shows the map it stored.
        ClickCell(items, genre, 3);
        WaitUntil([&] { return dialog->isVisible(); }, "the Map Fields dialog again");
        QVERIFY(CellChecked(fields, 0, 0) && !CellChecked(fields, 1, 0));
        QCOMPARE(CellText(fields, 0, 2), QString("genre_id"));
        // Cancel leaves the map stored by the earlier OK unchanged.
        Click(Control<QPushButton>(*dialog, "btnCancel"));
        WaitUntil([&] { return !dialog->isVisible(); }, "the dialog to close");

        ClickPage(wizard, "btnNext");
        QCOMPARE(StepName(wizard), QString("Summary"));
        ClickPage(wizard, "btnNext");
        WaitForRunEnd(wizard);
        // 275 artists go into the newly created table and 25 genres into the existing one.
        QCOMPARE(m_db->TargetCount("artist"), 275LL);
        QCOMPARE(m_db->TargetCount("genre"), 25LL);
        QCOMPARE(Target("select count(*) from genre where name is null"), QString("25"));

        // Back on the item map: each item's result and rows, and the created table by its name.
        ClickPage(wizard, "btnBack");
        ClickPage(wizard, "btnBack");
        QCOMPARE(StepName(wizard), QString("Map"));
        QVERIFY(!items->isColumnHidden(4) && !items->isColumnHidden(5));
        // The created table now appears under its own name instead of "To Be Created".
        QCOMPARE(CellText(items, artist, 2), QString("artist"));
        QCOMPARE(CellText(items, artist, 4), QString("Success"));
        QCOMPARE(CellText(items, artist, 5), QString("275"));
        QCOMPARE(CellText(items, genre, 4), QString("Success"));
        QCOMPARE(CellText(items, genre, 5), QString("25"));
    }

    void theFieldsButtonAnswersTheKeyboard()
    {
        // Album has no destination table and genre has one, so the two rows answer the same keys
        // differently.
        TConvertWizard& wizard = ToItemMapPage({"album", "genre"});
        auto* items = Control<QTableWidget>(Page(wizard), "grdTables");
        const int album = RowOf(items, "album");
        const int genre = RowOf(items, "genre");
        QCOMPARE(CellText(items, album, 2), QString("To Be Created"));
        // End goes along the row to its last cell, the fields button.
        items->setCurrentCell(genre, 0);
        // End moves to column 3, the last cell of the row, which holds the fields button.
        QTest::keyClick(items, Qt::Key_End);
        QCOMPARE(items->currentColumn(), 3);
        QWidget* dialog = nullptr;
        // Space, Return and Enter each open the dialog for genre; each time it is cancelled before
        // the next key.
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(items, key);
            WaitUntil([&] { return (dialog = QApplication::activeModalWidget()) && dialog->objectName() == "MapFieldsDlg"; },
                      "the Map Fields dialog");
            Click(Control<QPushButton>(*dialog, "btnCancel"));
            WaitUntil([&] { return !dialog->isVisible(); }, "the dialog to close");
        }
        // The key is chosen from the rows' relative order, so the test does not assume which row
        // comes first.
        QTest::keyClick(items, album < genre ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(items->currentRow(), album);
        // Album has no destination, so the fields key gets the refusal instead of the dialog.
        QTest::keyClick(items, Qt::Key_Space);
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")),
                 QString("You need choice a destination item before config fields."));
        // Elsewhere the keys keep their own work: Space ticks the include box.
        QTest::keyClick(items, Qt::Key_Home);
        QCOMPARE(items->currentColumn(), 0);
        // In column 0, Space toggles the include box off.
        QTest::keyClick(items, Qt::Key_Space);
        QVERIFY(!CellChecked(items, album, 0));
        // No message box appears within 300 ms, and the dialog from the last loop stays hidden.
        QVERIFY(!WaitForMessageBox("MessageDlg", 300) && !dialog->isVisible());
    }

    void aSavedMapOpensAsItWasSaved()
    {
        // The k-th selected column goes into the k-th field, also when the selection is not in
        // the source's order; only a map in that order is written back the same.
        const struct {
            // sameAsFile is true only for the case whose columns are listed in the source's order
            // (2 before 7).
            const char* keys;
            bool sameAsFile;
        } cases[] = {
            {"Columns=2|7\r\nSelectedColumnNames=name|milliseconds\r\n"
             "DestFields=pick_name;varchar(200);;NULL|pick_ms;int(11);;\r\n",
             true},
            {"Columns=7|2\r\nSelectedColumnNames=milliseconds|name\r\n"
             "DestFields=pick_ms;int(11);;|pick_name;varchar(200);;NULL\r\n",
             false},
        };
        for (const auto& c : cases) {
            // A Table To Table session from track into track_pick, with MapColumns=1 and the
            // case's column and field keys.
            TConvertWizard* wizard = OpenSessionFile(
                "TableToTable", "SourceType=Table\r\nDestType=Table\r\nSourceSchema=" + m_db->QName() +
                                    "\r\nDestSchema=" + m_db->QName() +
                                    "\r\nSourceTable=track\r\nDestTable=track_pick\r\nLoadType=0\r\nMapColumns=1\r\n" +
                                    c.keys);
            QVERIFY(wizard);
            // The session opens at its summary; Back leads to the Target page with the field map.
            ClickPage(*wizard, "btnBack");
            QCOMPARE(StepName(*wizard), QString("Target"));
            auto* fields = Control<QTableWidget>(Page(*wizard), "grdFields");
            for (int r = 0; r < fields->rowCount(); ++r) {
                const QString column = CellText(fields, r, 1);
                // Milliseconds must be ticked and on pick_ms, name ticked and on pick_name, and
                // every other row unticked with no field.
                const QString field = column == "milliseconds" ? "pick_ms" : column == "name" ? "pick_name" : "";
                QVERIFY2(CellChecked(fields, r, 0) == !field.isEmpty(), qPrintable(column));
                QVERIFY2(CellText(fields, r, 2) == field, qPrintable(column));
            }
            // Loading filled the pages without a change.
            wizard->Configuration().SaveAll();
            QCOMPARE(TSessionManager::SameAsFile(wizard->Session()), c.sameAsFile);
            // Resetting m_main ends this case's window before the next case opens its file.
            m_main.reset();
        }
    }

    void aLoadedItemMapRefusesAnExistingTableWithoutItsFields()
    {
        const struct {
            // An empty FieldsMaps, or one that gives genre's second field no destination.
            const char* fieldsMaps;
            QString message;
        } cases[] = {
            {"", "please config table #1 genre fields"},
            {"genre=-1;genre_id;genre_id;;0|-1;name;;;0", "please config table #1 genre field #2 name"},
        };
        for (const auto& c : cases) {
            // Both items are stored as "To Be Created", although genre exists on the target by
            // now.
            TConvertWizard* wizard = OpenSessionFile(
                "TableSetToTableSet",
                "SourceType=TableSet\r\nDestType=TableSet\r\nSourceSchema=" + m_db->QName() +
                    "\r\nSelectedItems=genre,media_type\r\nDestSchema=" + m_db->QName() +
                    "\r\nLoadType=Append\r\nTableMaps=-1;genre;To Be Created|-1;media_type;To Be Created\r\n"
                    "FieldsMaps=" + c.fieldsMaps + "\r\n");
            QVERIFY(wizard);
            ClickPage(*wizard, "btnBack");
            QCOMPARE(StepName(*wizard), QString("Map"));
            auto* items = Control<QTableWidget>(Page(*wizard), "grdTables");
            // "To Be Created" names a table that exists now.
            QCOMPARE(CellText(items, 0, 2), QString("genre"));
            QCOMPARE(CellText(items, 1, 2), QString("To Be Created"));
            ClickPage(*wizard, "btnNext");
            // The Map page refuses genre without a full field map and stays where it is.
            QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), c.message);
            QCOMPARE(StepName(*wizard), QString("Map"));
            // The fields dialog stores the table's map and the page goes on.
            ClickCell(items, 0, 3);
            QWidget* dialog = nullptr;
            WaitUntil([&] { return (dialog = QApplication::activeModalWidget()) && dialog->objectName() == "MapFieldsDlg"; },
                      "the Map Fields dialog");
            // In the second case OK is refused until row 1 is given its field "name".
            if (QString(c.fieldsMaps).contains("name;;")) {
                Click(Control<QPushButton>(*dialog, "btnOK"));
                QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("please config field #2"));
                ChooseInCell(Control<QTableWidget>(*dialog, "grdFields"), 1, 2, "name");
            }
            Click(Control<QPushButton>(*dialog, "btnOK"));
            WaitUntil([&] { return !dialog->isVisible(); }, "the dialog to close");
            ClickPage(*wizard, "btnNext");
            QCOMPARE(StepName(*wizard), QString("Summary"));
            m_main.reset();
        }
    }

    void theItemMapFindsItsDestinationsAndRefusesWhatCannotRun()
    {
        TConvertWizard& wizard = ToItemMapPage({"Track_Copy.2023", "album", "Play List"});
        auto* items = Control<QTableWidget>(Page(wizard), "grdTables");
        // The part before the last dot, in any letter case; a name the destination writes otherwise.
        QCOMPARE(CellText(items, RowOf(items, "Track_Copy.2023"), 2), QString("track_copy"));
        QCOMPARE(CellText(items, RowOf(items, "Play List"), 2), QString("play_list"));
        QCOMPARE(CellText(items, RowOf(items, "album"), 2), QString("To Be Created"));

        // "..." shows the source table's rows, from its own schema.
        QWidget* cell = items->indexWidget(items->model()->index(RowOf(items, "Track_Copy.2023"), 1));
        QVERIFY(cell);
        Click(Control<QToolButton>(*cell, "btnViewItem"));
        TViewDataForm* viewer = nullptr;
        WaitUntil([&] { return (viewer = wizard.Host().findChild<TViewDataForm*>()) && viewer->Model().rowCount() == 5; },
                  "the rows of Track_Copy.2023");
        Click(Control<QPushButton>(*viewer, "btnClose"));
        // Waits until the viewer is gone from the host's children.
        WaitUntil([&] { return !wizard.Host().findChild<TViewDataForm*>(); }, "the viewer to go");

        // Another destination gets the default map of its own fields: album's names are none of genre's.
        const int album = RowOf(items, "album");
        // Album mapped onto genre gets genre's default map, which matches none of album's columns;
        // with album on row 1 the message names table #2 and field #1 album_id.
        ChooseInCell(items, album, 2, "genre");
        QCOMPARE(CellText(items, album, 2), QString("genre"));
        ClickPage(wizard, "btnNext");
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")),
                 QString("please config table #%1 album field #1 album_id").arg(album + 1));

        // With no item ticked, the page refuses and stays on Map.
        Click(Control<QPushButton>(Page(wizard), "btnSelectNone"));
        ClickPage(wizard, "btnNext");
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("please select items"));
        QCOMPARE(StepName(wizard), QString("Map"));
    }
};

CORVANTIS_UI_TEST(TFieldMapTest);

}  // namespace corvantis::test

#include "UFieldMapTest.moc"
