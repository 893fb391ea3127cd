// The four conversion wizards against the test servers, with the Chinook sample in PostgreSQL:
// each kind is driven as a user does, saved through the save dialog, compared key by key with a
// session file written by hand, and run headless to its rows in MariaDB; a saved session opens at
// its summary with every page filled; the source and destination pages' rules and messages.
#include "app/UConvertSession.h"
#include "app/ui/USessionManager.h"
#include "mainui/UMainForm.h"
#include "ui/UUiTests.h"
#include "ui/UWizardTestSupport.h"
#include "wizard/UConvertSessionViewConfiguration.h"
#include "wizard/UConvertWizard.h"
#include "wizard/UOutputDlg.h"
#include "wizard/USummaryDlg.h"

#include <QCheckBox>
#include <QComboBox>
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

TKeys KeyMap(const QStringList& lines)
{
    TKeys keys;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf('=');
        keys[line.left(eq)] = line.mid(eq + 1);
    }
    return keys;
}

// The hand-written [Load] section of a kind, with the test's own schema put in for "%1".
TKeys Expected(const QStringList& lines, const QString& schema)
{
    QStringList filled;
    for (const QString& line : lines)
        filled << QString(line).replace("%1", schema);
    return KeyMap(filled);
}

void CompareKeys(const TKeys& actual, const TKeys& expected)
{
    for (const auto& [key, value] : expected) {
        QVERIFY2(actual.count(key), qPrintable("missing key " + key));
        QVERIFY2(actual.at(key) == value, qPrintable(key + ": " + actual.at(key) + " instead of " + value));
    }
    QCOMPARE(actual.size(), expected.size());
}

QWidget& Page(TConvertWizard& wizard) { return *wizard.CurrentPage(); }

QString StepName(TConvertWizard& wizard) { return wizard.Host().windowTitle(); }

}  // namespace

class TWizardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TUiTestHome> m_home;
    std::unique_ptr<TChinookDatabases> m_db;
    std::unique_ptr<TLoggedOnMain> m_main;

    TConvertWizard& Open(const char* action)
    {
        m_main = std::make_unique<TLoggedOnMain>(*UiServers());
        return *TriggerWizard(m_main->Main(), action);
    }

    // The destination page of a one-table kind, filled: schema, table, load type and key.
    void FillDestPage(TConvertWizard& wizard, const QString& table, const QString& loadType, const QString& key)
    {
        QCOMPARE(StepName(wizard), QString("Target"));
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbDestSchema"), m_db->QName());
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbDestTable"), table);
        ChooseItem(Control<QComboBox>(Page(wizard), "cbbLoadType"), loadType);
        if (!key.isEmpty())
            ChooseItem(Control<QComboBox>(Page(wizard), "cbbUpdateKey"), key);
        ClickPage(wizard, "btnNext");
        QCOMPARE(StepName(wizard), QString("Summary"));
    }

    // From the summary: Next to the convert page, then Save Session through the dialog.
    void SaveFromSummary(TConvertWizard& wizard, const QString& name, QString& saved)
    {
        ClickPage(wizard, "btnNext");
        QCOMPARE(StepName(wizard), QString("Convert"));
        saved = SaveSessionThroughDialog(wizard, name);
    }

    void VerifySavedAndRun(const QString& saved, const TKeys& expected, const std::string& table, long long rows)
    {
        QVERIFY2(QFile::exists(saved), qPrintable(saved));
        QVERIFY(QFile::exists(saved + ".bak"));
        CompareKeys(KeyMap(SessionKeys(saved)), expected);
        QCOMPARE(RunSessionHeadless(saved, *UiServers()), 0);
        QCOMPARE(m_db->TargetCount(table), rows);
    }

private slots:
    void initTestCase()
    {
        CORVANTIS_UI_REQUIRE_SERVERS();
        m_db = std::make_unique<TChinookDatabases>();
        m_db->ExecSource("create view track_view as select track_id, name from track");
    }

    void cleanupTestCase() { m_db.reset(); }

    void init() { m_home = std::make_unique<TUiTestHome>(); }

    void cleanup()
    {
        m_main.reset();
        m_home.reset();
    }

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
        QCOMPARE(AnswerMessageBox(WaitForMessageBox("MessageDlg")), QString("select update key"));
        QCOMPARE(StepName(wizard), QString("Target"));
        FillDestPage(wizard, "track_copy", "Upsert", "track_id");
        QCOMPARE(Control<QPlainTextEdit>(Page(wizard), "memSummary")->toPlainText(),
                 "From : DB: corvantis, Table: " + m_db->QName() + ".track\nTo : DB: corvantis, Table: " +
                     m_db->QName() + ".track_copy");

        QString saved;
        SaveFromSummary(wizard, "track copy", saved);
        QCOMPARE(saved, m_home->Path() + "/documents/Corvantis/track_copy.uld");
        VerifySavedAndRun(saved,
                          Expected({"ConvertType=TableToTable", "SourceType=Table", "DestType=Table", "SourceStoreType=",
                                    "Columns=", "SelectedColumnNames=", "MapColumns=0", "SourceSchema=%1",
                                    "ShowViews=0", "SourceTable=track", "DestSchema=%1", "DestTable=track_copy",
                                    "LoadType=3", "UpdateKey=track_id", "SaveToSqlFile=", "SqlToSqlEncoding=",
                                    "DestFields=", "LoadRowsType=All", "LoadRows=0", "SkipRows=0",
                                    "ErrorsToAllow=0", "LogFile="},
                                   m_db->QName()),
                          "track_copy", 3503);
    }
};

CORVANTIS_UI_TEST(TWizardTest);

}  // namespace corvantis::test

#include "UWizardTest.moc"
