/*
 * Test helpers for the conversion wizard's UI tests. They load the Chinook sample into a
 * PostgreSQL schema, create destination tables in a MySQL database of the same name, and log a
 * main window on to both servers. They then drive wizard pages by finding controls by objectName,
 * and read session files back. TWizardTestClass owns the home folder, the databases and the
 * logged-on window; each LogOn replaces the window. A wizard is reachable only while its
 * TWizardHost is a visible top-level widget.
 */
#include "ui/UWizardTestSupport.h"

#include "app/UApp.h"
#include "app/ui/UBatchFileCreateDlg.h"
#include "db/UUniQuery.h"
#include "db/UUniScript.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "mainui/UMainForm.h"
#include "support/UCorvantisRun.h"
#include "wizard/UConvertWizard.h"
#include "wizard/UOutputDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <stdexcept>

namespace corvantis::test {

namespace {

// Throws when the file cannot be opened or has no "\c chinook;" marker. Otherwise it answers only
// the text after the marker, so the script runs in the test schema rather than switching
// databases.
std::string ReadChinookScript()
{
    QFile file(QString(CORVANTIS_SOURCE_DIR) + "/data/chinook/Chinook_PostgreSql.sql");
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the Chinook sample is missing: " + file.fileName().toStdString());
    const QByteArray text = file.readAll();
    // Everything after the script's own database switch: the tables and their rows.
    const qsizetype start = text.indexOf("\\c chinook;");
    if (start < 0)
        throw std::runtime_error("the Chinook sample has no \\c chinook; line");
    // sizeof counts the literal's terminating NUL: 12 - 1 skips exactly the 11 marker characters.
    return text.mid(start + static_cast<qsizetype>(sizeof("\\c chinook;")) - 1).toStdString();
}

// Created in this order on every construction. keyed has no primary key, only two unique keys, so
// tests can see which key a load uses.
constexpr const char* kTargetTables[] = {
    "create table track_copy (track_id int primary key, name varchar(200) not null, album_id int,"
    " media_type_id int not null, genre_id int, composer varchar(220), milliseconds int not null,"
    " bytes int, unit_price decimal(10,2) not null)",
    "create table genre (genre_id int primary key, name varchar(120))",
    "create table keyed (note varchar(20), id int not null, code varchar(10) not null, amount int,"
    " unique key a_id (id), unique key b_code (code))",
    "create table invoice_archive (invoice_id int primary key, customer_id int not null,"
    " invoice_date datetime not null, billing_address varchar(70), billing_city varchar(40),"
    " billing_state varchar(40), billing_country varchar(40), billing_postal_code varchar(10),"
    " total decimal(10,2) not null)",
};

}  // namespace

// m_databases is built before this body runs, so Name() is valid here. The search_path prefix
// makes the script's unqualified tables land in schema Name().
TChinookDatabases::TChinookDatabases()
{
    auto pg = ConnectTestServer("PostgreSQL", *PostgresServer());
    TUniScript script(pg.get());
    script.SetSQL("set search_path to " + Name() + ";\n" + ReadChinookScript());
    if (!script.Execute())
        throw std::runtime_error("loading the Chinook sample failed");
    for (const char* sql : kTargetTables)
        ExecTarget(sql);
}

// Each call opens a new MySQL connection on database Name().
void TChinookDatabases::ExecTarget(const std::string& sql) const
{
    auto my = ConnectTestServer("MySQL", *MysqlServer(), Name());
    my->ExecSQL(sql);
}

// search_path is a per-connection setting, so it is set on this same connection before sql runs;
// unqualified names in sql then resolve in schema Name().
void TChinookDatabases::ExecSource(const std::string& sql) const
{
    auto pg = ConnectTestServer("PostgreSQL", *PostgresServer());
    pg->ExecSQL("set search_path to " + Name());
    pg->ExecSQL(sql);
}

// The table is qualified with the schema, so no search_path is needed. The count comes back as
// text and std::stoll throws if it is not a number.
long long TChinookDatabases::SourceCount(const std::string& table) const
{
    auto pg = ConnectTestServer("PostgreSQL", *PostgresServer());
    TUniQuery query(pg.get());
    query.SetSQL("select count(*) from " + Name() + "." + table);
    query.Open();
    return std::stoll(query.AsString(0));
}

long long TChinookDatabases::TargetCount(const std::string& table) const
{
    auto my = ConnectTestServer("MySQL", *MysqlServer(), Name());
    TUniQuery query(my.get());
    // Backticks quote the name; the database comes from the connection.
    query.SetSQL("select count(*) from `" + table + "`");
    query.Open();
    return std::stoll(query.AsString(0));
}

TLoggedOnMain::TLoggedOnMain(const TUiServers& servers)
    : m_main(std::make_unique<TMainForm>(TCorvantis::Instance("corvantis", {})))
{
    LogOnMainForm(*m_main, servers);
}

// Open message boxes go first so no modal loop blocks teardown, then any shown wizard is closed at
// once. The 50 ms wait lets pending events run before the form is deleted. The logon forms are
// freed only while the application object still exists, and the TCorvantis instance is destroyed
// last.
TLoggedOnMain::~TLoggedOnMain()
{
    CloseMessageBoxes();
    if (TConvertWizard* wizard = OpenWizard())
        wizard->Host().CloseNow();
    QTest::qWait(50);
    m_main.reset();
    if (TApp::Exists()) {
        DBConvertApp().SourceDBFactory()->GetLogon().FreeLogonForm();
        DBConvertApp().TargetDBFactory()->GetLogon().FreeLogonForm();
    }
    TCorvantis::Destroy();
}

void TWizardTestClass::StartTest() { m_home = std::make_unique<TUiTestHome>(); }

// The window is reset before the home folder, so it goes before its folder.
void TWizardTestClass::EndTest()
{
    CloseMessageBoxes();
    m_main.reset();
    m_home.reset();
}

TMainForm& TWizardTestClass::LogOn()
{
    // Without this reset, the assignment below would build the new window first. The old
    // destructor, which calls TCorvantis::Destroy, would then run after the new instance exists.
    m_main.reset();
    m_main = std::make_unique<TLoggedOnMain>(*UiServers());
    return m_main->Main();
}

TConvertWizard& TWizardTestClass::Open(const char* action) { return *TriggerWizard(LogOn(), action); }

TConvertWizard& TWizardTestClass::OpenTableToTable(const QString& source, const QString& dest, const QString& loadType)
{
    TConvertWizard& wizard = Open("actTableToTable");
    FillTableToTable(wizard, m_db->QName(), source, dest, loadType);
    return wizard;
}

// The file is truncated and written as UTF-8. The answer is whatever wizard shows right after
// OpenSession, with no waiting, so it can be null.
TConvertWizard* TWizardTestClass::OpenSessionText(const QString& name, const QString& convertType, const QString& text)
{
    const QString file = m_home->Path() + "/" + name;
    QFile session(file);
    if (!session.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + file.toStdString());
    session.write(text.toUtf8());
    session.close();
    LogOn().OpenSession(convertType, file);
    return OpenWizard();
}

TConvertWizard* TWizardTestClass::OpenTableSession(const QString& name, const QString& keys)
{
    // Line ends are CRLF; keys is appended as given, so it carries its own line ends, e.g.
    // "SourceTable=genre\r\nDestTable=genre\r\n".
    return OpenSessionText(name, "TableToTable",
                           "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceSchema=" +
                               m_db->QName() + "\r\nDestSchema=" + m_db->QName() + "\r\n" + keys);
}

QWidget& Page(TConvertWizard& wizard) { return *wizard.CurrentPage(); }

QString StepName(TConvertWizard& wizard) { return wizard.Host().windowTitle(); }

QComboBox* PageCombo(TConvertWizard& wizard, const char* name) { return Control<QComboBox>(Page(wizard), name); }

// An empty dest or loadType leaves that list at the page's own choice.
void FillTableToTable(TConvertWizard& wizard, const QString& schema, const QString& source, const QString& dest,
                      const QString& loadType)
{
    ChooseItem(PageCombo(wizard, "cbbSourceSchema"), schema);
    ChooseItem(PageCombo(wizard, "cbbSourceTable"), source);
    ClickPage(wizard, "btnNext");
    ChooseItem(PageCombo(wizard, "cbbDestSchema"), schema);
    if (!dest.isEmpty())
        ChooseItem(PageCombo(wizard, "cbbDestTable"), dest);
    if (!loadType.isEmpty())
        ChooseItem(PageCombo(wizard, "cbbLoadType"), loadType);
}

void ClickRowCheck(QTableWidget* grid, const QString& name, int nameColumn, int checkColumn)
{
    // Rows are scanned in order and the first exact text match wins; rows with no item in
    // nameColumn are skipped.
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, nameColumn) && grid->item(r, nameColumn)->text() == name) {
            QTableWidgetItem* check = grid->item(r, checkColumn);
            // Scrolling first puts the cell inside the viewport, so visualItemRect gives clickable
            // coordinates: 10 px from the cell's left edge, at mid-height.
            grid->scrollToItem(check);
            const QRect rect = grid->visualItemRect(check);
            // The check box sits at the left of its cell.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
            return;
        }
    }
    // No match throws, naming the grid by objectName.
    throw std::runtime_error("no row " + name.toStdString() + " in " + grid->objectName().toStdString());
}

QStringList Items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The wizard is found through its host. For each visible TWizardHost, the host's parent's children
// are searched for the TConvertWizard whose Host() is that host; a host without a parent yields
// nothing. The first match in topLevelWidgets order wins.
TConvertWizard* OpenWizard()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* host = qobject_cast<TWizardHost*>(widget); host && host->isVisible()) {
            for (QObject* object : host->parent() ? host->parent()->children() : QObjectList{}) {
                auto* wizard = qobject_cast<TConvertWizard*>(object);
                if (wizard && &wizard->Host() == host)
                    return wizard;
            }
        }
    }
    return nullptr;
}

TConvertWizard* TriggerWizard(TMainForm& main, const char* actionName)
{
    main.Action(actionName)->trigger();
    TConvertWizard* wizard = nullptr;
    // The lambda stores each OpenWizard result in wizard, so the value that ended the wait is the
    // one answered.
    WaitUntil([&] { return (wizard = OpenWizard()) != nullptr; }, "the wizard");
    return wizard;
}

void ClickPage(TConvertWizard& wizard, const char* buttonName)
{
    Click(Control<QPushButton>(*wizard.CurrentPage(), buttonName));
}

void WaitForRunEnd(TConvertWizard& wizard)
{
    auto* stop = Control<QPushButton>(wizard.ConvertPage(), "btnStop");
    // The run can take long, so this wait gets 60000 instead of WaitUntil's default.
    WaitUntil([stop] { return !stop->isEnabled(); }, "the end of the run", 60000);
}

QString SaveSessionThroughDialog(TConvertWizard& wizard, const QString& enteredName, const char* button)
{
    // Reaching the convert page runs the conversion; the session is saved once it has ended.
    WaitForRunEnd(wizard);
    QString saved;
    // btnSaveConfig opens a modal dialog, so the Click below returns only when that dialog closes.
    // This zero-delay timer runs inside the dialog's event loop: it waits for SessionSaveDlg,
    // types the name and presses the button. saved and enteredName are captured by reference and
    // are still alive then.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = nullptr;
        WaitUntil([&] { return (dialog = QApplication::activeModalWidget()) && dialog->objectName() == "SessionSaveDlg"; },
                  "the save dialog");
        TypeText(Control<QLineEdit>(*dialog, "edtFileName"), enteredName);
        Click(Control<QPushButton>(*dialog, button));
        // The name field is read after the button, so the answer is what the dialog left there,
        // not necessarily the typed text.
        saved = Control<QLineEdit>(*dialog, "edtFileName")->text();
    });
    Click(Control<QPushButton>(wizard.ConvertPage(), "btnSaveConfig"));
    return saved;
}

TLogonBatchFileCreateDlg* WaitForBatchDialog()
{
    TLogonBatchFileCreateDlg* batch = nullptr;
    WaitUntil(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if ((batch = qobject_cast<TLogonBatchFileCreateDlg*>(widget)) && batch->isVisible())
                    return true;
            return false;
        },
        "the batch-file dialog");
    return batch;
}

int RunSessionHeadless(const QString& sessionFile, const TUiServers& servers)
{
    const TServerSettings& pg = servers.postgres;
    const TServerSettings& my = servers.mysql;
    // Each setting is passed as a key=value argument; the ports are turned to text with
    // std::to_string.
    const TCorvantisRun run = RunCorvantis({
        "session=" + sessionFile.toStdString(), "postgres_server=" + pg.host, "postgres_port=" + std::to_string(pg.port),
        "postgres_username=" + pg.user, "postgres_password=" + pg.password, "postgres_database=" + pg.database,
        "mysql_server=" + my.host, "mysql_port=" + std::to_string(my.port), "mysql_username=" + my.user,
        "mysql_password=" + my.password, "mysql_database=" + my.database});
    // stdout and stderr reach the test log only on a nonzero exit; the code is answered either
    // way.
    if (run.exitCode != 0)
        qWarning("headless run of %s: %s %s", qPrintable(sessionFile), run.out.c_str(), run.err.c_str());
    return run.exitCode;
}

QStringList SessionKeys(const QString& fileName)
{
    QFile file(fileName);
    // An unreadable file answers an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (QString line : QString::fromUtf8(file.readAll()).split('\n')) {
        // Trimming drops the \r of CRLF lines. Blank lines and section headers are skipped while
        // keys of every section are kept, so "[Load]\r\nConvertType=TableToTable\r\n" gives
        // {"ConvertType=TableToTable"}.
        line = line.trimmed();
        if (!line.isEmpty() && !line.startsWith('['))
            lines << line;
    }
    return lines;
}

}  // namespace corvantis::test
