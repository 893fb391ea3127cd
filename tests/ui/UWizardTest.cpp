// The four conversion wizards against the test servers, with the Chinook sample in PostgreSQL:
// each kind is driven as a user does, saved through the save dialog, compared key by key with a
// session file written by hand, and run headless to its rows in MariaDB; a saved session opens at
// its summary with every page filled; the source and destination pages' rules and messages.
#include "app/UConvertSession.h"
#include "app/UMruList.h"
#include "app/ui/USessionManager.h"
#include "mainui/UMainForm.h"
#include "ui/UGridTestSupport.h"
#include "ui/UUiTests.h"
#include "ui/UWizardTestSupport.h"
#include "wizard/UConvertSessionViewConfiguration.h"
#include "wizard/UConvertWizard.h"
#include "wizard/UOutputDlg.h"
#include "wizard/USummaryDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

#include <map>
#include <memory>

namespace corvantis::test {

namespace {

using TKeys = std::map<QString, QString>;

// Splits each "key=value" line at its first '=', so "Sql=select a = b" gives key "Sql" and value
// "select a = b". A later line with the same key overwrites the earlier one. A line without '='
// gives indexOf -1; left(-1) and mid(0) both return the whole line, so the line becomes both key
// and value.
TKeys KeyMap(const QStringList& lines)
{
    TKeys keys;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf('=');
        keys[line.left(eq)] = line.mid(eq + 1);
    }
    return keys;
}

// The hand-written [Load] section of a kind, with the test's own schema put in for "%1" and the
// proposed log file for "%2".
TKeys Expected(const QStringList& lines, const QString& schema, const QString& logFile)
{
    // Every "%1" is replaced by the schema and every "%2" by the log file, in that order. For
    // example "DestSchema=%1" becomes "DestSchema=" followed by the test's schema.
    QStringList filled;
    for (const QString& line : lines)
        filled << QString(line).replace("%1", schema).replace("%2", logFile);
    return KeyMap(filled);
}

// Every key that differs is named, so that one run shows them all.
void CompareKeys(const TKeys& actual, const TKeys& expected)
{
    // Collects missing, differing and unexpected keys before a single QVERIFY2, so one failure
    // lists every difference. A failing QVERIFY2 returns only from this helper; the caller goes
    // on.
    QStringList differences;
    for (const auto& [key, value] : expected) {
        if (!actual.count(key))
            differences << "missing key " + key;
        else if (actual.at(key) != value)
            differences << key + ": " + actual.at(key) + " instead of " + value;
    }
    for (const auto& [key, value] : actual) {
        if (!expected.count(key))
            differences << "unexpected key " + key + "=" + value;
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join("\n")));
}

}  // namespace

class TWizardTest : public TWizardTestClass {
    Q_OBJECT

    // The destination page of a one-table kind, filled: schema, table, load type and key.
    void FillDestPage(TConvertWizard& wizard, const QString& table, const QString& loadType, const QString& key)
    {
        // The wizard must be on the Target page when this is called, and must be on Summary after
        // Next.
        QCOMPARE(StepName(wizard), QString("Target"));
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbDestSchema"), m_db->QName());
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbDestTable"), table);
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbLoadType"), loadType);
        // An empty key leaves the update key untouched, as Append needs.
        if (!key.isEmpty())
            ChooseItem(Control<QComboBox>(Page(wizard), "cbbUpdateKey"), key);
        ClickPage(wizard, "btnNext");
        QCOMPARE(StepName(wizard), QString("Summary"));
    }

    // From the summary: Next to the convert page, then Save Session through the dialog.
    void SaveFromSummary(TConvertWizard& wizard, const QString& name, QString& saved, const char* button = "btnOK")
    {
        // QCOMPARE can only return from a void function, so the saved path comes back through the
        // reference parameter rather than a return value.
        ClickPage(wizard, "btnNext");
        QCOMPARE(StepName(wizard), QString("Convert"));
        saved = SaveSessionThroughDialog(wizard, name, button);
    }

    // The summary page proposes a log file named by the day in the application-data folder.
    QString TodaysLogFile() const
    {
        // Under the config folder's Corvantis folder, named by the current date as yyyyMMdd plus
        // ".log".
        return m_home->ConfigFolder() + "/Corvantis/" + QDate::currentDate().toString("yyyyMMdd") + ".log";
    }

    // The saved file and its ".bak" copy must both exist, and the keys must match. The session
    // must run headless with exit code 0 and leave rows rows in the destination table.
    // *UiServers() relies on initTestCase having required the servers.
    void VerifySavedAndRun(const QString& saved, const TKeys& expected, const std::string& table, long long rows)
    {
        QVERIFY2(QFile::exists(saved), qPrintable(saved));
        QVERIFY(QFile::exists(saved + ".bak"));
        CompareKeys(KeyMap(SessionKeys(saved)), expected);
        QCOMPARE(RunSessionHeadless(saved, *UiServers()), 0);
        QCOMPARE(m_db->TargetCount(table), rows);
    }

private slots:
    // Skips or fails the whole class when no servers are configured, before m_db is made. The view
    // track_view serves the Show Views checks; the two yearly invoice tables serve the
    // similar-tables test.
    void initTestCase()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        m_db = std::make_unique<TChinookDatabases>();
        m_db->ExecSource("create view track_view as select track_id, name from track");
        for (const char* year : {"2021", "2022"}) {
            m_db->ExecSource(std::string("create table invoice_") + year +
                             " as select * from invoice where extract(year from invoice_date) = " + year);
        }
    }

    void cleanupTestCase() { m_db.reset(); }
    // Each test function is wrapped in StartTest and EndTest.
    void init() { StartTest(); }
    void cleanup() { EndTest(); }

    // Table to table: four steps starting at row 0. Upsert without a key must be refused. After
    // saving, the name must be on the MRU list, and the headless run must upsert all 3503 tracks
    // into track_copy.
    void aTableToTableSessionIsSavedAndRunsHeadless()
    {
        TConvertWizard& wizard = Open("actTableToTable");
        QCOMPARE(StepName(wizard), QString("Source"));
        auto* steps = Control<QListWidget>(Page(wizard), "wimg1");
        QCOMPARE(steps->count(), 4);
        QCOMPARE(steps->currentRow(), 0);
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbSourceSchema"), m_db->QName());
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbSourceTable"), "track");
        auto* grid = Control<QTableWidget>(Page(wizard), "grdData");
        QCOMPARE(grid->item(0, 1)->text(), QString("track_id"));
        QCOMPARE(grid->rowCount(), 11);
        ClickPage(wizard, "btnNext");

        // Upsert shows the update key and refuses Next without one.
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbDestSchema"), m_db->QName());
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbDestTable"), "track_copy");
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbLoadType"), "Upsert");
        QVERIFY(!Control<QComboBox>(Page(wizard), "cbbUpdateKey")->isHidden());
        ClickPage(wizard, "btnNext");
        // The refused Next leaves the wizard on Target. FillDestPage then chooses all four values
        // again, this time with the key.
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("select update key"));
        QCOMPARE(StepName(wizard), QString("Target"));
        FillDestPage(wizard, "track_copy", "Upsert", "track_id");
        QCOMPARE(Control<QPlainTextEdit>(Page(wizard), "memSummary")->toPlainText(),
                 "From : DB: corvantis, Table: " + m_db->QName() + ".track\nTo : DB: corvantis, Table: " +
                     m_db->QName() + ".track_copy");

        QString saved;
        SaveFromSummary(wizard, "track copy", saved);
        // The bare name "track copy" is saved as track_copy.uld in the documents folder.
        QCOMPARE(saved, m_home->Path() + "/documents/Corvantis/track_copy.uld");
        TSettingsStore store;
        // The newly saved path must head the table-session MRU list kept in the settings store.
        QCOMPARE(TMruList(store, "Software\\Quorvane\\Corvantis\\TableSessions").Items().front(), saved.toStdString());
        // LoadType=3 is Upsert's position in Append, Replace, Update, Upsert, counting from 0; the
        // query session's Append is stored as 0.
        VerifySavedAndRun(saved,
                          Expected({"ConvertType=TableToTable", "SourceType=Table", "DestType=Table", "SourceStoreType=",
                                    // The field map the names give, every column into its namesake.
                                    "Columns=1|2|3|4|5|6|7|8|9",
                                    "SelectedColumnNames=track_id|name|album_id|media_type_id|genre_id|composer|"
                                    "milliseconds|bytes|unit_price",
                                    "MapColumns=1", "SourceSchema=%1", "ShowViews=0", "SourceTable=track",
                                    "DestSchema=%1", "DestTable=track_copy", "LoadType=3", "UpdateKey=track_id",
                                    "SaveToSqlFile=", "SqlToSqlEncoding=",
                                    "DestFields=track_id;int(11);;NULL|name;varchar(200);;NULL|album_id;int(11);;NULL|"
                                    "media_type_id;int(11);;NULL|genre_id;int(11);;NULL|composer;varchar(220);;NULL|"
                                    "milliseconds;int(11);;NULL|bytes;int(11);;NULL|unit_price;decimal(10,2);;NULL",
                                    "LoadRowsType=All", "LoadRows=0", "SkipRows=0",
                                    "ErrorsToAllow=0", "LogFile=%2"},
                                   m_db->QName(), TodaysLogFile()),
                          "track_copy", 3503);
    }

    // Query to table. Next with an empty editor must bring "Please input query.". The typed SQL
    // selects genres with id up to 10, and the grid must show "name" in row 0, column 2, with 11
    // rows.
    void aQueryToTableSessionIsSavedAndRunsHeadless()
    {
        TConvertWizard& wizard = Open("actQueryToTable");
        QCOMPARE(StepName(wizard), QString("Source"));
        ClickPage(wizard, "btnNext");
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("Please input query."));
        const QString sql = "select genre_id, name from " + m_db->QName() + ".genre where genre_id <= 10";
        auto* editor = Control<QsciScintilla>(Page(wizard), "edtSql");
        editor->setFocus();
        QTest::keyClicks(editor, sql);
        Click(Control<QPushButton>(Page(wizard), "btnGetFields"));
        auto* grid = Control<QTableWidget>(Page(wizard), "grdData");
        QCOMPARE(grid->item(0, 2)->text(), QString("name"));
        QCOMPARE(grid->rowCount(), 11);
        ClickPage(wizard, "btnNext");
        FillDestPage(wizard, "genre", "Append", {});

        QString saved;
        // A name carrying its own folder keeps its space and gets the query extension: "genre
        // query" becomes "genre query.ulq" in the home folder, unlike the bare name in the table
        // test.
        SaveFromSummary(wizard, m_home->Path() + "/genre query", saved);
        QCOMPARE(saved, m_home->Path() + "/genre query.ulq");
        VerifySavedAndRun(saved,
                          Expected({"ConvertType=QueryToTable", "SourceType=Query", "DestType=Table", "SourceStoreType=",
                                    "Columns=1|2", "SelectedColumnNames=genre_id|name", "MapColumns=1", "Sql=" + sql,
                                    "DestSchema=%1", "DestTable=genre", "LoadType=0", "SaveToSqlFile=",
                                    "SqlToSqlEncoding=", "DestFields=genre_id;int(11);;NULL|name;varchar(120);;NULL",
                                    "LoadRowsType=All", "LoadRows=0",
                                    "SkipRows=0", "ErrorsToAllow=0", "LogFile=%2"},
                                   m_db->QName(), TodaysLogFile()),
                          "genre", 10);
        // Removes the ten rows the Append put into the destination genre table, so later tests
        // start without them.
        m_db->ExecTarget("delete from genre");
    }

    // Similar tables into one. After Select None, Next must bring "Please select items.". With
    // only the two yearly invoice tables checked, the run must load the sum of their source row
    // counts into invoice_archive.
    void similarTablesGoIntoOneTable()
    {
        TConvertWizard& wizard = Open("actSimilarTablesTo1Table");
        QCOMPARE(StepName(wizard), QString("Open Source"));
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbSourceSchema"), m_db->QName());
        auto* tables = Control<QTableWidget>(Page(wizard), "grdTableList");
        // Another schema lists its tables, every row checked.
        QCOMPARE(tables->rowCount(), 13);
        for (int r = 0; r < tables->rowCount(); ++r)
            QCOMPARE(tables->item(r, 0)->checkState(), Qt::Checked);
        Click(Control<QPushButton>(Page(wizard), "btnSelectNone"));
        ClickPage(wizard, "btnNext");
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("Please select items."));
        ClickRowCheck(tables, "invoice_2021");
        ClickRowCheck(tables, "invoice_2022");
        ClickPage(wizard, "btnNext");
        // The first item proposes its own name, which the destination does not have.
        QCOMPARE(Control<QComboBox>(Page(wizard), "cbbDestTable")->currentText(), QString());
        FillDestPage(wizard, "invoice_archive", "Append", {});

        // "Save && Make Batch File" saves, then opens the batch-file dialog on the saved file.
        QString saved;
        // btnSaveAndMakeBatch saves first and then opens the batch-file dialog modally.
        // QTRY_VERIFY polls until it is the active modal widget and carries the saved path, and
        // Cancel closes it.
        SaveFromSummary(wizard, "archive", saved, "btnSaveAndMakeBatch");
        QWidget* batch = nullptr;
        QTRY_VERIFY((batch = QApplication::activeModalWidget()) && batch->objectName() == "LogonBatchFileCreateDlg");
        QCOMPARE(Control<QLineEdit>(*batch, "edSessionFile")->text(), saved);
        Click(Control<QPushButton>(*batch, "btnCancel"));
        VerifySavedAndRun(saved,
                          Expected({"ConvertType=TableSetToTable", "SourceType=TableSet", "DestType=Table",
                                    "SourceStoreType=", "SourceSchema=%1", "ShowViews=0",
                                    "SelectedItems=invoice_2021,invoice_2022", "Columns=1|2|3|4|5|6|7|8|9",
                                    "SelectedColumnNames=invoice_id|customer_id|invoice_date|billing_address|"
                                    "billing_city|billing_state|billing_country|billing_postal_code|total",
                                    // The run before the save leaves the first item current, as the user
                                    // configured it.
                                    "MapColumns=1", "SourceTable=invoice_2021", "DestSchema=%1",
                                    "DestTable=invoice_archive", "LoadType=0", "SaveToSqlFile=", "SqlToSqlEncoding=",
                                    // The date field keeps the format detected from the sample.
                                    "DestFields=invoice_id;int(11);;NULL|customer_id;int(11);;NULL|invoice_date;"
                                    "datetime;%Y-%m-%d %H:%i:%s;NULL|billing_address;varchar(70);;NULL|billing_city;"
                                    "varchar(40);;NULL|billing_state;varchar(40);;NULL|billing_country;varchar(40);;"
                                    "NULL|billing_postal_code;varchar(10);;NULL|total;decimal(10,2);;NULL",
                                    "LoadRowsType=All", "LoadRows=0", "SkipRows=0",
                                    "ErrorsToAllow=0", "LogFile=%2"},
                                   m_db->QName(), TodaysLogFile()),
                          "invoice_archive", m_db->SourceCount("invoice_2021") + m_db->SourceCount("invoice_2022"));
    }

    // Tables into tables of their own: five steps, including Map. The destination grid must
    // already list the existing "keyed" table. The map must hold one row for each of the three
    // checked tables.
    void tablesGoIntoTablesOfTheirOwn()
    {
        TConvertWizard& wizard = Open("actTablesToTables");
        QCOMPARE(Control<QListWidget>(Page(wizard), "wimg1")->count(), 5);
        QCOMPARE(Control<QPushButton>(wizard.ConvertPage(), "btnView")->text(), QString("View Last"));
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbSourceSchema"), m_db->QName());
        auto* tables = Control<QTableWidget>(Page(wizard), "grdTableList");
        Click(Control<QPushButton>(Page(wizard), "btnSelectNone"));
        for (const char* name : {"artist", "album", "genre"})
            ClickRowCheck(tables, name);
        ClickPage(wizard, "btnNext");
        QCOMPARE(StepName(wizard), QString("Target"));
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbDestSchema"), m_db->QName());
        QVERIFY(!Control<QTableWidget>(Page(wizard), "grdTableList")->findItems("keyed", Qt::MatchExactly).isEmpty());
        ClickPage(wizard, "btnNext");
        QCOMPARE(StepName(wizard), QString("Map"));
        auto* map = Control<QTableWidget>(Page(wizard), "grdTables");
        QCOMPARE(map->rowCount(), 3);
        ClickPage(wizard, "btnNext");
        QCOMPARE(StepName(wizard), QString("Summary"));

        QString saved;
        SaveFromSummary(wizard, "three tables", saved);
        // SelectedItems comes out as album,artist,genre although the checks were clicked artist,
        // album, genre. LoadType is stored here as the word "Replace", not as a number like in the
        // one-table kinds.
        VerifySavedAndRun(saved,
                          Expected({"ConvertType=TableSetToTableSet", "SourceType=TableSet", "DestType=TableSet",
                                    "SourceStoreType=", "SourceSchema=%1", "ShowViews=0",
                                    "SelectedItems=album,artist,genre", "Columns=", "SelectedColumnNames=",
                                    "MapColumns=0", "SourceTable=album", "DestSchema=%1", "LoadType=Replace",
                                    // The run created album and artist: the page names them now, with the
                                    // field maps the run made for them after the default map of genre.
                                    "TableMaps=-1;album;album|-1;artist;artist|-1;genre;genre",
                                    "FieldsMaps=genre=-1;genre_id;genre_id;;0|-1;name;name;;0,album=-1;album_id;"
                                    "album_id;;0|-1;title;title;;0|-1;artist_id;artist_id;;0,artist=-1;artist_id;"
                                    "artist_id;;0|-1;name;name;;0",
                                    "LoadRowsType=All", "LoadRows=0", "SkipRows=0", "ErrorsToAllow=0", "LogFile=%2"},
                                   m_db->QName(), TodaysLogFile()),
                          "genre", 25);
        // The Replace run must leave the full tables: 275 artists and 347 albums, besides the 25
        // genres checked above.
        QCOMPARE(m_db->TargetCount("artist"), 275LL);
        QCOMPARE(m_db->TargetCount("album"), 347LL);
    }

    // The hand-written session must open at Summary with its destination shown, and saving every
    // page must leave it equal to its file. LoadType=2 must appear as Update, the third of Append,
    // Replace, Update, Upsert, with its key visible. Back must show the source page filled from
    // the file.
    void aSavedSessionOpensAtItsSummaryWithEveryPageFilled()
    {
        // A session written by hand, as a user's earlier save would be.
        TConvertWizard* wizard = OpenTableSession("keyed.uld", "ShowViews=0\r\nSourceTable=genre\r\nDestTable=keyed\r\n"
                                                                "LoadType=2\r\nUpdateKey=code\r\nLoadRowsType=All\r\n"
                                                                "ErrorsToAllow=0\r\n");
        QVERIFY(wizard);
        QCOMPARE(StepName(*wizard), QString("Summary"));
        QVERIFY(Control<QPlainTextEdit>(Page(*wizard), "memSummary")->toPlainText().contains(".keyed"));
        // Nothing fired while the pages were filled: the session still equals its file.
        wizard->Configuration().SaveAll();
        QVERIFY(TSessionManager::SameAsFile(wizard->Session()));

        ClickPage(*wizard, "btnBack");
        QCOMPARE(StepName(*wizard), QString("Target"));
        QCOMPARE(Control<QComboBox>(Page(*wizard), "cbbDestSchema")->currentText(), m_db->QName());
        QCOMPARE(Control<QComboBox>(Page(*wizard), "cbbDestTable")->currentText(), QString("keyed"));
        QCOMPARE(Control<QComboBox>(Page(*wizard), "cbbLoadType")->currentText(), QString("Update"));
        QCOMPARE(Control<QComboBox>(Page(*wizard), "cbbUpdateKey")->currentText(), QString("code"));
        QVERIFY(!Control<QComboBox>(Page(*wizard), "cbbUpdateKey")->isHidden());
        ClickPage(*wizard, "btnBack");
        QCOMPARE(StepName(*wizard), QString("Source"));
        QCOMPARE(Control<QComboBox>(Page(*wizard), "cbbSourceSchema")->currentText(), m_db->QName());
        QCOMPARE(Control<QComboBox>(Page(*wizard), "cbbSourceTable")->currentText(), QString("genre"));

        // Cancel on any page closes the whole wizard.
        QPointer<TConvertWizard> alive(wizard);
        ClickPage(*wizard, "btnCancel");
        QTRY_VERIFY(!alive);
        // No wizard may remain open after Cancel.
        QVERIFY(!OpenWizard());
    }

    // The session names a source table the schema lacks. Opening it must bring a message box that
    // names the table; no objectName is required of it.
    void aStoredSourceThatIsGoneIsReportedWhenTheSessionOpens()
    {
        OpenTableSession("gone.uld", "SourceTable=no_such_table\r\nDestTable=genre\r\nLoadType=0\r\n");
        const QString message = AnswerMessageBox(WaitForMessageBox());
        QVERIFY2(message.contains("no_such_table"), qPrintable(message));
    }

    // Show Views must append track_view after the tables and remove it again, keeping "genre"
    // selected. The destination table must follow the source name, with customer proposing none
    // and genre proposing genre. The update key must list id and code before the other fields.
    void theSourceAndDestinationPagesFollowTheUsersChoices()
    {
        TConvertWizard& wizard = Open("actTableToTable");
        auto* table = Control<QComboBox>(Page(wizard), "cbbSourceTable");
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbSourceSchema"), m_db->QName());
        ChooseItem(table, "genre");
        // Show Views adds the views after the tables; unticking removes them and keeps a table.
        const QStringList tablesOnly = Items(table);
        QVERIFY(!tablesOnly.contains("track_view"));
        SetChecked(Control<QCheckBox>(Page(wizard), "chkShowViews"), true);
        QCOMPARE(Items(table), tablesOnly + QStringList{"track_view"});
        SetChecked(Control<QCheckBox>(Page(wizard), "chkShowViews"), false);
        QCOMPARE(Items(table), tablesOnly);
        QCOMPARE(table->currentText(), QString("genre"));
        ClickPage(wizard, "btnNext");

        // The source table proposes the destination table of its name, or none.
        auto* dest = Control<QComboBox>(Page(wizard), "cbbDestTable");
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbDestSchema"), m_db->QName());
        ClickPage(wizard, "btnBack");
        ChooseItem(table, "customer");
        ClickPage(wizard, "btnNext");
        QCOMPARE(dest->currentText(), QString());
        ClickPage(wizard, "btnBack");
        ChooseItem(table, "genre");
        ClickPage(wizard, "btnNext");
        QCOMPARE(dest->currentText(), QString("genre"));

        // The update key lists the one-column unique keys first, in index order, then the rest.
        ChooseItem(dest, "keyed");
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbLoadType"), "Update");
        QCOMPARE(Items(Control<QComboBox>(Page(wizard), "cbbUpdateKey")), QStringList({"id", "code", "note", "amount"}));
        // Append and Replace hide the key and pass without one.
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbLoadType"), "Replace");
        QVERIFY(Control<QComboBox>(Page(wizard), "cbbUpdateKey")->isHidden());
        // No name of genre's is a field of keyed: the rows wait for their fields.
        ClickPage(wizard, "btnNext");
        // None of genre's field names exists in keyed, so every destination field starts empty and
        // the first row is reported.
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("please config field #1"));
        auto* fields = Control<QTableWidget>(Page(wizard), "grdFields");
        // Column 2 of the field grid holds each row's destination field; filling rows 0 and 1 is
        // enough for Next to reach Summary.
        ChooseInCell(fields, 0, 2, "id");
        ChooseInCell(fields, 1, 2, "note");
        ClickPage(wizard, "btnNext");
        QCOMPARE(StepName(wizard), QString("Summary"));
        ClickPage(wizard, "btnBack");
        QCOMPARE(StepName(wizard), QString("Target"));
    }
};

// Adds the class to the registry that the UI test main runs.
CORVANTIS_UI_TEST(TWizardTest);

}  // namespace corvantis::test

#include "UWizardTest.moc"
