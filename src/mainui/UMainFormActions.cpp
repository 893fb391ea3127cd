// The main window's actions, menus, toolbar and panels, and what each command does.
#include "mainui/UMainForm.h"

#include "app/ui/UTaskListForm.h"
#include "db/ui/UDBToDBLogonForm.h"
#include "mainui/UDBObjectView.h"
#include "mainui/UDialogFactory.h"
#include "mainui/UMDIArrange.h"
#include "mainui/UMDIPager.h"
#include "options/UConvertTypeOptions.h"
#include "periphery/UHelp.h"
#include "periphery/UShellOpen.h"
#include "periphery/UUiErrorHandler.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace corvantis {

namespace {

// The tree panel starts wide enough for the sheet captions "PostgreSQL (Source)" and "MySQL (Target)".
constexpr int kPanelMinimumWidth = 233;
// Initial width of the tree panel; the work area gets the rest of the window's width (see 423), so
// a window 1000 wide starts split 300 and 700.
constexpr int kPanelWidth = 300;

// Pairs an action's objectName and caption with a conversion kind; the kind is stored as the
// action's data and read back as a string when the command runs.
struct TKindAction {
    const char* name;
    const char* caption;
    std::string_view kind;
};

// Both tables list the same four kinds in the same order. The conversion actions also go to both
// object trees (see 358); the session actions only to the menu and toolbar.
constexpr TKindAction kConversionActions[] = {
    {"actTableToTable", "Table To Table", kTableToTable},
    {"actQueryToTable", "Query To Table", kQueryToTable},
    {"actTablesToTables", "Tables To Tables", kTableSetToTableSet},
    {"actSimilarTablesTo1Table", "Similar Tables To 1 Table", kTableSetToTable},
};

constexpr TKindAction kSessionActions[] = {
    {"actTableToTableSession", "Table To Table Session", kTableToTable},
    {"actQueryToTableSession", "Query To Table Session", kQueryToTable},
    {"actTablesToTablesSession", "Tables To Tables Session", kTableSetToTableSet},
    {"actSimilarTablesTo1TableSession", "Similar Tables To 1 Table Session", kTableSetToTable},
};

// Builds the QString from pointer and size, so the kind's text need not be null-terminated.
QString KindText(std::string_view kind) { return QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())); }

}  // namespace

// Each action is parented to the window, so Qt frees it with the window, and is registered under
// its name for Action(). A second action of the same name would replace the map entry while the
// first one still lives.
QAction* TMainForm::NewAction(const char* name, const QString& caption)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    m_actions[name] = action;
    return action;
}

// Must run after m_dialogs is set, because three help actions read its links. Must also run before
// CreateMenus, CreateToolBar, CreatePanels and ConnectActions: they look actions up by name, and
// Action raises for an unknown name.
void TMainForm::CreateActions()
{
    const QStyle* look = style();
    NewAction("actLogon", "Logon")->setIcon(look->standardIcon(QStyle::SP_DialogYesButton));
    NewAction("actLogoff", "Logoff")->setIcon(look->standardIcon(QStyle::SP_DialogNoButton));
    for (const auto& entry : kConversionActions) {
        QAction* action = NewAction(entry.name, entry.caption);
        action->setData(KindText(entry.kind));
        m_conversionActions.append(action);
    }
    for (const auto& entry : kSessionActions) {
        QAction* action = NewAction(entry.name, entry.caption);
        action->setData(KindText(entry.kind));
        m_sessionActions.append(action);
    }
    m_sqlActions = {NewAction("actSourceSqlQuery", "Source DB Sql Query"),
                    NewAction("actTargetSqlQuery", "Target DB Sql Query"),
                    NewAction("actOpenSourceSqlFile", "Open Source Sql File"),
                    NewAction("actOpenTargetSqlFile", "Open Target Sql File")};
    NewAction("actExit", "Exit")->setShortcut(QKeySequence::Quit);
    NewAction("actDatabaseInformation", "Database Information");
    NewAction("actCreateBatchFile", "Create Batch File");
    NewAction("actScheduledTasks", "Scheduled Tasks");
    NewAction("actSelectTask", "Select Task")->setIcon(look->standardIcon(QStyle::SP_FileDialogListView));
    NewAction("actWindowArrange", "Arrange");
    NewAction("actWindowCascade", "Cascade");
    NewAction("actWindowClose", "Close");
    NewAction("actWindowMinimizeAll", "Minimize All");
    NewAction("actWindowTileHorizontal", "Tile Horizontally");
    NewAction("actWindowTileVertical", "Tile Vertically");
    NewAction("actHelpContent", "Content")->setShortcut(QKeySequence::HelpContents);
    NewAction("actShowLog", "Show Log");
    NewAction("actOpenExceptionFile", "Open Exception File");
    // Homepage, Support Email and Check Update start disabled when their link is empty; nothing in
    // this file enables them later.
    NewAction("actHomepage", "Homepage")->setEnabled(!m_dialogs->Links().homepage.empty());
    NewAction("actSupportEmail", "Support Email")->setEnabled(!m_dialogs->Links().supportEmail.empty());
    NewAction("actCheckUpdate", "Check Update")->setEnabled(!m_dialogs->Links().checkUpdateUrl.empty());
    NewAction("actAbout", "About");
    // Replaces the caption given on the line above, reaching the action through its name.
    Action("actAbout")->setText("About Corvantis");
}

void TMainForm::CreateMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    file->addActions(m_conversionActions);
    file->addSeparator();
    file->addActions(m_sqlActions);
    file->addSeparator();
    QMenu* openSession = file->addMenu("Open Session");
    openSession->setObjectName("mnuOpenSession");
    openSession->addActions(m_sessionActions);
    // Keeps the submenu's own entry in File, which is separate from the four session actions it
    // holds.
    m_openSessionMenu = openSession->menuAction();
    file->addSeparator();
    file->addAction(Action("actExit"));

    QMenu* database = menuBar()->addMenu("&Database");
    database->setObjectName("mnuDatabase");
    database->addActions({Action("actLogon"), Action("actLogoff"), Action("actDatabaseInformation")});

    QMenu* tools = menuBar()->addMenu("&Tools");
    tools->setObjectName("mnuTools");
    tools->addActions({Action("actCreateBatchFile"), Action("actScheduledTasks")});

    QMenu* window = menuBar()->addMenu("&Window");
    window->setObjectName("mnuWindow");
    window->addActions({Action("actWindowArrange"), Action("actWindowCascade"), Action("actWindowClose"),
                        Action("actWindowMinimizeAll"), Action("actWindowTileHorizontal"),
                        Action("actWindowTileVertical")});

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    help->addAction(Action("actHelpContent"));
    help->addSeparator();
    help->addActions({Action("actShowLog"), Action("actOpenExceptionFile")});
    help->addSeparator();
    help->addActions({Action("actHomepage"), Action("actSupportEmail")});
    help->addSeparator();
    help->addActions({Action("actCheckUpdate"), Action("actAbout")});
}

// Needs m_tlbMain, so it is only called from CreateToolBar. InstantPopup opens the menu on any
// click, since the button has no default action of its own. The menu is parented to the button and
// goes with it. Every button made here is collected in m_loggedOnButtons.
QToolButton* TMainForm::NewDropDownButton(const char* name, const QString& text, const QList<QAction*>& actions)
{
    auto* button = new QToolButton(m_tlbMain);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->addActions(actions);
    button->setMenu(menu);
    m_tlbMain->addWidget(button);
    m_loggedOnButtons.append(button);
    return button;
}

void TMainForm::CreateToolBar()
{
    m_tlbMain = addToolBar("Main");
    m_tlbMain->setObjectName("tlbMain");
    m_tlbMain->setMovable(false);
    m_tlbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_tlbMain->addAction(Action("actLogon"));
    // widgetForAction returns the button the toolbar made for the action, so it works only after
    // addAction; naming it gives that button an objectName.
    m_tlbMain->widgetForAction(Action("actLogon"))->setObjectName("tbLogon");
    m_tlbMain->addAction(Action("actLogoff"));
    m_tlbMain->widgetForAction(Action("actLogoff"))->setObjectName("tbLogoff");
    m_tlbMain->addSeparator();
    NewDropDownButton("tbImport", "Import", m_conversionActions)->setToolTip("Import");
    // Only the two query actions (indexes 0 and 1 as built in CreateActions) go on this button;
    // the two open-file actions appear only in the File menu.
    NewDropDownButton("tbSqlQuery", "Sql Query", {m_sqlActions[0], m_sqlActions[1]});
    NewDropDownButton("tbOpenSession", "Open Session File", m_sessionActions);
    m_tlbMain->addAction(Action("actSelectTask"));
    m_tlbMain->widgetForAction(Action("actSelectTask"))->setObjectName("tbSelectTask");
}

// Builds one sheet: the schema label and combo box in a row with the tree below, all handed to a
// TDBObjectView together with the conversion actions, so m_conversionActions must already be
// filled. The sheet's widgets are stored in the side's members and the sheet is added as the next
// tab.
QWidget* TMainForm::CreateDBSheet(QTabWidget* pages, TSide side)
{
    const bool source = side == TSide::Source;
    auto* sheet = new QWidget(pages);
    sheet->setObjectName(source ? "tsSourceDB" : "tsTargetDB");
    auto* schema = new QComboBox(sheet);
    schema->setObjectName(source ? "cbbSourceSchema" : "cbbTargetSchema");
    schema->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* label = new QLabel("&Schema", sheet);
    label->setObjectName(source ? "lblSourceSchema" : "lblTargetSchema");
    // The "&" in "&Schema" makes Alt+S move focus to the buddy combo box.
    label->setBuddy(schema);
    auto* tree = new QTreeView(sheet);
    tree->setObjectName(source ? "tvSourceDB" : "tvTargetDB");
    auto* view = new TDBObjectView(tree, label, schema, m_conversionActions, this);
    view->setObjectName(source ? "SourceObjectView" : "TargetObjectView");
    // The view-data handler captures the side by value; the other two handlers get the view, and
    // the table info, passed in by the view itself. All three run their command through
    // RunGuarded.
    view->SetViewDataHandler([this, side] { RunGuarded(this, [this, side] { ViewTableData(side); }); });
    view->SetCreateTableHandler([this](TDBObjectView& objects) { RunGuarded(this, [&] { CreateTable(objects); }); });
    view->SetViewStructHandler([this](TDBObjectView& objects, const TTableInfo& tableInfo) {
        RunGuarded(this, [&] { ViewTableStruct(objects, tableInfo); });
    });

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(schema, 1);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(row);
    layout->addWidget(tree, 1);
    (source ? m_cbbSourceSchema : m_cbbTargetSchema) = schema;
    (source ? m_tvSourceDB : m_tvTargetDB) = tree;
    (source ? m_sourceView : m_targetView) = view;
    // Called for Source first, so the source sheet is tab 0 and the target sheet tab 1.
    pages->addTab(sheet, source ? "Source DB" : "Target DB");
    return sheet;
}

// The splitter holds the tree panel on the left and, on the right, the child-window tab bar above
// the MDI area. The pager ties the tab bar to the MDI area, and each change in its count updates
// the hint.
void TMainForm::CreatePanels()
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("splMain");
    // Neither side can be dragged down to zero width; the tree panel also keeps
    // kPanelMinimumWidth.
    splitter->setChildrenCollapsible(false);

    auto* panel = new QWidget(splitter);
    panel->setObjectName("pnlBg");
    panel->setMinimumWidth(kPanelMinimumWidth);
    m_pgDBs = new QTabWidget(panel);
    m_pgDBs->setObjectName("pgDBs");
    CreateDBSheet(m_pgDBs, TSide::Source);
    CreateDBSheet(m_pgDBs, TSide::Target);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_pgDBs);

    auto* children = new QWidget(splitter);
    children->setObjectName("pnlChildren");
    m_pgcChild = new QTabBar(children);
    m_pgcChild->setObjectName("pgcChild");
    m_pgcChild->setDocumentMode(true);
    m_pgcChild->setExpanding(false);
    m_mdiArea = new QMdiArea(children);
    m_mdiArea->setObjectName("mdiArea");
    auto* childLayout = new QVBoxLayout(children);
    childLayout->setContentsMargins(0, 0, 0, 0);
    childLayout->setSpacing(0);
    childLayout->addWidget(m_pgcChild);
    childLayout->addWidget(m_mdiArea, 1);
    // The hint label lives in the MDI area's viewport and is laid out there, so it stays centred
    // over the empty work area as it resizes.
    m_lblHint = new QLabel(m_mdiArea->viewport());
    m_lblHint->setObjectName("lblHint");
    m_lblHint->setAlignment(Qt::AlignCenter);
    m_lblHint->setWordWrap(true);
    QPalette hintPalette = m_lblHint->palette();
    // QLabel draws its text in the WindowText colour, so changing that palette entry turns only
    // the hint's text white.
    hintPalette.setColor(QPalette::WindowText, QColor(Qt::white));
    m_lblHint->setPalette(hintPalette);
    auto* hintLayout = new QVBoxLayout(m_mdiArea->viewport());
    hintLayout->addWidget(m_lblHint);

    splitter->addWidget(panel);
    splitter->addWidget(children);
    // Stretch factor 1 on the work area (index 1): when the window grows or shrinks, the change
    // goes to the work area and the tree panel keeps its width.
    splitter->setStretchFactor(1, 1);
    // Uses the window's width at this point of construction. When the sizes do not add up to the
    // splitter's real width, the splitter shares out the difference in proportion to them.
    splitter->setSizes({kPanelWidth, width() - kPanelWidth});
    setCentralWidget(splitter);
    // Built only after m_mdiArea and m_pgcChild exist, since it is handed both.
    m_pager = new TMDIPager(this, m_mdiArea, m_pgcChild, m_dialogs->Links().supportEmail);
    connect(m_pager, &TMDIPager::countChanged, this, [this] { UpdateHint(); });
}

void TMainForm::ConnectActions()
{
    // Wraps each command in RunGuarded and connects it to the named action's triggered signal; the
    // command is copied into the slot.
    const auto on = [this](const char* name, auto command) {
        connect(Action(name), &QAction::triggered, this, [this, command] { RunGuarded(this, command); });
    };
    on("actLogon", [this] { Logon(); });
    on("actLogoff", [this] { Logoff(); });
    on("actSelectTask", [this] { SelectTask(); });
    on("actExit", [this] { close(); });
    // The objectName is turned back into a name for Action. The slot reads the kind from the
    // action's data each time it fires, so changing the data later changes what runs.
    for (QAction* action : m_conversionActions)
        on(action->objectName().toLatin1().constData(), [this, action] { RunConversion(action->data().toString()); });
    for (QAction* action : m_sessionActions)
        on(action->objectName().toLatin1().constData(), [this, action] { OpenSession(action->data().toString(), {}); });
    on("actCreateBatchFile", [this] { CreateBatchFile(); });
    on("actScheduledTasks", [this] { ShowTaskList(this); });
    on("actSourceSqlQuery", [this] { OpenSqlQuery(TSide::Source); });
    on("actTargetSqlQuery", [this] { OpenSqlQuery(TSide::Target); });
    on("actOpenSourceSqlFile", [this] { OpenSqlFile(TSide::Source); });
    on("actOpenTargetSqlFile", [this] { OpenSqlFile(TSide::Target); });
    on("actDatabaseInformation", [this] { ShowDatabaseInformation(); });
    ConnectHelpActions();
    ConnectWindowActions();
}

// The links are copied into the slots by value, so the homepage and support slots keep the
// addresses as they were at connect time. Of the help commands, only the exception-file command
// goes through RunGuarded.
void TMainForm::ConnectHelpActions()
{
    const TDesktopLinks& links = m_dialogs->Links();
    connect(Action("actHelpContent"), &QAction::triggered, this, [this] { OpenHelpTopic(this, "index.html"); });
    connect(Action("actShowLog"), &QAction::triggered, this, [this] { ShowLog(); });
    connect(Action("actOpenExceptionFile"), &QAction::triggered, this,
            [this] { RunGuarded(this, [this] { OpenExceptionFile(); }); });
    connect(Action("actHomepage"), &QAction::triggered, this, [this, links] {
        OpenOrShowLocation(this, QUrl(QString::fromStdString(links.homepage)));
    });
    connect(Action("actSupportEmail"), &QAction::triggered, this, [this, links] {
        // Builds a mailto: URL from the support address.
        OpenOrShowLocation(this, QUrl("mailto:" + QString::fromStdString(links.supportEmail)));
    });
    connect(Action("actCheckUpdate"), &QAction::triggered, this, [this] { m_dialogs->CheckUpdate(this); });
    connect(Action("actAbout"), &QAction::triggered, this, [this] { m_dialogs->ShowAbout(this); });
}

// All window commands act on m_mdiArea, so this must run after CreatePanels. Cascade and Close
// connect straight to QMdiArea's slots; the others call helpers that take the area.
void TMainForm::ConnectWindowActions()
{
    connect(Action("actWindowArrange"), &QAction::triggered, this, [this] { ArrangeMinimized(*m_mdiArea); });
    connect(Action("actWindowCascade"), &QAction::triggered, m_mdiArea, &QMdiArea::cascadeSubWindows);
    connect(Action("actWindowClose"), &QAction::triggered, m_mdiArea, &QMdiArea::closeActiveSubWindow);
    connect(Action("actWindowMinimizeAll"), &QAction::triggered, this, [this] { MinimizeAll(*m_mdiArea); });
    connect(Action("actWindowTileHorizontal"), &QAction::triggered, this, [this] { TileHorizontally(*m_mdiArea); });
    connect(Action("actWindowTileVertical"), &QAction::triggered, this, [this] { TileVertically(*m_mdiArea); });
}

}  // namespace corvantis
