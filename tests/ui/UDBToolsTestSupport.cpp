/*
 * Helpers for the database-tools UI tests. They provide throwaway PostgreSQL schemas (one filled
 * with the Chinook tables), a main window logged on to both servers for the length of a test,
 * lookups and clicks on the object trees, waits for the tree listing and the create-table dialog,
 * and SQL windows that are opened, given text and run with F8. The tree helpers assume a fixed
 * layout: the root at row 0, its category nodes (0 for tables, 1 for views), then the objects
 * under each category. Teardown keeps an order: the main form goes before the logons are
 * disconnected and the application object is destroyed. The waits poll through WaitUntil, and the
 * helpers throw std::runtime_error on a missing node, menu entry or window.
 */
#include "ui/UDBToolsTestSupport.h"

#include "app/UApp.h"
#include "db/UUniConnection.h"
#include "db/UUniScript.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "mainui/UCreateTableDlg.h"
#include "mainui/UDBObjectView.h"
#include "mainui/UMDIPager.h"
#include "mainui/UMainForm.h"
#include "mainui/USqlForm.h"

#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>

#include <Qsci/qsciscintilla.h>
#include <QtTest>

#include <cstdio>
#include <stdexcept>

namespace corvantis::test {

namespace {

// The Chinook PostgreSQL script, found under the data directory given at build time.
QString ChinookScriptPath() { return QStringLiteral(CORVANTIS_DATA_DIR) + "/chinook/Chinook_PostgreSql.sql"; }

}  // namespace

// Each schema gets a random name and a connection of its own, and it is created at once. The
// destructor drops it together with everything in it.
TPgTestSchema::TPgTestSchema(const TServerSettings& postgres)
    : m_name(RandomSchemaName()), m_connection(ConnectTestServer("PostgreSQL", postgres))
{
    m_connection->ExecSQL("create schema " + m_name);
}

TPgTestSchema::~TPgTestSchema()
{
    try {
        m_connection->ExecSQL("drop schema " + m_name + " cascade");
    } catch (const std::exception&) {
        // A test that failed half-way may have left the connection unusable: the schema then stays.
    }
}

// Runs only the script's CREATE TABLE statements, plus INSERT INTO when withRows is set, then adds
// the album_artist view.
TChinookSchema::TChinookSchema(const TServerSettings& postgres, bool withRows) : TPgTestSchema(postgres)
{
    QFile file(ChinookScriptPath());
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + ChinookScriptPath().toStdString());
    const std::string script = file.readAll().toStdString();
    // search_path makes the script's unqualified names land in the new schema.
    Connection().ExecSQL("set search_path to " + Name());
    for (const TScriptStatement& statement : SplitScript(script, TProviderKind::PostgreSQL)) {
        // The statements carry the script's banner comments in front.
        static const QRegularExpression leadingComments("^(\\s|/\\*.*?\\*/)*", QRegularExpression::DotMatchesEverythingOption);
        const QString text = QString::fromStdString(statement.text).remove(leadingComments);
        // The CREATE TABLE test ignores case. The INSERT INTO test does not.
        if (text.startsWith("CREATE TABLE", Qt::CaseInsensitive) || (withRows && text.startsWith("INSERT INTO")))
            Connection().ExecSQL(statement.text);
    }
    Connection().ExecSQL("create view album_artist as select a.title, r.name from album a "
                         "join artist r on r.artist_id = a.artist_id");
}

// Alphabetical, the order in which the tests expect the Tables category to list them.
QStringList TChinookSchema::TableNames()
{
    return {"album",    "artist", "customer", "employee",       "genre", "invoice",
            "invoice_line", "media_type", "playlist", "playlist_track", "track"};
}

// Builds the main form on the application instance and logs both sides on before the constructor
// returns.
TLoggedOnMainForm::TLoggedOnMainForm(const TUiServers& servers)
    : m_main(std::make_unique<TMainForm>(TCorvantis::Instance("corvantis", {})))
{
    LogOnMainForm(*m_main, servers);
}

// Order of teardown: message boxes closed, form destroyed, each factory's logon disconnected and
// its form freed, then the application object destroyed.
TLoggedOnMainForm::~TLoggedOnMainForm()
{
    CloseMessageBoxes();
    m_main.reset();
    if (TApp::Exists()) {
        for (TDBObjectFactory* factory : {DBConvertApp().SourceDBFactory(), DBConvertApp().TargetDBFactory()}) {
            factory->GetLogon().Disconnect();
            factory->GetLogon().FreeLogonForm();
        }
    }
    TCorvantis::Destroy();
}

// Logs on only when test servers are configured. Otherwise m_main stays empty.
TToolsTestRun::TToolsTestRun()
{
    if (UiServers())
        m_main = std::make_unique<TLoggedOnMainForm>(*UiServers());
}

// Searches the children of the category node under the root at row 0 (category 0 for tables, 1 for
// views). An invalid index means no node has that name.
QModelIndex TreeObject(const QTreeView& tree, int category, const QString& name)
{
    const QAbstractItemModel* model = tree.model();
    const QModelIndex parent = model->index(category, 0, model->index(0, 0));
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

QStringList TreeObjects(const QTreeView& tree, int category)
{
    const QAbstractItemModel* model = tree.model();
    const QModelIndex parent = model->index(category, 0, model->index(0, 0));
    QStringList names;
    for (int row = 0; row < model->rowCount(parent); ++row)
        names.append(model->index(row, 0, parent).data().toString());
    return names;
}

// Expands the parent and scrolls, so the node has a visible rectangle whose centre can be clicked.
void ClickTreeNode(QTreeView& tree, const QModelIndex& index, Qt::MouseButton button)
{
    if (!index.isValid())
        throw std::runtime_error("no such node in " + tree.objectName().toStdString());
    tree.expand(index.parent());
    tree.scrollTo(index);
    const QPoint at = tree.visualRect(index).center();
    if (button != Qt::RightButton) {
        QTest::mouseClick(tree.viewport(), button, {}, at);
        return;
    }
    // The context-menu event a right click brings, sent as the window system would.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree.viewport(), &event);
}

// The wait for the menu is set up before the right click that opens it. The action is looked up
// first, so a wrong name throws before anything is clicked.
void ChooseFromTreePopup(QTreeView& tree, const QModelIndex& index, const char* actionName)
{
    auto* menu = tree.findChild<QMenu*>("pmTree");
    auto* action = menu ? menu->findChild<QAction*>(actionName) : nullptr;
    if (!action)
        throw std::runtime_error(std::string("no popup entry ") + actionName);
    ChooseWhenShown(menu, action);
    ClickTreeNode(tree, index, Qt::RightButton);
}

// The tree is ready when the view is not listing, the root shows rootText, and the root is
// expanded.
void WaitForTree(const TDBObjectView& view, const QTreeView& tree, const QString& rootText)
{
    WaitUntil([&] {
        const QModelIndex root = tree.model()->index(0, 0);
        return !view.IsListing() && root.data().toString() == rootText && tree.isExpanded(root);
    }, "the object tree");
}

// Takes the last visible create-table dialog among the form's children, since earlier steps may
// have left hidden ones behind.
TCreateTableDlg& WaitForCreateTableDlg(const TMainForm& main)
{
    TCreateTableDlg* shown = nullptr;
    WaitUntil([&] {
        for (auto* dialog : main.findChildren<TCreateTableDlg*>())
            shown = dialog->isVisible() ? dialog : shown;
        return shown != nullptr;
    }, "the create-table dialog");
    return *shown;
}

// The new window is taken by index at the old count: with 1 window before, the new one is child 1.
TSqlForm& OpenSqlWindow(TMainForm& main, bool target)
{
    const int before = main.Pager().Count();
    auto* button = Control<QToolButton>(main, "tbSqlQuery");
    ChooseWhenShown(button->menu(), main.Action(target ? "actTargetSqlQuery" : "actSourceSqlQuery"));
    Click(button);
    WaitUntil([&] { return main.Pager().Count() == before + 1; }, "the SQL window");
    auto* form = qobject_cast<TSqlForm*>(main.Pager().ChildAt(before)->widget());
    if (!form)
        throw std::runtime_error("the new child window is no SQL window");
    return *form;
}

void StartRunInSqlWindow(TSqlForm& form, const QString& text)
{
    QsciScintilla& editor = form.Editor();
    // Shortcuts reach the focused control of the active window only.
    QWidget* window = form.window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        throw std::runtime_error("the main window does not become active");
    editor.setFocus();
    editor.selectAll();
    // Short single-line text is typed key by key. Longer or multi-line text, such as a 2500-line
    // script, goes in through the clipboard and Ctrl+V.
    if (text.size() <= 200 && !text.contains('\n')) {
        QTest::keyClick(&editor, Qt::Key_Delete);
        QTest::keyClicks(&editor, text);
    } else {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    }
    // The editor must hold exactly the given text before F8 is pressed.
    if (editor.text() != text)
        throw std::runtime_error("the editor holds " + editor.text().toStdString());
    // F8 starts the run at once (or ends it at once when there is nothing to run), before the key
    // click returns. On a loaded machine a key has once been lost before it reached the window
    // (CI; not seen here): the key is then pressed once more, as a user would, after closing a
    // menu still open and bringing the window to the front, and a second loss fails with what
    // had the keys.
    QSignalSpy finished(&form, &TSqlForm::finished);
    const auto started = [&] { return form.IsRunning() || finished.count() > 0; };
    QTest::keyClick(&editor, Qt::Key_F8);
    if (started())
        return;
    const QWidget* active = QApplication::activeWindow();
    QWidget* popup = QApplication::activePopupWidget();   // an open menu takes every key
    std::fprintf(stderr, "StartRunInSqlWindow: F8 was lost (active window: %s, popup: %s); pressed again\n",
                 active ? qPrintable(active->objectName()) : "none",
                 popup ? popup->metaObject()->className() : "none");
    if (popup)
        popup->close();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        throw std::runtime_error("the main window does not become active again");
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_F8);
    if (!started()) {
        active = QApplication::activeWindow();
        const QWidget* focus = QApplication::focusWidget();
        throw std::runtime_error(std::string("F8 started no run (active window: ") +
                                 (active ? qPrintable(active->objectName()) : "none") + ", focus: " +
                                 (focus ? qPrintable(focus->objectName()) : "none") + ")");
    }
}

// Polls until IsRunning is false. It returns at once when no run has started.
void WaitForSqlRun(TSqlForm& form, int timeoutMs)
{
    WaitUntil([&] { return !form.IsRunning(); }, "the SQL window's run", timeoutMs);
}

// The spy is set before the run starts, so a run that finishes at once is counted. On timeout, the
// error adds the form's running state and information text.
void RunInSqlWindow(TSqlForm& form, const QString& text)
{
    QSignalSpy finished(&form, &TSqlForm::finished);
    StartRunInSqlWindow(form, text);
    try {
        WaitUntil([&] { return finished.count() > 0; }, "the SQL window's run", 30000);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(e.what()) + " (running: " + (form.IsRunning() ? "yes" : "no") +
                                 ", information: " + form.InfoText().toStdString() + ")");
    }
}

}  // namespace corvantis::test
