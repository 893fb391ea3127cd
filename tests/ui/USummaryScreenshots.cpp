// Screenshot scenes of the last two wizard pages: the summary with its preview (a column left out),
// with "Part" rows, and the convert pages of one item and of many items while a run goes on and
// after it was stopped.
#include "app/UApp.h"
#include "mainui/UMainForm.h"
#include "ui/UScreenshots.h"
#include "ui/UWizardTestSupport.h"
#include "wizard/UConvertWizard.h"
#include "wizard/UOutputDlg.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

namespace corvantis::test {

namespace {

constexpr int kBigRows = 400000;

// Waits until the run has passed its first rows, pictures it, stops it and pictures the end.
void RunningAndStopped(TScreenshots& shots, TConvertWizard& wizard, const QString& form)
{
    // The convert page is read off the wizard, so the wizard must already stand on its last page;
    // both callers click Next until it does.
    TOutputDlg& page = wizard.ConvertPage();
    auto* bar = Control<QProgressBar>(page, "pbConvert");
    // With 400000 rows this waits for the bar to reach 400000 / 8 = 50000, so the running picture
    // shows a run visibly under way, allowing up to a minute.
    WaitUntil([bar] { return bar->value() >= kBigRows / 8; }, "the run under way", 60000);
    shots.Save(wizard, form + "-running");
    auto* stop = Control<QPushButton>(page, "btnStop");
    Click(stop);
    // A disabled Stop button is taken as the end of the run, so the stopped picture is saved only
    // after it.
    WaitUntil([stop] { return !stop->isEnabled(); }, "the end of the run", 60000);
    shots.Save(wizard, form + "-stopped");
    QApplication::setApplicationDisplayName(QString());
}

void SummaryScenes(TScreenshots& shots)
{
    TChinookDatabases db;
    // Both source tables come from this one select, so big1 and big2 share columns and row counts,
    // and the target table big is built with the three matching columns for both runs.
    const std::string big = "select g as id, md5(g::text) as note, now() as loaded from generate_series(1, " +
                            std::to_string(kBigRows) + ") g";
    db.ExecSource("create table big1 as " + big);
    db.ExecSource("create table big2 as " + big);
    db.ExecTarget("create table big (id int, note varchar(40), loaded datetime)");
    TMainForm main(DBConvertApp());
    LogOnMainForm(main, shots.Servers());

    // A saved track session whose field map leaves the composer out.
    const QString file = QDir::tempPath() + "/summary-scenes-" + db.QName() + ".uld";
    QFile text(file);
    if (!text.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + file.toStdString());
    // Columns lists eight numbers without 6, and DestFields has exactly eight entries in the same
    // order, one per listed column.
    text.write(("[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceSchema=" +
                db.QName() + "\r\nSourceTable=track\r\nColumns=1|2|3|4|5|7|8|9\r\nDestSchema=" + db.QName() +
                "\r\nDestTable=track_copy\r\nLoadType=0\r\n"
                "DestFields=track_id;int;;|name;varchar(200);;|album_id;int;;|"
                "media_type_id;int;;|genre_id;int;;|milliseconds;int;;|bytes;int;;|unit_price;decimal(10,2);;\r\n")
                   .toUtf8());
    text.close();
    main.OpenSession("TableToTable", file);
    TConvertWizard* session = OpenWizard();
    // OpenWizard returns null when the session did not bring up a wizard, and the scenes stop here
    // rather than picturing another window.
    if (!session)
        throw std::runtime_error("the track session did not open");
    shots.Save(*session, "TPreviewSummaryDlg-preview");
    // The part scene: after Part, 100 rows are typed with 50 to skip; TypeNumber throws if either
    // spin box does not take its value.
    ChooseItem(PageCombo(*session, "cbbConvertRows"), "Part");
    TypeNumber(Control<QSpinBox>(Page(*session), "edtConvertRows"), 100);
    TypeNumber(Control<QSpinBox>(Page(*session), "edtSkipRows"), 50);
    shots.Save(*session, "TPreviewSummaryDlg-part");
    session->Host().CloseNow();
    // The short wait lets the event loop handle the close before the file is removed and the next
    // wizard is triggered.
    QTest::qWait(50);
    QFile::remove(file);

    TConvertWizard& one = *TriggerWizard(main, "actTableToTable");
    FillTableToTable(one, db.QName(), "big1", "big");
    ClickPage(one, "btnNext");
    ClickPage(one, "btnNext");
    RunningAndStopped(shots, one, "TOutputDlg");
    one.Host().CloseNow();
    QTest::qWait(50);

    TConvertWizard& many = *TriggerWizard(main, "actSimilarTablesTo1Table");
    ChooseItem(PageCombo(many, "cbbSourceSchema"), db.QName());
    auto* tables = Control<QTableWidget>(Page(many), "grdTableList");
    // Select none first, so only big1 and big2 end up ticked for the many-tables run.
    Click(Control<QPushButton>(Page(many), "btnSelectNone"));
    ClickRowCheck(tables, "big1");
    ClickRowCheck(tables, "big2");
    ClickPage(many, "btnNext");
    ChooseItem(PageCombo(many, "cbbDestSchema"), db.QName());
    ChooseItem(PageCombo(many, "cbbDestTable"), "big");
    ClickPage(many, "btnNext");
    ClickPage(many, "btnNext");
    RunningAndStopped(shots, many, "TOutputAllDlg");
    many.Host().CloseNow();
    QTest::qWait(50);
    main.close();
}

// Registered as a file-scope constant, so the scenes are known as soon as the test binary loads.
const TScreenshotSceneRegistration summary("32-summary", SummaryScenes);

}  // namespace

}  // namespace corvantis::test
