/*
 * Views of the destination pages, each reading the target database's dictionary. The schema view
 * fills the schema combo and, where the page has one, the grid of that schema's tables. The table
 * view keeps its own current schema in m_schema. It fills the table combo from that schema and the
 * update-key combo from the chosen table, and it shows the key controls only for load types that
 * need a key. Server queries run through CallServer with the page. Setters change the controls
 * under TViewEventsDisabled, while signals from user edits call FireChange. Creating a table is
 * delegated to a hook installed from outside.
 */
#include "wizard/UDestViews.h"

#include "dialect/UDBDictionary.h"
#include "logon/UDBObjectFactory.h"
#include "options/UProcessObjects.h"
#include "wizard/UDestUIPackages.h"
#include "wizard/URadioGroup.h"
#include "wizard/UServerCall.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>

namespace corvantis {

namespace {

TNewDestTableHook& NewTableHook()
{
    // A function-local static, so there is a single hook for the process, created on first use and
    // replaced by SetNewDestTableHook.
    static TNewDestTableHook hook;
    return hook;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Only these two load types need an update key. The field-map code applies the same test to decide
// whether the key must be among the mapped fields.
bool NeedsKey(const QString& loadType) { return loadType == "Update" || loadType == "Upsert"; }

}  // namespace

// Throws EConvertError when the target factory has no dictionary. Every caller below therefore
// needs a logged-on target.
TDBDictionary& TargetDictionary()
{
    TDBDictionary* dictionary = TargetDBObjectFactory().GetDictionary();
    if (!dictionary)
        throw EConvertError("The target database is not logged on.");
    return *dictionary;
}

void SetNewDestTableHook(TNewDestTableHook hook)
{
    NewTableHook() = std::move(hook);
}

// Schema.

TDestSchemaView::TDestSchemaView(TDestSchemaUIPackage& package) : TDataConvertView(package.Form()), m_package(package)
{
    // A user's choice of schema refills the table grid before the change is reported.
    QObject::connect(package.cbbDestSchema, &QComboBox::currentIndexChanged, package.cbbDestSchema, [this] {
        FillGrid();
        FireChange();
    });
    RegisterEvent(package.cbbDestSchema, "OnChange");
    TDBDictionary& dictionary = TargetDictionary();
    // Non-server databases hide the schema controls, but the combo is still filled, so Schema()
    // still returns the dictionary's default.
    if (!dictionary.IsServerDatabase()) {
        package.lblDestSchema->hide();
        package.cbbDestSchema->hide();
    }
    std::vector<std::string> names;
    std::string defaultSchema;
    // Both values are fetched inside one server call, and the combo is filled only after it
    // returns.
    CallServer(Page(), [&] {
        names = dictionary.GetSchemaNames();
        defaultSchema = dictionary.GetDefaultSchema();
    });
    TViewEventsDisabled quiet(this);
    // findText gives -1 when the default schema is not in the list, which leaves the combo with no
    // selection.
    FillComboBox(package.cbbDestSchema, names);
    package.cbbDestSchema->setCurrentIndex(package.cbbDestSchema->findText(Q(defaultSchema)));
    FillGrid();
}

void TDestSchemaView::SelectSchema(const std::string& name)
{
    QComboBox* box = m_package.cbbDestSchema;
    int index = box->findText(Q(name));
    // An unknown non-empty name falls back to the first entry. For example, "sales" missing from
    // three schemas gives index 0. An empty name, or an empty combo, keeps findText's result,
    // normally -1 (no selection).
    if (!name.empty() && index < 0 && box->count() > 0)
        index = 0;
    box->setCurrentIndex(index);
    FillGrid();
}

std::string TDestSchemaView::Schema() const { return m_package.cbbDestSchema->currentText().toStdString(); }

// Does nothing on pages without the grid. With no schema selected there is no server call, and the
// grid ends up empty.
void TDestSchemaView::FillGrid()
{
    QTableWidget* grid = m_package.grdTableList;
    if (!grid)
        return;
    std::vector<std::string> names;
    const std::string schema = Schema();
    if (!schema.empty())
        CallServer(Page(), [&] { names = TargetDictionary().GetTableNames(schema); });
    // Clearing to zero rows first discards the old items, so every row gets a fresh item in column
    // 0.
    grid->setRowCount(0);
    grid->setRowCount(static_cast<int>(names.size()));
    for (int r = 0; r < static_cast<int>(names.size()); ++r)
        grid->setItem(r, 0, new QTableWidgetItem(Q(names[r])));
}

// Table.

TDestTableView::TDestTableView(TDestTableUIPackage& package) : TDataConvertView(package.Form()), m_package(package)
{
    QObject::connect(package.btnNewTable, &QAbstractButton::clicked, package.btnNewTable, [this] { NewTable(); });
    QObject::connect(package.btnRefreshTables, &QAbstractButton::clicked, package.btnRefreshTables,
                     [this] { RefreshTables(); });
    // The update keys depend on the table, so a table change refills them before the change is
    // reported.
    QObject::connect(package.cbbDestTable, &QComboBox::currentIndexChanged, package.cbbDestTable, [this] {
        FillUpdateKeys();
        FireChange();
    });
    // A load-type change only toggles whether the key controls are shown. The key list itself
    // stays.
    QObject::connect(package.cbbLoadType, &QComboBox::currentIndexChanged, package.cbbLoadType, [this] {
        UpdateVisibility();
        FireChange();
    });
    QObject::connect(package.cbbUpdateKey, &QComboBox::currentIndexChanged, package.cbbUpdateKey,
                     [this] { FireChange(); });
    RegisterEvent(package.btnNewTable, "OnClick");
    RegisterEvent(package.btnRefreshTables, "OnClick");
    RegisterEvent(package.cbbDestTable, "OnChange");
    RegisterEvent(package.cbbLoadType, "OnChange");
    RegisterEvent(package.cbbUpdateKey, "OnChange");

    // m_schema starts at the dictionary's default schema. It moves only through SetSchema, not
    // through the schema view's combo.
    CallServer(Page(), [this] { m_schema = TargetDictionary().GetDefaultSchema(); });
    TViewEventsDisabled quiet(this);
    FillTables();
    UpdateVisibility();
}

void TDestTableView::FillTables()
{
    std::vector<std::string> names;
    CallServer(Page(), [&] { names = TargetDictionary().GetTableNames(m_schema); });
    FillComboBox(m_package.cbbDestTable, names);
}

// Signals are blocked while the list is rebuilt, so clearing and refilling do not reach the
// FireChange connected to cbbUpdateKey. The previous blocked state is restored afterwards.
// Unique-key columns come first, then the remaining fields without duplicates. For example, keys
// [id] and fields [id, name] give [id, name]. The combo ends with no selection, so a stored key
// must be set again with SetUpdateKey.
void TDestTableView::FillUpdateKeys()
{
    QComboBox* keys = m_package.cbbUpdateKey;
    const bool wasBlocked = keys->blockSignals(true);
    keys->clear();
    const std::string table = Table();
    if (!table.empty()) {
        std::vector<std::string> names;
        CallServer(Page(), [&] {
            const TDBDictionary& dictionary = TargetDictionary();
            names = dictionary.GetUniqueKeyColumns(m_schema, table);
            for (auto& field : dictionary.GetFieldNames(m_schema, table)) {
                if (std::find(names.begin(), names.end(), field) == names.end())
                    names.push_back(std::move(field));
            }
        });
        for (const auto& name : names)
            keys->addItem(Q(name));
    }
    keys->setCurrentIndex(-1);
    keys->blockSignals(wasBlocked);
}

void TDestTableView::UpdateVisibility()
{
    const bool visible = NeedsKey(m_package.cbbLoadType->currentText());
    m_package.lblUpdateKey->setVisible(visible);
    m_package.cbbUpdateKey->setVisible(visible);
}

// The same schema returns at once, without a server call. Otherwise the current table name is
// kept, the list is refilled for the new schema and the name is selected again, giving no table
// when the new schema lacks it.
void TDestTableView::SetSchema(const std::string& schema)
{
    if (schema == m_schema)
        return;
    const std::string table = Table();
    m_schema = schema;
    TViewEventsDisabled quiet(this);
    FillTables();
    SelectTable(table);
}

void TDestTableView::SelectTable(const std::string& name)
{
    TViewEventsDisabled quiet(this);
    m_package.cbbDestTable->setCurrentIndex(m_package.cbbDestTable->findText(Q(name)));
    FillUpdateKeys();
}

void TDestTableView::SetLoadType(const std::string& loadType)
{
    TViewEventsDisabled quiet(this);
    m_package.cbbLoadType->setCurrentIndex(m_package.cbbLoadType->findText(Q(loadType)));
    UpdateVisibility();
}

void TDestTableView::SetUpdateKey(const std::string& key)
{
    TViewEventsDisabled quiet(this);
    m_package.cbbUpdateKey->setCurrentIndex(m_package.cbbUpdateKey->findText(Q(key)));
}

// Refills the list and reselects the same name quietly. Only when the selection differs
// afterwards, for example because the table was dropped, are the keys refilled and a change
// reported.
void TDestTableView::RefreshTables()
{
    const std::string table = Table();
    {
        TViewEventsDisabled quiet(this);
        FillTables();
        m_package.cbbDestTable->setCurrentIndex(m_package.cbbDestTable->findText(Q(table)));
    }
    if (Table() != table) {
        FillUpdateKeys();
        FireChange();
    }
}

// Without an installed hook the button only shows a message. The hook's callback gets "" when the
// user gave up, and that leaves the page unchanged. Otherwise the list is refilled quietly, the
// new table is selected, which also fills its keys, and the change is reported.
void TDestTableView::NewTable()
{
    if (!NewTableHook()) {
        ShowPageMessage(Page(), "Creating a new table is not available in this build.");
        return;
    }
    NewTableHook()(Page(), m_schema, m_source, [this](const std::string& created) {
        if (created.empty())
            return;
        {
            TViewEventsDisabled quiet(this);
            FillTables();
        }
        SelectTable(created);
        FireChange();
    });
}

std::string TDestTableView::Table() const { return m_package.cbbDestTable->currentText().toStdString(); }
std::string TDestTableView::LoadType() const { return m_package.cbbLoadType->currentText().toStdString(); }
std::string TDestTableView::UpdateKey() const { return m_package.cbbUpdateKey->currentText().toStdString(); }

// The table and the load type must not be blank after trimming. A key is required only for Update
// and Upsert, and its text is not trimmed. Each refusal names the control to focus.
bool TDestTableView::Validate()
{
    if (m_package.cbbDestTable->currentText().trimmed().isEmpty())
        return Refuse("select table name", m_package.cbbDestTable);
    if (m_package.cbbLoadType->currentText().trimmed().isEmpty())
        return Refuse("select load type", m_package.cbbLoadType);
    if (NeedsKey(m_package.cbbLoadType->currentText()) && m_package.cbbUpdateKey->currentText().isEmpty())
        return Refuse("select update key", m_package.cbbUpdateKey);
    return true;
}

// Import type.

TDestBatchDBView::TDestBatchDBView(TDestBatchDBUIPackage& package)
    : TDataConvertView(package.Form()), m_package(package)
{
    QObject::connect(package.rgConvertType, &TRadioGroup::itemChanged, package.rgConvertType,
                     [this] { FireChange(); });
    RegisterEvent(package.rgConvertType, "OnClick");
}

// The load type here is simply the text of the selected radio item.
std::string TDestBatchDBView::LoadType() const { return m_package.rgConvertType->ItemText().toStdString(); }

void TDestBatchDBView::SetLoadType(const std::string& loadType)
{
    TViewEventsDisabled quiet(this);
    m_package.rgConvertType->SetItemIndex(m_package.rgConvertType->IndexOf(Q(loadType)));
}

}  // namespace corvantis
