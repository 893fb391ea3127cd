// Screenshot scenes of the conversion wizards: every page of the four kinds, filled from the Chinook
// sample, the save dialog and a validation message.
#include "app/UApp.h"
#include "mainui/UMainForm.h"
#include "ui/UScreenshots.h"
#include "ui/UWizardTestSupport.h"
#include "wizard/UConvertWizard.h"
#include "wizard/UOutputDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

namespace corvantis::test {

namespace {

// Drives each wizard kind through the main window and saves screenshots named after the page class
// and its state. It only holds references: shots, main and db must outlive it, as the locals of
// the registration lambda do.
class TWizardScenes {
public:
    TWizardScenes(TScreenshots& shots, TMainForm& main, const TChinookDatabases& db)
        : m_shots(shots), m_main(main), m_db(db)
    {
    }

    // The order matters. Upsert is chosen before any update key, so Next is refused and the
    // message box can be captured. The run must end before the output page is captured. The save
    // dialog is shown before the wizard is closed.
    void TableToTable()
    {
        TConvertWizard& wizard = *TriggerWizard(m_main, "actTableToTable");
        m_shots.Save(wizard, "TOpenTableDlg-new");
        ChooseItem(PageCombo(wizard, "cbbSourceSchema"), m_db.QName());
        ChooseItem(PageCombo(wizard, "cbbSourceTable"), "track");
        m_shots.Save(wizard, "TOpenTableDlg-track");
        ClickPage(wizard, "btnNext");
        ChooseItem(PageCombo(wizard, "cbbDestSchema"), m_db.QName());
        ChooseItem(PageCombo(wizard, "cbbDestTable"), "track_copy");
        ChooseItem(PageCombo(wizard, "cbbLoadType"), "Upsert");
        m_shots.Save(wizard, "TSetTableDlg-upsert-without-key");
        ClickPage(wizard, "btnNext");
        // The refused Next leaves the wizard on the Target page, so the update key can be chosen
        // straight after.
        m_shots.SaveMessageBox("MessageDlg", "MessageBox-select-update-key");
        ChooseItem(PageCombo(wizard, "cbbUpdateKey"), "track_id");
        m_shots.Save(wizard, "TSetTableDlg-upsert");
        ClickPage(wizard, "btnNext");
        m_shots.Save(wizard, "TPreviewSummaryDlg-table");
        ClickPage(wizard, "btnNext");
        // Next from the summary starts the conversion; waiting for its end makes the output page
        // show the finished run.
        WaitForRunEnd(wizard);
        m_shots.Save(wizard, "TOutputDlg");
        SaveDialog(wizard);
        wizard.Host().CloseNow();
    }

    // The SQL is set directly rather than typed. Get Fields fills the preview from it. This scene
    // stops at the destination page and closes without running.
    void QueryToTable()
    {
        TConvertWizard& wizard = *TriggerWizard(m_main, "actQueryToTable");
        auto* editor = Control<QsciScintilla>(Page(wizard), "edtSql");
        editor->setText("select g.name as genre, count(*) as tracks, sum(t.milliseconds) / 60000 as minutes\n"
                        "from " + m_db.QName() + ".track t\n  join " + m_db.QName() +
                        ".genre g on g.genre_id = t.genre_id\ngroup by g.name\norder by tracks desc");
        Click(Control<QPushButton>(Page(wizard), "btnGetFields"));
        m_shots.Save(wizard, "TOpenQueryDlg-show-data");
        ClickPage(wizard, "btnNext");
        ChooseItem(PageCombo(wizard, "cbbDestSchema"), m_db.QName());
        ChooseItem(PageCombo(wizard, "cbbDestTable"), "genre");
        m_shots.Save(wizard, "TSetTableDlg-append");
        wizard.Host().CloseNow();
    }

    // Select None first, so that only the two invoice tables created by the registration lambda
    // are checked.
    void SimilarTablesToOne()
    {
        TConvertWizard& wizard = *TriggerWizard(m_main, "actSimilarTablesTo1Table");
        ChooseItem(PageCombo(wizard, "cbbSourceSchema"), m_db.QName());
        auto* tables = Control<QTableWidget>(Page(wizard), "grdTableList");
        Click(Control<QPushButton>(Page(wizard), "btnSelectNone"));
        ClickRowCheck(tables, "invoice_2021");
        ClickRowCheck(tables, "invoice_2022");
        m_shots.Save(wizard, "TSelectSourceDBSchemaDlg-similar");
        ClickPage(wizard, "btnNext");
        ChooseItem(PageCombo(wizard, "cbbDestSchema"), m_db.QName());
        ChooseItem(PageCombo(wizard, "cbbDestTable"), "invoice_archive");
        m_shots.Save(wizard, "TSetTableDlg-similar");
        ClickPage(wizard, "btnNext");
        m_shots.Save(wizard, "TPreviewSummaryDlg-similar");
        ClickPage(wizard, "btnNext");
        WaitForRunEnd(wizard);
        m_shots.Save(wizard, "TOutputAllDlg-similar");
        wizard.Host().CloseNow();
    }

    // Next with nothing selected is refused with a message box, which is captured. Select All then
    // lets the wizard go on through target, map and summary to the run.
    void TablesToTables()
    {
        TConvertWizard& wizard = *TriggerWizard(m_main, "actTablesToTables");
        ChooseItem(PageCombo(wizard, "cbbSourceSchema"), m_db.QName());
        Click(Control<QPushButton>(Page(wizard), "btnSelectNone"));
        ClickPage(wizard, "btnNext");
        m_shots.SaveMessageBox("MessageDlg", "MessageBox-select-items");
        Click(Control<QPushButton>(Page(wizard), "btnSelectAll"));
        m_shots.Save(wizard, "TSelectSourceDBSchemaDlg-all");
        ClickPage(wizard, "btnNext");
        ChooseItem(PageCombo(wizard, "cbbDestSchema"), m_db.QName());
        m_shots.Save(wizard, "TSelectDestDBSchemaDlg");
        ClickPage(wizard, "btnNext");
        m_shots.Save(wizard, "TItemMapDlg");
        ClickPage(wizard, "btnNext");
        m_shots.Save(wizard, "TSimpleSummaryDlg");
        ClickPage(wizard, "btnNext");
        WaitForRunEnd(wizard);
        m_shots.Save(wizard, "TOutputAllDlg-all");
        wizard.Host().CloseNow();
    }

private:
    // Clicking btnSaveConfig opens the session save dialog modally, so the click does not return
    // until the dialog closes. The zero-delay timer, set before the click, runs inside that modal
    // loop: it waits for the dialog, types a name, captures it and cancels, so nothing is saved.
    void SaveDialog(TConvertWizard& wizard)
    {
        QTimer::singleShot(0, [this] {
            QWidget* dialog = nullptr;
            // The assignment inside the condition keeps the found widget for the lines that
            // follow.
            WaitUntil([&] { return (dialog = QApplication::activeModalWidget()) && dialog->objectName() == "SessionSaveDlg"; },
                      "the save dialog");
            TypeText(Control<QLineEdit>(*dialog, "edtFileName"), "track copy");
            m_shots.Save(*dialog, "TSessionSaveDlg");
            Click(Control<QPushButton>(*dialog, "btnCancel"));
        });
        Click(Control<QPushButton>(wizard.ConvertPage(), "btnSaveConfig"));
    }

    TScreenshots& m_shots;
    TMainForm& m_main;
    const TChinookDatabases& m_db;
};

// Scene "30-wizards". It creates the invoice_2021 and invoice_2022 tables that SimilarTablesToOne
// checks, logs the main window on to both servers, runs the four kinds in order and closes the
// window. db and main are declared before scenes so they outlive it.
const TScreenshotSceneRegistration wizards("30-wizards", [](TScreenshots& shots) {
    TChinookDatabases db;
    db.ExecSource("create table invoice_2021 as select * from invoice where extract(year from invoice_date) = 2021");
    db.ExecSource("create table invoice_2022 as select * from invoice where extract(year from invoice_date) = 2022");
    TMainForm main(DBConvertApp());
    LogOnMainForm(main, shots.Servers());
    TWizardScenes scenes(shots, main, db);
    scenes.TableToTable();
    scenes.QueryToTable();
    scenes.SimilarTablesToOne();
    scenes.TablesToTables();
    main.close();
});

}  // namespace

}  // namespace corvantis::test
