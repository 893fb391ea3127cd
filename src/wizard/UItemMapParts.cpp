/*
 * Implements the item-map page of the many-to-many wizard and the "Map Fields" dialog opened from
 * each of its rows. TNToNItemMapController owns the grid and three column sub-controllers (source,
 * destination, fields) made by the session object factory, and each of them reaches the grid cells
 * and the item sets back through Owner(). User edits reach CellChanged through cellChanged, but
 * writes made inside Quietly are ignored, so filling the grid never drops field maps or triggers
 * refreshes. Field maps live in Options().FieldsMaps keyed by source item; the fields column
 * points the shared source and destination options at one row before computing or editing a map
 * and restores them through a TSidesSnapshot afterwards.
 */
#include "wizard/UItemMapParts.h"

#include "base/UClassCreators.h"
#include "dialect/UDBHelper.h"
#include "dialect/UTableCreator.h"
#include "logon/UDBObjectFactory.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UProcessObjects.h"
#include "options/UDestSetOptions.h"
#include "options/UFieldsMapStringTranslator.h"
#include "options/UItemMapOptions.h"
#include "options/USchemaChoiceOptions.h"
#include "options/USourceSetOptions.h"
#include "periphery/UGridChoiceDelegate.h"
#include "periphery/UUiErrorHandler.h"
#include "wizard/UServerCall.h"
#include "wizard/UWizardDlg.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UItemMapUIPackage, TItemMapUIPackage);
CORVANTIS_REGISTER_CLASS(UNullItemMapUIPackage, TNullItemMapUIPackage);
CORVANTIS_REGISTER_CLASS(UNullItemMapController, TNullItemMapController);
CORVANTIS_REGISTER_CLASS(UTableItemMapSourceColumnController, TTableItemMapSourceColumnController);
CORVANTIS_REGISTER_CLASS(UTableItemMapDestColumnController, TTableItemMapDestColumnController);
CORVANTIS_REGISTER_CLASS(UTableItemMapFiledsConfigColumnController, TTableItemMapFiledsConfigColumnController);

namespace {

// Registered with a creator that receives the convert type options, because the constructor needs
// the source and destination types to pick its column controllers.
const TClassCreatorRegistration kNToNItemMapController(
    "UNToNItemMapController.TNToNItemMapController", TConvertTypeCreator([](const TConvertTypeOptions& options) {
        return std::unique_ptr<TObject>(std::make_unique<TNToNItemMapController>(options));
    }));

QString Q(const std::string& text) { return QString::fromStdString(text); }

// kToBeCreated marks a row whose destination table does not exist yet.
bool IsToBeCreated(const std::string& dest) { return dest == kToBeCreated; }

// The item name without a folder part and without the text from its last "." on.
std::string BareItemName(const std::string& name)
{
    std::string bare = name;
    const std::size_t folder = bare.find_last_of("/\\");
    if (folder != std::string::npos)
        bare = bare.substr(folder + 1);
    const std::size_t dot = bare.rfind('.');
    // Example: "data/sub\orders.csv" becomes "orders"; the dot > 0 test keeps a name that starts
    // with "." whole, so ".hidden" stays ".hidden".
    if (dot != std::string::npos && dot > 0)
        bare = bare.substr(0, dot);
    return bare;
}

// Returns a pointer into names so callers get the stored spelling; the first case-insensitive
// match wins, and null means no match.
const std::string* FindIgnoringCase(const std::vector<std::string>& names, const std::string& name)
{
    for (const auto& candidate : names) {
        if (EqualsIgnoreCase(candidate, name))
            return &candidate;
    }
    return nullptr;
}

// Space, Enter and Return on a cell of the column press the button drawn in it, as they would a
// real button; other keys and other columns go on to the grid.
class TCellButtonKeys : public QObject {
public:
    // Parented to the grid, so the filter is deleted together with it.
    TCellButtonKeys(QTableWidget& grid, int column, std::function<void(int row)> press)
        : QObject(&grid), m_grid(grid), m_column(column), m_press(std::move(press))
    {
        grid.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_grid || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool pressKey = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const QModelIndex current = m_grid.currentIndex();
        // Any modifier other than the keypad one lets the key through, so e.g. Shift+Space keeps
        // its ordinary meaning in the grid.
        if (!pressKey || key->modifiers() & ~Qt::KeypadModifier || !current.isValid() || current.column() != m_column)
            return false;
        m_press(current.row());
        // Returning true consumes the key so the grid does not also act on it.
        return true;
    }

private:
    QTableWidget& m_grid;
    int m_column;
    std::function<void(int row)> m_press;
};

TViewSourceDataHook& ViewSourceDataHook()
{
    // One hook for the whole process, empty until SetViewSourceDataHook is called; rows get a view
    // button only while it is set.
    static TViewSourceDataHook hook;
    return hook;
}

}  // namespace

void SetViewSourceDataHook(TViewSourceDataHook hook) { ViewSourceDataHook() = std::move(hook); }

TItemMapUIPackage::TItemMapUIPackage()
{
    Mandatory(grdTables, "grdTables");
    Mandatory(btnSelectAll, "btnSelectAll");
    Mandatory(btnSelectNone, "btnSelectNone");
}

// "Map Fields".

TMapFieldsDlg::TMapFieldsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("MapFieldsDlg");
    setWindowTitle("Map Fields");
    // Window modality blocks only the page's window while the dialog is up.
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    auto* pair = new QLabel;
    pair->setObjectName("lblItems");
    layout->addWidget(pair);
    QTableWidget* fields =
        TWizardDlg::NewGrid("grdFields", {"Include", "Source Field", "Destination Field", "Date Format", "NULLIF"});
    pair->setBuddy(fields);
    layout->addWidget(fields, 1);
    QBoxLayout* buttons = TWizardDlg::NewSelectButtons();
    QPushButton* ok = TWizardDlg::NewButton("btnOK", "OK");
    ok->setDefault(true);
    QPushButton* cancel = TWizardDlg::NewButton("btnCancel", "Cancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Cancel rejects directly; OK is wired up by TFieldsMapper so the map can be validated before
    // the dialog closes.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 420);
}

TFieldsMapper::TFieldsMapper(TSourceOptions& source, TDestOptions& dest, TNameValueList& fieldsMaps, QWidget* parent)
    : m_fieldsMaps(fieldsMaps), m_dialog(new TMapFieldsDlg(parent))
{
    m_package.Bind(*m_dialog);
    m_controller.SetSides(&source, &dest);
    m_controller.BindUI(m_package);
    // A failed validation leaves the dialog open for correction.
    QObject::connect(m_dialog->findChild<QPushButton*>("btnOK"), &QPushButton::clicked, m_dialog.data(), [this] {
        if (m_controller.Validate())
            m_dialog->accept();
    });
}

// The dialog is deleted here even though it has a parent, so it cannot outlive the mapper whose
// members its connected lambdas use.
TFieldsMapper::~TFieldsMapper() { delete m_dialog; }

void TFieldsMapper::Edit(const std::string& item, const std::string& destTable,
                         std::function<void(bool stored)> done)
{
    m_item = item;
    m_dialog->findChild<QLabel*>("lblItems")->setText("Source: " + Q(item) + "    Destination: " + Q(destTable));
    // An item with no stored map gets an empty string, which makes ShowMap build the automatic
    // map.
    m_controller.ShowMap(m_fieldsMaps.Value(item));
    // The dialog is reused for every row, so the previous handler is dropped; otherwise earlier
    // done callbacks would run again and store maps under stale items.
    QObject::disconnect(m_dialog.data(), &QDialog::finished, nullptr, nullptr);
    QObject::connect(m_dialog.data(), &QDialog::finished, m_dialog.data(), [this, done = std::move(done)](int result) {
        const bool ok = result == QDialog::Accepted;
        // Only an accepted dialog stores the map; a cancelled one leaves FieldsMaps alone, but
        // done still runs so the caller can restore its sides.
        if (ok)
            m_fieldsMaps.SetValue(m_item, m_controller.MapString());
        if (done)
            done(ok);
    });
    // open() returns at once, so the outcome arrives only through the finished handler above.
    m_dialog->open();
    // OK is the way out the user most often takes; the grid gets no current cell before a click.
    m_dialog->findChild<QPushButton*>("btnOK")->setFocus();
}

std::string TFieldsMapper::DefaultMap()
{
    // The dialog is never shown here; only its controller is used to compute the automatic map for
    // the currently selected sides.
    m_controller.ShowMap({});
    return m_controller.MapString();
}

// Controller.

namespace {

template <class T>
T* AddColumnController(TNToNItemMapController& owner, std::unique_ptr<TObject> object, std::string_view expected,
                       const std::function<TDataConvertController*(std::unique_ptr<TDataConvertController>)>& add)
{
    // The factory object is checked against T, given its owner and handed to add; add returns the
    // stored controller, which is cast back to T for the typed member.
    auto typed = CheckedCast<T>(std::move(object), expected, expected);
    typed->SetOwner(&owner);
    return static_cast<T*>(add(std::move(typed)));
}

}  // namespace

TNToNItemMapController::TNToNItemMapController(const TConvertTypeOptions& options)
{
    TConvertSessionObjectFactory& factory = SessionObjectFactory();
    const std::string sourceType = SetBaseType(options.SourceType());
    const std::string destType = SetBaseType(options.DestType());
    // AddSubController takes ownership, and InitUIForSubControllers later binds every
    // sub-controller added this way.
    auto add = [this](std::unique_ptr<TDataConvertController> controller) {
        return AddSubController(std::move(controller));
    };
    m_source = AddColumnController<TTableItemMapSourceColumnController>(
        *this, factory.NewItemMapSourceColumnController(sourceType), "TTableItemMapSourceColumnController", add);
    m_dest = AddColumnController<TTableItemMapDestColumnController>(
        *this, factory.NewItemMapDestColumnController(destType), "TTableItemMapDestColumnController", add);
    m_fields = AddColumnController<TTableItemMapFiledsConfigColumnController>(
        *this, factory.NewItemMapFiledsConfigColumnController(destType), "TTableItemMapFiledsConfigColumnController", add);
}

TNToNItemMapController& TItemMapColumnController::Owner() const
{
    // Raises an error rather than dereferencing null when a column controller is used without an
    // owning item map.
    if (!m_owner)
        throw EConvertError(ClassName() + " has no item map");
    return *m_owner;
}

TNToNItemMapOptions& TNToNItemMapController::Options() const { return ModelAs<TNToNItemMapOptions>(); }

TNItemSourceSetOptions& TNToNItemMapController::SourceSet() const
{
    // Sets that are not of the many-item kind fail the cast and raise an error.
    auto* sourceSet = dynamic_cast<TNItemSourceSetOptions*>(Options().SourceSetLink());
    if (!sourceSet)
        throw EConvertError("The item map has no many-item source set");
    return *sourceSet;
}

TNItemDestSetOptions& TNToNItemMapController::DestSet() const
{
    auto* destSet = dynamic_cast<TNItemDestSetOptions*>(Options().DestSetLink());
    if (!destSet)
        throw EConvertError("The item map has no many-item destination set");
    return *destSet;
}

std::unique_ptr<TDataConvertView> TNToNItemMapController::CreateView()
{
    TItemMapUIPackage& package = ItemPackage();
    QTableWidget* grid = package.grdTables;
    auto view = std::make_unique<TDataConvertView>(package.Form());
    // The delegate is parented to the grid and deleted with it; m_destChoices only points at it.
    m_destChoices = new TGridChoiceDelegate(false, grid);
    grid->setItemDelegateForColumn(Columns().dest, m_destChoices);
    // CurrentChanged opens the destination editor as soon as the cursor moves onto its cell.
    grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed);
    grid->setColumnHidden(Columns().result, true);
    grid->setColumnHidden(Columns().rows, true);
    // The destination takes the width; the fields button and the results keep to their contents.
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setSectionResizeMode(Columns().dest, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(Columns().source, QHeaderView::Interactive);
    // Rows are ticked quietly so CellChanged does not refresh once per row; a single fields
    // refresh afterwards builds default maps for newly included rows.
    auto checkAll = [this](bool on) {
        Quietly([&] {
            for (int r = 0; r < Grid().rowCount(); ++r)
                SetIncluded(r, on);
        });
        RunGuarded(Page(), [this] { m_fields->Refresh(); });
    };
    QObject::connect(package.btnSelectAll, &QAbstractButton::clicked, grid, [checkAll] { checkAll(true); });
    QObject::connect(package.btnSelectNone, &QAbstractButton::clicked, grid, [checkAll] { checkAll(false); });
    QObject::connect(grid, &QTableWidget::cellChanged, grid, [this](int row, int column) {
        // Programmatic writes made inside Quietly are skipped here.
        if (!m_quiet)
            RunGuarded(Page(), [&] { CellChanged(row, column); });
    });
    auto pressFields = [this](int row) { RunGuarded(Page(), [&] { m_fields->Clicked(row); }); };
    // The fields cell acts as a button on click, and TCellButtonKeys gives the same press from the
    // keyboard.
    QObject::connect(grid, &QTableWidget::cellClicked, grid, [this, pressFields](int row, int column) {
        if (column == Columns().fields)
            pressFields(row);
    });
    new TCellButtonKeys(*grid, Columns().fields, pressFields);
    return view;
}

void TNToNItemMapController::InitUIForSubControllers()
{
    for (const auto& sub : SubControllers()) {
        // Every sub-controller shares this controller's model and UI package.
        sub->SetModel(Model());
        sub->BindUI(*Package());
    }
}

void TNToNItemMapController::Quietly(const std::function<void()>& work)
{
    // The previous value is restored rather than false, so a nested Quietly call (SetIncluded
    // inside checkAll's loop) leaves the outer one quiet; it is restored before rethrowing as
    // well.
    const bool was = std::exchange(m_quiet, true);
    try {
        work();
    } catch (...) {
        m_quiet = was;
        throw;
    }
    m_quiet = was;
}

void TNToNItemMapController::SetRowCount(int rows)
{
    Quietly([&] {
        QTableWidget& grid = Grid();
        // Clearing to zero rows first discards every old item and cell widget, so each row is
        // built fresh and included by default.
        grid.setRowCount(0);
        grid.setRowCount(rows);
        const QIcon fieldsIcon = grid.style()->standardIcon(QStyle::SP_FileDialogDetailedView);
        for (int r = 0; r < rows; ++r) {
            auto* include = new QTableWidgetItem;
            // The include cell is checkable but not editable, the source cell is read-only, and
            // the destination cell keeps default flags so the choice delegate can edit it.
            include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            include->setCheckState(Qt::Checked);
            grid.setItem(r, Columns().include, include);
            auto* source = new QTableWidgetItem;
            source->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid.setItem(r, Columns().source, source);
            if (ViewSourceDataHook())
                AddViewButton(r);
            grid.setItem(r, Columns().dest, new QTableWidgetItem);
            auto* fields = new QTableWidgetItem(fieldsIcon, {});
            fields->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            fields->setToolTip("Map Fields");
            grid.setItem(r, Columns().fields, fields);
            // Result and row-count cells are read-only; the count is right-aligned like a number.
            for (int column : {Columns().result, Columns().rows}) {
                auto* result = new QTableWidgetItem;
                result->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                if (column == Columns().rows)
                    result->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid.setItem(r, column, result);
            }
        }
    });
}

void TNToNItemMapController::AddViewButton(int row)
{
    // The button sits at the right of the cell; the name shows through at its left.
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    // A one-pixel right margin keeps the button off the grid line.
    layout->setContentsMargins(0, 0, 1, 0);
    layout->addStretch();
    auto* view = new QToolButton;
    view->setObjectName("btnViewItem");
    view->setText("...");
    view->setToolTip("View Data");
    view->setAutoRaise(true);
    layout->addWidget(view);
    Grid().setIndexWidget(Grid().model()->index(row, Columns().source), cell);
    // The row is fixed when the button is made; SetRowCount rebuilds the buttons whenever the rows
    // change.
    QObject::connect(view, &QToolButton::clicked, cell, [this, row] {
        RunGuarded(Page(), [&] { m_source->ViewData(row); });
    });
}

void TNToNItemMapController::FitSourceColumn()
{
    // The names and, after them, the "..." button.
    QTableWidget& grid = Grid();
    grid.resizeColumnToContents(Columns().source);
    if (ViewSourceDataHook())
        grid.setColumnWidth(Columns().source, grid.columnWidth(Columns().source) + grid.fontMetrics().height() + 12);
}

bool TNToNItemMapController::Included(int row) const
{
    // These accessors assume the row's items exist, as SetRowCount creates them for every row.
    return Grid().item(row, Columns().include)->checkState() == Qt::Checked;
}

void TNToNItemMapController::SetIncluded(int row, bool on)
{
    Quietly([&] { Grid().item(row, Columns().include)->setCheckState(on ? Qt::Checked : Qt::Unchecked); });
}

std::string TNToNItemMapController::SourceItem(int row) const
{
    return Grid().item(row, Columns().source)->text().toStdString();
}

void TNToNItemMapController::SetSourceItem(int row, const std::string& name)
{
    Quietly([&] { Grid().item(row, Columns().source)->setText(Q(name)); });
}

std::string TNToNItemMapController::DestItem(int row) const
{
    // The destination is trimmed so stray spaces do not make a different table name; empty means
    // no destination yet.
    return Trim(Grid().item(row, Columns().dest)->text().toStdString());
}

void TNToNItemMapController::SetDestItem(int row, const std::string& name)
{
    Quietly([&] { Grid().item(row, Columns().dest)->setText(Q(name)); });
}

void TNToNItemMapController::RefreshSourceColumn()
{
    // The rows are rebuilt first, which empties the destination cells, then choices are fetched
    // and every row is assigned and included, then default maps are built.
    m_source->Refresh();
    m_dest->RefreshChoices();
    m_dest->Assign(true);
    m_fields->Refresh();
}

void TNToNItemMapController::RefreshDestColumn()
{
    m_dest->RefreshChoices();
    // Destinations of another schema are chosen again; the rows' own choices stay where they can.
    m_dest->Assign(false);
    m_fields->Refresh();
}

void TNToNItemMapController::RefreshPage()
{
    QTableWidget& grid = Grid();
    // The result and row-count columns are shown once a run has ended.
    grid.setColumnHidden(Columns().result, false);
    grid.setColumnHidden(Columns().rows, false);
    // Tables the run created are now destinations of their own. Called when a run has ended: a
    // server that is gone by now is told, not raised into the event loop.
    RunGuarded(Page(), [&] {
        m_dest->RefreshChoices();
        for (int r = 0; r < grid.rowCount(); ++r) {
            // Only included rows still marked to be created are looked up again; DestFor matches
            // them against the refreshed tables, and rows whose table is still missing keep the
            // marker.
            if (!Included(r) || !IsToBeCreated(DestItem(r)))
                continue;
            const std::string created = m_dest->DestFor(SourceItem(r));
            if (!IsToBeCreated(created)) {
                m_destChoices->AddChoice(Q(created));
                SetDestItem(r, created);
            }
        }
        m_fields->Refresh();
    });
}

void TNToNItemMapController::CellChanged(int row, int column)
{
    if (column == Columns().dest) {
        // Another destination table: the map of the old one does not fit it.
        Options().FieldsMaps.Remove(SourceItem(row));
    }
    // A change of inclusion refreshes too, so a newly included row gets its default map.
    if (column == Columns().dest || column == Columns().include)
        m_fields->Refresh();
}

// Source column.

void TTableItemMapSourceColumnController::Refresh()
{
    const std::vector<std::string> names = Owner().SourceSet().Items();
    // SetRowCount leaves every row included with an empty destination.
    Owner().SetRowCount(static_cast<int>(names.size()));
    for (int r = 0; r < static_cast<int>(names.size()); ++r)
        Owner().SetSourceItem(r, names[static_cast<std::size_t>(r)]);
    Owner().FitSourceColumn();
}

void TTableItemMapSourceColumnController::ViewData(int row)
{
    // Only a schema choice names a table to view; other choices, or no hook, do nothing.
    auto* schema = dynamic_cast<TSchemaChoiceOptions*>(&Owner().SourceSet().Choice());
    if (!schema || !ViewSourceDataHook())
        return;
    // The table in its schema: a schema of the chosen set need not be on the connection's path.
    const auto helper = TDBObjectFactory::CreateDBHelper(SourceDBObjectFactory().GetTypeName());
    ViewSourceDataHook()(Owner().PageWidget(),
                         "select * from " + helper->FullTableName(schema->Schema.SourceSchema, Owner().SourceItem(row)));
}

void TTableItemMapSourceColumnController::LoadSessionOptions()
{
    const auto& items = Owner().Options().Items;
    const std::vector<std::string> chosen = Owner().SourceSet().Items();
    Owner().SetRowCount(static_cast<int>(items.size()));
    for (int r = 0; r < static_cast<int>(items.size()); ++r) {
        const TItemMapItem& item = items[static_cast<std::size_t>(r)];
        Owner().SetSourceItem(r, item.SourceItem);
        // A saved row is ticked only when it was selected and its item is still among the chosen
        // ones (case-insensitive); rows for items no longer chosen stay, unticked.
        Owner().SetIncluded(r, item.Selected && FindIgnoringCase(chosen, item.SourceItem));
    }
    Owner().FitSourceColumn();
}

void TTableItemMapSourceColumnController::SaveSessionOptions()
{
    auto& items = Owner().Options().Items;
    items.clear();
    for (int r = 0; r < Owner().Grid().rowCount(); ++r)
        items.push_back({Owner().Included(r), Owner().SourceItem(r), ""});
}

bool TTableItemMapSourceColumnController::DoValidate()
{
    for (int r = 0; r < Owner().Grid().rowCount(); ++r) {
        if (Owner().Included(r))
            return true;
    }
    // No included row: the page shows a message and the grid takes focus.
    ShowPageMessage(Owner().PageWidget(), "please select items");
    Owner().Grid().setFocus();
    return false;
}

// Destination column.

void TTableItemMapDestColumnController::RefreshChoices()
{
    TNItemDestSetOptions& destSet = Owner().DestSet();
    CallServer(Owner().PageWidget(), [&destSet] { destSet.Contain().Refresh(); });
    m_tables.clear();
    // Only a schema container supplies existing tables; any other leaves the to-be-created marker
    // as the sole choice.
    if (auto* schema = dynamic_cast<TSchemaContainOptions*>(&destSet.Contain()))
        m_tables = schema->ExistingTables;
    QStringList choices;
    for (const auto& table : m_tables)
        choices << Q(table);
    // The to-be-created marker is always the last choice.
    choices << kToBeCreated;
    Owner().DestChoices().SetChoices(choices);
}

std::string TTableItemMapDestColumnController::DestFor(const std::string& sourceItem) const
{
    // Example: "data/Orders.csv" gives "Orders", which matches an existing "ORDERS"; failing that,
    // the target's normalised form of the name is tried, and failing both the row is to be
    // created.
    const std::string bare = BareItemName(sourceItem);
    if (const std::string* found = FindIgnoringCase(m_tables, bare))
        return *found;
    std::string normalised;
    try {
        auto creator = TDBObjectFactory::CreateTableCreator<TTableCreator>(TargetDBObjectFactory().GetTypeName());
        normalised = creator->NormalizeTableName(bare);
    } catch (const EConvertError&) {
        // No target logon: the name is looked up as it is.
    }
    if (!normalised.empty()) {
        if (const std::string* found = FindIgnoringCase(m_tables, normalised))
            return *found;
    }
    return kToBeCreated;
}

void TTableItemMapDestColumnController::Assign(bool all)
{
    const QStringList& choices = Owner().DestChoices().Choices();
    for (int r = 0; r < Owner().Grid().rowCount(); ++r) {
        const std::string current = Owner().DestItem(r);
        // With all false, rows already holding a listed real table keep it; empty, to-be-created
        // or vanished destinations are reassigned.
        if (!all && !IsToBeCreated(current) && choices.contains(Q(current)))
            continue;
        const std::string dest = DestFor(Owner().SourceItem(r));
        // A changed destination drops the row's field map, which was built for the old table.
        if (dest != current)
            Owner().Options().FieldsMaps.Remove(Owner().SourceItem(r));
        Owner().SetDestItem(r, dest);
        if (all)
            Owner().SetIncluded(r, true);
    }
}

void TTableItemMapDestColumnController::LoadSessionOptions()
{
    RefreshChoices();
    const auto& items = Owner().Options().Items;
    // Both counts bound the loop, so a grid and a saved list of different lengths are not overrun.
    for (int r = 0; r < Owner().Grid().rowCount() && r < static_cast<int>(items.size()); ++r) {
        const TItemMapItem& item = items[static_cast<std::size_t>(r)];
        std::string dest = Trim(item.DestItem);
        // A stored to-be-created row takes an existing table named like the source item, if there
        // is one now.
        if (EqualsIgnoreCase(dest, kToBeCreated)) {
            const std::string* existing = FindIgnoringCase(m_tables, item.SourceItem);
            dest = existing ? *existing : std::string(kToBeCreated);
        } else if (const std::string* existing = FindIgnoringCase(m_tables, dest)) {
            dest = *existing;
        } else {
            dest = kToBeCreated;
        }
        Owner().SetDestItem(r, dest);
    }
}

void TTableItemMapDestColumnController::SaveSessionOptions()
{
    auto& items = Owner().Options().Items;
    for (int r = 0; r < Owner().Grid().rowCount() && r < static_cast<int>(items.size()); ++r)
        items[static_cast<std::size_t>(r)].DestItem = Owner().DestItem(r);
}

bool TTableItemMapDestColumnController::DoValidate()
{
    bool any = false;
    for (int r = 0; r < Owner().Grid().rowCount(); ++r) {
        if (!Owner().Included(r))
            continue;
        any = true;
        // The first included row without a destination is selected and reported by its 1-based
        // number.
        if (Owner().DestItem(r).empty()) {
            Owner().Grid().selectRow(r);
            ShowPageMessage(Owner().PageWidget(), "please config dest table #" + QString::number(r + 1));
            return false;
        }
    }
    if (!any) {
        ShowPageMessage(Owner().PageWidget(), "please select tables");
        return false;
    }
    return true;
}

// Fields column.

TTableItemMapFiledsConfigColumnController::~TTableItemMapFiledsConfigColumnController() = default;

TFieldsMapper& TTableItemMapFiledsConfigColumnController::EnsureMapper()
{
    // Made on first need and kept, so one dialog serves every row.
    if (!m_mapper) {
        TNItemSourceSetOptions& sourceSet = Owner().SourceSet();
        TNItemDestSetOptions& destSet = Owner().DestSet();
        m_mapper = std::make_unique<TFieldsMapper>(sourceSet.SourceOptions(), destSet.DestOptions(),
                                                   Owner().Options().FieldsMaps, Owner().PageWidget());
    }
    return *m_mapper;
}

void TTableItemMapFiledsConfigColumnController::PointAtRow(int row)
{
    TNItemSourceSetOptions& sourceSet = Owner().SourceSet();
    TNItemDestSetOptions& destSet = Owner().DestSet();
    // The index is the set's own; an item no longer chosen raises an error instead of selecting
    // something else.
    const int index = sourceSet.IndexOfItem(Owner().SourceItem(row));
    if (index < 0)
        throw EConvertError(Owner().SourceItem(row) + " is not among the chosen source tables");
    const std::string dest = Owner().DestItem(row);
    // Selecting the item and applying the table reconfigures the shared source and destination
    // options, which is why callers snapshot them first.
    CallServer(Owner().PageWidget(), [&] {
        sourceSet.SelectItem(index);
        destSet.ApplyItem(dest);
    });
}

void TTableItemMapFiledsConfigColumnController::Refresh()
{
    auto& maps = Owner().Options().FieldsMaps;
    TSourceOptions& source = Owner().SourceSet().SourceOptions();
    TDestOptions& dest = Owner().DestSet().DestOptions();
    std::unique_ptr<TSidesSnapshot> sides;
    for (int r = 0; r < Owner().Grid().rowCount(); ++r) {
        const std::string item = Owner().SourceItem(r);
        const std::string table = Owner().DestItem(r);
        // Default maps are built only for included rows with a real table and no map yet; existing
        // maps are never overwritten.
        if (!Owner().Included(r) || table.empty() || IsToBeCreated(table) || !maps.Value(item).empty())
            continue;
        // The snapshot is taken once, before the first repointing, and restored after the loop.
        if (!sides)
            sides = std::make_unique<TSidesSnapshot>(source, dest);
        PointAtRow(r);
        maps.SetValue(item, EnsureMapper().DefaultMap());
    }
    if (sides)
        sides->Restore();
}

void TTableItemMapFiledsConfigColumnController::Clicked(int row)
{
    if (row < 0 || row >= Owner().Grid().rowCount())
        return;
    const std::string table = Owner().DestItem(row);
    if (table.empty() || IsToBeCreated(table)) {
        ShowPageMessage(Owner().PageWidget(), "You need choice a destination item before config fields.");
        return;
    }
    // Shared so the callback stays copyable; the sides are restored when the dialog closes,
    // whether accepted or not.
    auto sides = std::make_shared<TSidesSnapshot>(Owner().SourceSet().SourceOptions(), Owner().DestSet().DestOptions());
    PointAtRow(row);
    EnsureMapper().Edit(Owner().SourceItem(row), table, [sides](bool) { sides->Restore(); });
}

bool TTableItemMapFiledsConfigColumnController::DoValidate()
{
    const auto& maps = Owner().Options().FieldsMaps;
    QTableWidget& grid = Owner().Grid();
    for (int r = 0; r < grid.rowCount(); ++r) {
        const std::string table = Owner().DestItem(r);
        // Rows whose table is still to be created need no map.
        if (!Owner().Included(r) || IsToBeCreated(table))
            continue;
        const std::string item = Owner().SourceItem(r);
        const QString prefix = "please config table #" + QString::number(r + 1) + " " + Q(item);
        const std::string map = maps.Value(item);
        // A map of only spaces counts as missing.
        if (Trim(map).empty()) {
            grid.selectRow(r);
            ShowPageMessage(Owner().PageWidget(), prefix + " fields");
            return false;
        }
        const auto entries = ParseFieldMapString(map);
        for (std::size_t j = 0; j < entries.size(); ++j) {
            const auto& entry = entries[j];
            // Each included entry needs both a source and a destination field; entries are
            // reported by 1-based number.
            if (entry.include && (Trim(entry.source).empty() || Trim(entry.dest).empty())) {
                grid.selectRow(r);
                ShowPageMessage(Owner().PageWidget(),
                                prefix + " field #" + QString::number(j + 1) + " " + Q(entry.source));
                return false;
            }
        }
    }
    return true;
}

}  // namespace corvantis
