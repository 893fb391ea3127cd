// Screenshot scenes of the field and item maps: the destination page with a map the user arranged
// and one with detected date formats, the item-map page before and after a run, the "Map Fields"
// dialog, the message for a table still to be created, and the convert page of the run.
#include "app/UApp.h"
#include "mainui/UMainForm.h"
#include "ui/UGridTestSupport.h"
#include "ui/UScreenshots.h"
#include "ui/UWizardTestSupport.h"
#include "wizard/UConvertWizard.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace corvantis::test {

namespace {

// Each scene opens its own wizard on the shared main form and closes it with Host().CloseNow()
// before returning, so the scenes can run one after the other in any order on one logged-on
// window.
class TFieldMapScenes {
public:
    TFieldMapScenes(TScreenshots& shots, TMainForm& main, const TChinookDatabases& db)
        : m_shots(shots), m_main(main), m_db(db)
    {
    }

    void ArrangedMap()
    {
        // Source table track is mapped onto track_pick, which the registration creates on the
        // target.
        TConvertWizard& wizard = ToDestPage("track", "track_pick");
        auto* fields = Grid(wizard, "grdFields");
        Click(Control<QPushButton>(Page(wizard), "btnSelectNone"));
        const struct {
            int row;
            const char* field;
        } map[] = {{6, "pick_ms"}, {1, "pick_name"}, {0, "pick_id"}};
        for (const auto& m : map) {
            SetCellChecked(fields, m.row, 0, true);
            ChooseInCell(fields, m.row, 2, m.field);
        }
        m_shots.Save(wizard, "TSetTableDlg-field-map-arranged");
        // Clicking row 6's destination cell opens its chooser, captured as a second shot.
        ClickCell(fields, 6, 2);
        m_shots.Save(wizard, "TSetTableDlg-field-map-choosing");
        wizard.Host().CloseNow();
    }

    void DetectedFormats()
    {
        // The invoice rows of 2021 go to a destination table that does not exist yet.
        TConvertWizard& wizard = ToDestPage("invoice_2021", "invoice_archive");
        m_shots.Save(wizard, "TSetTableDlg-field-map-formats");
        wizard.Host().CloseNow();
    }

    void ItemMap()
    {
        TConvertWizard& wizard = *TriggerWizard(m_main, "actTablesToTables");
        ChooseItem(PageCombo(wizard, "cbbSourceSchema"), m_db.QName());
        auto* list = Grid(wizard, "grdTableList");
        Click(Control<QPushButton>(Page(wizard), "btnSelectNone"));
        // The dotted name is quoted when created, and is ticked here by that exact text.
        for (const char* table : {"album", "artist", "genre", "Track_Copy.2023"})
            ClickRowCheck(list, table);
        ClickPage(wizard, "btnNext");
        ChooseItem(PageCombo(wizard, "cbbDestSchema"), m_db.QName());
        ClickPage(wizard, "btnNext");
        auto* items = Grid(wizard, "grdTables");
        m_shots.Save(wizard, "TItemMapDlg-mapped");

        // Album has no destination in the target, so clicking its fields cell shows a message box
        // instead of the dialog.
        ClickCell(items, RowOf(items, "album"), 3);
        m_shots.SaveMessageBox("MessageDlg", "MessageBox-choose-destination-item");

        // Genre exists on the target, so its fields cell opens the Map Fields dialog as the active
        // modal widget.
        ClickCell(items, RowOf(items, "genre"), 3);
        QWidget* dialog = nullptr;
        WaitUntil([&] { return (dialog = QApplication::activeModalWidget()) && dialog->objectName() == "MapFieldsDlg"; },
                  "the Map Fields dialog");
        // Lets 50 ms of events run before the dialog is captured.
        QTest::qWait(50);
        m_shots.Save(*dialog, "TMapFieldsDlg");
        Click(Control<QPushButton>(*dialog, "btnOK"));
        WaitUntil([dialog] { return !dialog->isVisible(); }, "the dialog to close");

        // The first Next reaches the summary and the second starts the run; the two Back presses
        // then return to the item map, now showing the run's results.
        ClickPage(wizard, "btnNext");
        ClickPage(wizard, "btnNext");
        WaitForRunEnd(wizard);
        m_shots.Save(wizard, "TOutputAllDlg-after-run");
        ClickPage(wizard, "btnBack");
        ClickPage(wizard, "btnBack");
        m_shots.Save(wizard, "TItemMapDlg-after-run");
        wizard.Host().CloseNow();
    }

private:
    static QTableWidget* Grid(TConvertWizard& wizard, const char* name) { return Control<QTableWidget>(Page(wizard), name); }

    TConvertWizard& ToDestPage(const QString& source, const QString& dest)
    {
        TConvertWizard& wizard = *TriggerWizard(m_main, "actTableToTable");
        FillTableToTable(wizard, m_db.QName(), source, dest);
        return wizard;
    }

    TScreenshots& m_shots;
    TMainForm& m_main;
    const TChinookDatabases& m_db;
};

// The source tables and the target's track_pick are created before the main window logs on.
const TScreenshotSceneRegistration fieldMaps("35-field-maps", [](TScreenshots& shots) {
    TChinookDatabases db;
    db.ExecSource("create table invoice_2021 as select * from invoice where extract(year from invoice_date) = 2021");
    db.ExecSource("create table \"Track_Copy.2023\" as select * from track where track_id <= 5");
    db.ExecTarget("create table track_pick (pick_name varchar(200), pick_id int primary key, pick_ms int, untouched int)");
    TMainForm main(DBConvertApp());
    LogOnMainForm(main, shots.Servers());
    TFieldMapScenes scenes(shots, main, db);
    scenes.ArrangedMap();
    scenes.DetectedFormats();
    scenes.ItemMap();
    // The main form is closed once all three scenes have closed their wizards.
    main.close();
});

}  // namespace

}  // namespace corvantis::test
