// The summary page and the convert page's close check, against the test servers: the preview shows
// the first source rows under the destination field names with unselected columns narrowed away;
// the row selection shows its controls for "Part" only and goes to and from the session; "Part"
// rows after skipped rows reach MariaDB exactly; the proposed log file and the two log-file errors;
// Close asks to save a changed session and hands over to the save and batch-file dialogs.
#include "app/UConvertSession.h"
#include "app/ui/UBatchFileCreateDlg.h"
#include "db/UUniQuery.h"
#include "mainui/UMainForm.h"
#include "options/UConvertMiscOptions.h"
#include "options/UConvertRowsSelectOptions.h"
#include "support/UTestServers.h"
#include "ui/UGridTestSupport.h"
#include "ui/UUiTestSupport.h"
#include "ui/UUiTests.h"
#include "ui/UWizardTestSupport.h"
#include "wizard/UConvertSessionViewConfiguration.h"
#include "wizard/UConvertWizard.h"
#include "wizard/UOutputDlg.h"
#include "wizard/UPreviewParts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace corvantis::test {

namespace {

QString Header(const QTableWidget* grid, int column)
{
    const QTableWidgetItem* item = grid->horizontalHeaderItem(column);
    return item ? item->text() : QString();
}

// Acts on the modal window of that objectName once it is the active one. It polls from whatever
// event loop runs (the modal window's own included) and never blocks one, so a chain of modal
// windows opened one after another can be answered.
void WhenShown(const QString& objectName, std::function<void(QWidget&)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, objectName, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != objectName || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(*modal);
    });
    poll->start();
}

// Enters the path into the file dialog and confirms it. The text is put in whole (as pasted): typed
// letter by letter, the name's completion list could take the Return key.
void ChooseFile(QWidget& dialog, const QString& path)
{
    auto* name = Control<QLineEdit>(dialog, "fileNameEdit");
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

// Ids of the MariaDB table, in key order, comma-separated.
QString TargetIds(const std::string& database, const std::string& table)
{
    auto my = ConnectTestServer("MySQL", *MysqlServer(), database);
    TUniQuery query(my.get());
    query.SetSQL("select coalesce(group_concat(id order by id), '') from `" + table + "`");
    query.Open();
    return QString::fromStdString(query.AsString(0));
}

}  // namespace

class TSummaryPageTest : public TWizardTestClass {
    Q_OBJECT

    // A Table To Table wizard from the source table to the destination table, at its summary.
    TConvertWizard& ToSummary(const QString& source, const QString& dest, const QString& loadType)
    {
        TConvertWizard& wizard = OpenTableToTable(source, dest, loadType);
        ClickPage(wizard, "btnNext");
        if (StepName(wizard) != "Summary")
            throw std::runtime_error("the wizard did not reach its summary");
        return wizard;
    }

    // A Table To Table session file in the test's home with the given keys after the schemas,
    // opened through the main window: the wizard shows its summary.
    TConvertWizard& OpenSession(const QString& keys)
    {
        TConvertWizard* wizard = OpenTableSession("written.uld", keys);
        if (!wizard || StepName(*wizard) != "Summary")
            throw std::runtime_error("the session did not open at its summary");
        return *wizard;
    }

    void RunFromSummary(TConvertWizard& wizard)
    {
        ClickPage(wizard, "btnNext");
        auto* stop = Control<QPushButton>(wizard.ConvertPage(), "btnStop");
        WaitUntil([stop] { return !stop->isEnabled(); }, "the end of the run", 60000);
    }

    QString TodaysLogFile() const
    {
        return m_home->ConfigFolder() + "/Corvantis/" + QDate::currentDate().toString("yyyyMMdd") + ".log";
    }

private slots:
    void initTestCase()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        m_db = std::make_unique<TChinookDatabases>();
        // Three columns, the middle one left out by the stored field map; notes of 30 characters.
        m_db->ExecSource("create table trio (id int, skipped text, note text)");
        m_db->ExecSource("insert into trio select g, 'skip ' || g, repeat(chr(96 + g), 30) "
                         "from generate_series(1, 12) g");
        m_db->ExecTarget("create table trio_dest (ident int, remark text)");
        m_db->ExecTarget("create table trio_copy (id int, skipped text, note text)");
        // Twenty rows in key order, for a window of them.
        m_db->ExecSource("create table numbered (id int primary key, label text)");
        m_db->ExecSource("insert into numbered select g, 'row ' || g from generate_series(1, 20) g");
        m_db->ExecTarget("create table numbered (id int primary key, label varchar(20))");
    }

    void cleanupTestCase() { m_db.reset(); }
    void init() { StartTest(); }
    void cleanup() { EndTest(); }

    void thePreviewShowsTheSelectedColumnsUnderTheDestinationNames()
    {
        TConvertWizard& wizard = OpenSession("Columns=1|3\r\nSelectedColumnNames=id|note\r\nSourceTable=trio\r\n"
                                             "DestTable=trio_dest\r\nLoadType=0\r\n"
                                             "DestFields=ident;int;;NULL|remark;text;;NULL\r\n");
        auto* grid = Control<QTableWidget>(Page(wizard), "grdPreview");
        QCOMPARE(grid->columnCount(), 4);
        QCOMPARE(grid->rowCount(), 10);
        QCOMPARE(Header(grid, 1), QString("ident"));
        QCOMPARE(Header(grid, 2), QString());
        QCOMPARE(Header(grid, 3), QString("remark"));
        // The row numbers are 20 wide, or wider when "10" needs it.
        QCOMPARE(grid->columnWidth(0), std::max(20, grid->fontMetrics().horizontalAdvance("10") + 8));
        QCOMPARE(CellText(grid, 0, 0), QString("1"));
        QCOMPARE(CellText(grid, 9, 0), QString("10"));
        QCOMPARE(CellText(grid, 0, 1), QString("1"));
        QCOMPARE(CellText(grid, 0, 3), QString(30, 'a'));
        QCOMPARE(grid->columnWidth(2), 0);
        QVERIFY(grid->columnWidth(1) > 0);
        // Every note is longer than 200 wide: the first took its column past 200, the next back.
        const int points = grid->font().pointSize();
        QVERIFY(points * 30 > 200);
        QCOMPARE(grid->columnWidth(3), 200);
    }

    void aFieldLeftOutOnTheDestinationPageIsNarrowedAwayInThePreview()
    {
        TConvertWizard& wizard = OpenTableToTable("trio", "trio_copy");
        ClickRowCheck(Control<QTableWidget>(Page(wizard), "grdFields"), "skipped");
        ClickPage(wizard, "btnNext");
        QCOMPARE(wizard.Host().windowTitle(), QString("Summary"));
        auto* grid = Control<QTableWidget>(Page(wizard), "grdPreview");
        QCOMPARE(grid->columnCount(), 4);
        QCOMPARE(Header(grid, 1), QString("id"));
        QCOMPARE(Header(grid, 2), QString());
        QCOMPARE(Header(grid, 3), QString("note"));
        QCOMPARE(grid->columnWidth(2), 0);
        QCOMPARE(CellText(grid, 0, 2), QString("skip 1"));

        // Taken in again, the column shows again under its field.
        ClickPage(wizard, "btnBack");
        ClickRowCheck(Control<QTableWidget>(Page(wizard), "grdFields"), "skipped");
        ClickPage(wizard, "btnNext");
        QCOMPARE(Header(grid, 2), QString("skipped"));
        QVERIFY(grid->columnWidth(2) > 0);
    }

    void aColumnIsWidenedToItsTextUpTo200AndPastItOnce()
    {
        struct TCase {
            int width;
            int length;
            int expected;   // in font points per character, or pixels when negative
        };
        QTableWidget grid(1, 2);
        grid.horizontalHeader()->setMinimumSectionSize(0);
        const int points = grid.font().pointSize();
        QVERIFY(points > 0);
        const int over = 200 / points + 2;   // a text whose width passes 200
        const TCase cases[] = {
            {64, 3, -64},              // narrower text: the column keeps its width
            {0, 5, 5},                 // a hidden column shows again
            {64, 20, 20},              // wider text: the column grows
            {200, over, over},         // at 200 the column may still pass 200 once
            {points * over, 1, -200},  // above 200 any text sets it back to 200
        };
        for (const TCase& c : cases) {
            grid.setColumnWidth(1, c.width);
            TGridPreviewController::WidenColumn(grid, 1, QString(c.length, 'x'));
            const int expected = c.expected < 0 ? -c.expected : points * c.expected;
            const QString what = QString("from %1 with %2 characters: %3").arg(c.width).arg(c.length);
            QVERIFY2(grid.columnWidth(1) == expected, qPrintable(what.arg(grid.columnWidth(1))));
        }
        TGridPreviewController::WidenColumn(grid, 2, "beyond the last column");
        QCOMPARE(grid.columnCount(), 2);
    }

    void rowSelectionShowsItsControlsForPartAndGoesToTheSession()
    {
        TConvertWizard& wizard = ToSummary("genre", "genre", "Replace");
        QWidget& page = Page(wizard);
        auto* type = Control<QComboBox>(page, "cbbConvertRows");
        auto* rows = Control<QSpinBox>(page, "edtConvertRows");
        auto* skip = Control<QSpinBox>(page, "edtSkipRows");
        auto* skipLabel = Control<QLabel>(page, "lblSkipRows");
        QCOMPARE(type->currentText(), QString("All"));
        QVERIFY(rows->isHidden() && skip->isHidden() && skipLabel->isHidden());

        ChooseItem(type, "Part");
        QVERIFY(!rows->isHidden() && !skip->isHidden() && !skipLabel->isHidden());
        TypeNumber(rows, 7);
        TypeNumber(skip, 3);
        wizard.Configuration().SaveAll();
        const TConvertRowsSelectOptions& options = wizard.Session().RowsSelect();
        QCOMPARE(QString::fromStdString(options.LoadRowsType()), QString("Part"));
        QCOMPARE(options.LoadRows(), 7LL);
        QCOMPARE(options.SkipRows(), 3LL);

        // "All" stores no row count, whatever the hidden box still holds.
        ChooseItem(type, "All");
        QVERIFY(rows->isHidden() && skip->isHidden() && skipLabel->isHidden());
        QCOMPARE(rows->value(), 7);
        wizard.Configuration().SaveAll();
        QCOMPARE(QString::fromStdString(options.LoadRowsType()), QString("All"));
        QCOMPARE(options.LoadRows(), 0LL);
    }

    void aLoadedRowSelectionShowsWhatTheSessionHolds()
    {
        struct TCase {
            const char* keys;
            const char* type;
            bool shown;
            int rows;
            int skip;
        };
        const TCase cases[] = {
            {"LoadRowsType=Part\r\nLoadRows=5\r\nSkipRows=2\r\n", "Part", true, 5, 2},
            {"LoadRowsType=PART\r\nLoadRows=4\r\nSkipRows=0\r\n", "Part", true, 4, 0},
            {"LoadRowsType=All\r\nLoadRows=0\r\nSkipRows=6\r\n", "All", false, 0, 6},
            {"LoadRowsType=Some\r\nLoadRows=9\r\nSkipRows=1\r\n", "All", false, 9, 1},
        };
        for (const TCase& c : cases) {
            TConvertWizard& wizard =
                OpenSession(QString("SourceTable=genre\r\nDestTable=genre\r\nLoadType=1\r\n") + c.keys);
            QWidget& page = Page(wizard);
            QCOMPARE(Control<QComboBox>(page, "cbbConvertRows")->currentText(), QString(c.type));
            QCOMPARE(!Control<QSpinBox>(page, "edtConvertRows")->isHidden(), c.shown);
            QCOMPARE(!Control<QSpinBox>(page, "edtSkipRows")->isHidden(), c.shown);
            QCOMPARE(!Control<QLabel>(page, "lblSkipRows")->isHidden(), c.shown);
            QCOMPARE(Control<QSpinBox>(page, "edtConvertRows")->value(), c.rows);
            QCOMPARE(Control<QSpinBox>(page, "edtSkipRows")->value(), c.skip);
            m_main.reset();
        }
    }

    void partRowsAfterSkipRowsReachTheTableExactly()
    {
        m_db->ExecTarget("delete from numbered");
        TConvertWizard& wizard = ToSummary("numbered", "numbered", "Append");
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbConvertRows"), "Part");
        TypeNumber(Control<QSpinBox>(Page(wizard), "edtConvertRows"), 4);
        TypeNumber(Control<QSpinBox>(Page(wizard), "edtSkipRows"), 3);
        RunFromSummary(wizard);
        QCOMPARE(TargetIds(m_db->Name(), "numbered"), QString("4,5,6,7"));
    }

    void theLogFileIsProposedForTodayAndChosenOnlyByBrowsing()
    {
        TConvertWizard& wizard = ToSummary("genre", "genre", "Replace");
        auto* logFile = Control<QLineEdit>(Page(wizard), "edtLogFile");
        QCOMPARE(logFile->text(), TodaysLogFile());
        QVERIFY(QDir(m_home->ConfigFolder() + "/Corvantis").exists());
        QTest::keyClicks(logFile, "typed");
        QCOMPARE(logFile->text(), TodaysLogFile());

        // An existing log keeps what earlier runs wrote into it.
        const QString chosen = m_home->Path() + "/runs.log";
        QFile earlier(chosen);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
        earlier.close();
        WhenShown("LogFileDialog", [&](QWidget& dialog) { ChooseFile(dialog, chosen); });
        Click(Control<QToolButton>(Page(wizard), "btnLogFileBrowse"));
        QCOMPARE(logFile->text(), chosen);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier run\n"));
        wizard.Configuration().SaveAll();
        QCOMPARE(QString::fromStdString(wizard.Session().Misc().LogFile()), chosen);
    }

    void aLogFileThatCannotBeWrittenIsReportedAndEmptied()
    {
        // A plain file where the log's folder would be: no user can create the log under it.
        QFile blocker(m_home->Path() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TConvertWizard& wizard = ToSummary("genre", "genre", "Replace");
        auto* logFile = Control<QLineEdit>(Page(wizard), "edtLogFile");
        const QString unwritable = blocker.fileName() + "/run.log";
        WhenShown("LogFileDialog", [&](QWidget& dialog) { ChooseFile(dialog, unwritable); });
        Click(Control<QToolButton>(Page(wizard), "btnLogFileBrowse"));
        const QString message =
            "Can not create log file \"" + unwritable + "\": Not a directory, please select another file.";
        QCOMPARE(AnswerMessageBox(WaitForMessageBox()), message);
        QCOMPARE(logFile->text(), QString());
        wizard.Configuration().SaveAll();
        QCOMPARE(wizard.Session().Misc().LogFile(), std::string());
        // The run goes on without a log file.
        RunFromSummary(wizard);
        QCOMPARE(m_db->TargetCount("genre"), m_db->SourceCount("genre"));

        // A session that names such a file is told so as it opens.
        m_main.reset();
        TConvertWizard& loaded =
            OpenSession("SourceTable=genre\r\nDestTable=genre\r\nLoadType=1\r\nLogFile=" + unwritable + "\r\n");
        QCOMPARE(AnswerMessageBox(WaitForMessageBox()), message);
        QCOMPARE(Control<QLineEdit>(Page(loaded), "edtLogFile")->text(), QString());
    }

    void aLogFolderThatCannotBeMadeStopsTheWizard()
    {
        LogOn();
        QFile blocker(m_home->Path() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", blocker.fileName().toUtf8());
        m_main->Main().Action("actTableToTable")->trigger();
        QMessageBox* box = WaitForMessageBox();
        qputenv("XDG_CONFIG_HOME", config);
        QVERIFY(box);
        QCOMPARE(AnswerMessageBox(box), "Cannot create \"" + blocker.fileName() + "/Corvantis/\"");
        QVERIFY(!OpenWizard());
    }

    void closeAsksToSaveAChangedSession()
    {
        enum class TAnswer { No, SaveOk, SaveCancelled, SaveAndMakeBatch };
        const TAnswer answers[] = {TAnswer::No, TAnswer::SaveOk, TAnswer::SaveCancelled, TAnswer::SaveAndMakeBatch};
        for (const TAnswer answer : answers) {
            const QString name = "closing" + QString::number(static_cast<int>(answer));
            TConvertWizard& wizard = ToSummary("genre", "genre", "Replace");
            RunFromSummary(wizard);
            const QString description = QString::fromStdString(wizard.Session().GetDescription());
            QString question;
            WhenShown("AskSaveDlg", [&](QWidget& box) {
                auto& message = static_cast<QMessageBox&>(box);
                question = message.text();
                if (answer != TAnswer::No) {
                    WhenShown("SessionSaveDlg", [&](QWidget& dialog) {
                        TypeText(Control<QLineEdit>(dialog, "edtFileName"), name);
                        const char* button = answer == TAnswer::SaveOk           ? "btnOK"
                                             : answer == TAnswer::SaveCancelled ? "btnCancel"
                                                                                  : "btnSaveAndMakeBatch";
                        Click(Control<QPushButton>(dialog, button));
                    });
                }
                Click(message.button(answer == TAnswer::No ? QMessageBox::No : QMessageBox::Yes));
            });
            QPointer<TConvertWizard> alive(&wizard);
            Click(Control<QPushButton>(wizard.ConvertPage(), "btnClose"));
            QCOMPARE(question, "Save changed session now?\r\n" + description);
            QTRY_VERIFY(!alive);   // the wizard closes whatever was answered

            const QString file = m_home->Path() + "/documents/Corvantis/" + name + ".uld";
            QCOMPARE(QFile::exists(file), answer == TAnswer::SaveOk || answer == TAnswer::SaveAndMakeBatch);
            if (answer == TAnswer::SaveAndMakeBatch) {
                TLogonBatchFileCreateDlg* batch = WaitForBatchDialog();
                QCOMPARE(Control<QLineEdit>(*batch, "edSessionFile")->text(), file);
                batch->close();
            }
            m_main.reset();
        }
    }
};

CORVANTIS_UI_TEST(TSummaryPageTest);

}  // namespace corvantis::test

#include "USummaryPageTest.moc"
