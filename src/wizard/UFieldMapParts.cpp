/*
 * The column-map page: a grid with one row per source column, holding an include check, the source
 * name, the destination field, a date format and a null-if text, plus select-all and select-none
 * buttons and an optional map-columns checkbox. The view owns the grid logic and offers field and
 * format choices through choice delegates. It calls back into the controller for format
 * suggestions, the update key and user edits. The controller fills the view from the session's
 * source and destination options, either auto-mapping or applying the stored map, and writes the
 * included rows back on save. m_filling keeps cellChanged quiet during changes made by code.
 * m_unmapped records that the session has no map and the user has not edited one, so saving leaves
 * the session unchanged.
 */
#include "wizard/UFieldMapParts.h"

#include "base/UStrUtils.h"
#include "engine/UDateFormatMatcher.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UProcessObjects.h"
#include "options/UFieldsMapStringTranslator.h"
#include "options/UTableDestOptions.h"
#include "periphery/UGridChoiceDelegate.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UFieldMapUIPackage, TFieldMapUIPackage);
CORVANTIS_REGISTER_CLASS(UTableFieldMapController, TTableFieldMapController);
CORVANTIS_REGISTER_CLASS(UNullFieldMapController, TNullFieldMapController);

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A missing item reads as "".
std::string S(const QTableWidgetItem* item) { return item ? item->text().toStdString() : std::string(); }

QStringList QStrings(const std::vector<std::string>& names)
{
    QStringList list;
    for (const auto& name : names)
        list << Q(name);
    return list;
}

bool NeedsUpdateKey(const std::string& loadType) { return loadType == "Update" || loadType == "Upsert"; }

}  // namespace

TFieldMapUIPackage::TFieldMapUIPackage()
{
    Optional(cbMapColumns, "cbMapColumns");
    Mandatory(grdFields, "grdFields");
    Mandatory(btnSelectAll, "btnSelectAll");
    Mandatory(btnSelectNone, "btnSelectNone");
}

// View.

TTableFieldMapView::TTableFieldMapView(TFieldMapUIPackage& package, bool showNullIf)
    : TDataConvertView(package.Form()), m_package(package), m_grid(package.grdFields),
      m_destDelegate(new TGridChoiceDelegate(false, m_grid)), m_formatDelegate(new TGridChoiceDelegate(true, m_grid))
{
    m_grid->setItemDelegateForColumn(kDest, m_destDelegate);
    m_grid->setItemDelegateForColumn(kFormat, m_formatDelegate);
    // A click on another cell opens its editor; the include box and the source name take none.
    m_grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    // The null-if column is shown only when the controller asks for it. The format column stays
    // hidden until SetFormatChoices gets a non-empty list.
    m_grid->setColumnHidden(kNullIf, !showNullIf);
    m_grid->setColumnHidden(kFormat, true);
    // The field and format columns share the width, so that an empty field still reads as a place
    // to choose one.
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(kDest, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(kFormat, QHeaderView::Stretch);
    RegisterEvent(m_grid, "OnChange");
    QObject::connect(m_grid, &QTableWidget::cellChanged, m_grid, [this](int row, int column) { CellChanged(row, column); });
    QObject::connect(package.btnSelectAll, &QAbstractButton::clicked, m_grid, [this] { CheckAll(true); });
    QObject::connect(package.btnSelectNone, &QAbstractButton::clicked, m_grid, [this] { CheckAll(false); });
    // The checkbox is optional. Without it, Mapping() always returns true and the grid stays
    // visible.
    if (package.cbMapColumns) {
        RegisterEvent(package.cbMapColumns, "OnClick");
        QObject::connect(package.cbMapColumns, &QCheckBox::toggled, m_grid, [this] {
            UpdateMappingVisibility();
            UserEdited();
        });
    }
    UpdateMappingVisibility();
}

// m_filling is saved and restored rather than cleared, so a fill inside another guarded change
// keeps the outer guard. Every row starts included, with a non-editable source cell, empty field
// and format, and the default null-if. Every cell gets an item, which Row and SetRow rely on when
// they dereference items unchecked.
void TTableFieldMapView::FillRows(const std::vector<std::string>& sourceColumns)
{
    const bool wasFilling = std::exchange(m_filling, true);
    m_grid->setRowCount(0);
    m_grid->setRowCount(static_cast<int>(sourceColumns.size()));
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        auto* include = new QTableWidgetItem;
        include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        include->setCheckState(Qt::Checked);
        m_grid->setItem(r, kInclude, include);
        auto* source = new QTableWidgetItem(Q(sourceColumns[static_cast<std::size_t>(r)]));
        source->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(r, kSource, source);
        m_grid->setItem(r, kDest, new QTableWidgetItem);
        m_grid->setItem(r, kFormat, new QTableWidgetItem);
        m_grid->setItem(r, kNullIf, new QTableWidgetItem(kDefaultNullIf));
    }
    m_filling = wasFilling;
}

void TTableFieldMapView::SetDestChoices(const std::vector<std::string>& fields)
{
    // The choices are kept for AutoMap and for DestChanged's comparison with the current
    // destination.
    m_destChoices = fields;
    m_destDelegate->SetChoices(QStrings(fields));
}

void TTableFieldMapView::SetFormatChoices(const std::vector<std::string>& formats)
{
    m_formatDelegate->SetChoices(QStrings(formats));
    m_grid->setColumnHidden(kFormat, formats.empty());
}

int TTableFieldMapView::RowCount() const { return m_grid->rowCount(); }

// The field and format are trimmed, but the null-if is not. The key flag lives as user-role data
// on the source cell.
TFieldMapRow TTableFieldMapView::Row(int row) const
{
    TFieldMapRow values;
    values.include = m_grid->item(row, kInclude)->checkState() == Qt::Checked;
    values.source = S(m_grid->item(row, kSource));
    values.dest = Trim(S(m_grid->item(row, kDest)));
    values.format = Trim(S(m_grid->item(row, kFormat)));
    values.nullIf = S(m_grid->item(row, kNullIf));
    values.key = m_grid->item(row, kSource)->data(Qt::UserRole).toBool();
    return values;
}

// The source text is never changed, only the editable parts and the key flag.
void TTableFieldMapView::SetRow(int row, const TFieldMapRow& values)
{
    const bool wasFilling = std::exchange(m_filling, true);
    m_grid->item(row, kInclude)->setCheckState(values.include ? Qt::Checked : Qt::Unchecked);
    m_grid->item(row, kDest)->setText(Q(values.dest));
    m_grid->item(row, kFormat)->setText(Q(values.format));
    m_grid->item(row, kNullIf)->setText(Q(values.nullIf));
    m_grid->item(row, kSource)->setData(Qt::UserRole, values.key);
    m_filling = wasFilling;
}

bool TTableFieldMapView::Mapping() const { return !m_package.cbMapColumns || m_package.cbMapColumns->isChecked(); }

void TTableFieldMapView::SetMapping(bool on)
{
    if (m_package.cbMapColumns)
        m_package.cbMapColumns->setChecked(on);
    UpdateMappingVisibility();
}

void TTableFieldMapView::UpdateMappingVisibility()
{
    const bool on = Mapping();
    m_grid->setVisible(on);
    m_package.btnSelectAll->setVisible(on);
    m_package.btnSelectNone->setVisible(on);
}

// With no field choices the rows are left as they are. The mapping result is read by row position,
// so it needs one entry per source name passed in. Each mapped row gets a suggested format, the
// detector's, or none for an empty field. Every key flag is cleared.
void TTableFieldMapView::AutoMap()
{
    if (m_destChoices.empty())
        return;
    std::vector<std::string> sources;
    for (int r = 0; r < RowCount(); ++r)
        sources.push_back(S(m_grid->item(r, kSource)));
    const auto mapped = AutoMapFields(sources, m_destChoices);
    for (int r = 0; r < RowCount(); ++r) {
        TFieldMapRow row = Row(r);
        row.dest = mapped[static_cast<std::size_t>(r)].dest;
        row.format = row.dest.empty() || !m_detector ? std::string() : m_detector(r, row.dest);
        row.key = false;
        SetRow(r, row);
    }
}

std::string TTableFieldMapView::MapString() const
{
    std::vector<TFieldMapEntry> entries;
    for (int r = 0; r < RowCount(); ++r) {
        // An excluded column is stored without a field, as a run's own map stores it.
        const TFieldMapRow row = Row(r);
        if (row.include)
            entries.push_back({true, row.source, row.dest, row.format, row.key});
        else
            entries.push_back({false, row.source, "", "", false});
    }
    // The null-if text is not part of the map string.
    return FieldMapStringOf(entries);
}

// Entries are applied by position and their source names are not compared. For example, five rows
// with three entries change rows 1 to 3 only. Extra entries are ignored, and each row's null-if is
// kept.
void TTableFieldMapView::ApplyMapString(const std::string& text)
{
    const auto entries = ParseFieldMapString(text);
    for (int r = 0; r < RowCount() && r < static_cast<int>(entries.size()); ++r) {
        const auto& entry = entries[static_cast<std::size_t>(r)];
        TFieldMapRow row = Row(r);
        row.include = entry.include;
        row.dest = entry.dest;
        row.format = entry.format;
        row.key = entry.key;
        SetRow(r, row);
    }
}

// Always passes when mapping is off. Otherwise the checks run in order: at least one included row,
// a field for each included row, no field used twice, and the update key among the included
// fields. Messages number rows from 1. For example, rows 1 and 3 both mapped to "id" give "field
// #3 should not same as field #1".
bool TTableFieldMapView::Validate()
{
    if (!Mapping())
        return true;
    std::vector<int> included;
    for (int r = 0; r < RowCount(); ++r) {
        if (Row(r).include)
            included.push_back(r);
    }
    if (included.empty())
        return Refuse("please select table fields.", m_grid);
    auto refuseAt = [this](int row, const QString& message) {
        m_grid->selectRow(row);
        return Refuse(message, m_grid);
    };
    for (const int r : included) {
        if (Row(r).dest.empty())
            return refuseAt(r, "please config field #" + QString::number(r + 1));
    }
    for (std::size_t i = 0; i < included.size(); ++i) {
        const std::string dest = Row(included[i]).dest;
        for (std::size_t e = 0; e < i; ++e) {
            if (Row(included[e]).dest == dest)
                return refuseAt(included[i], "field #" + QString::number(included[i] + 1) + " should not same as field #" +
                                                 QString::number(included[e] + 1) + " please change it.");
        }
    }
    // Without a key hook, or with an empty key, the key check is skipped.
    const std::string key = m_updateKey ? m_updateKey() : std::string();
    if (!key.empty() &&
        std::none_of(included.begin(), included.end(), [&](int r) { return Row(r).dest == key; }))
        return Refuse("Please check Update Key: " + Q(key), m_grid);
    return true;
}

// Changes made while filling are ignored. A new field gets a fresh format suggestion, or none when
// the field was cleared. SetRow sets m_filling, so its own cellChanged signals return here without
// recursing.
void TTableFieldMapView::CellChanged(int row, int column)
{
    if (m_filling)
        return;
    if (column == kDest && m_detector) {
        TFieldMapRow values = Row(row);
        values.format = values.dest.empty() ? std::string() : m_detector(row, values.dest);
        SetRow(row, values);
    }
    UserEdited();
}

// Checks are set under the fill guard, so the whole action reports one edit instead of one per
// row.
void TTableFieldMapView::CheckAll(bool on)
{
    {
        const bool wasFilling = std::exchange(m_filling, true);
        for (int r = 0; r < RowCount(); ++r)
            m_grid->item(r, kInclude)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        m_filling = wasFilling;
    }
    UserEdited();
}

// The edited hook runs before FireChange, so the controller marks the map as the user's before
// others hear of the change.
void TTableFieldMapView::UserEdited()
{
    if (EventsDisabled())
        return;
    if (m_edited)
        m_edited();
    FireChange();
}

// Controller.

std::unique_ptr<TDataConvertView> TTableFieldMapController::CreateView()
{
    auto& package = PackageAs<TFieldMapUIPackage>("TFieldMapUIPackage");
    auto view = std::make_unique<TTableFieldMapView>(package, SessionObjectFactory().ShowsAllFieldMapColumns());
    // The hooks capture the controller and read Dest() and Source() when they are called, so they
    // follow later changes of the options.
    view->SetFormatDetector([this](int row, const std::string& field) -> std::string {
        auto* table = dynamic_cast<TTableDestOptions*>(Dest());
        if (!table || !Source())
            return {};
        // A matcher is built from the table structure on each call and suggests a format from the
        // source's sample rows for that field and row.
        TTableDateFormatMatcher matcher(table->TableStruct());
        return matcher.SuggestFormat(field, row, Source()->SampleRows);
    });
    view->SetUpdateKeySource([this]() -> std::string {
        auto* table = dynamic_cast<TTableDestOptions*>(Dest());
        // A key chosen for an earlier load type stays in the hidden list; only Update and Upsert use it.
        return table && NeedsUpdateKey(table->LoadType()) ? Trim(table->UpdateKey()) : std::string();
    });
    // Any user edit makes the map the user's, so the next save writes it.
    view->SetEditedHook([this] { m_unmapped = false; });
    return view;
}

TTableFieldMapView& TTableFieldMapController::FieldMapView() const
{
    auto* view = ViewAs<TTableFieldMapView>();
    if (!view)
        throw EConvertError(ClassName() + " has no view");
    return *view;
}

std::vector<std::string> TTableFieldMapController::DestFieldNames() const
{
    auto* table = dynamic_cast<TTableDestOptions*>(Dest());
    return table ? table->TableStruct().ColumnNames : std::vector<std::string>{};
}

// Rows come from the source's original column names. Only table destinations offer format choices;
// other destinations leave the format column hidden.
void TTableFieldMapController::ShowSides()
{
    TTableFieldMapView& view = FieldMapView();
    TViewEventsDisabled quiet(&view);
    view.FillRows(Source() ? Source()->OriginColumnNames : std::vector<std::string>{});
    view.SetDestChoices(DestFieldNames());
    std::vector<std::string> formats;
    if (auto* table = dynamic_cast<TTableDestOptions*>(Dest()))
        formats = TTableDateFormatMatcher(table->TableStruct()).FormatChoices();
    view.SetFormatChoices(formats);
}

void TTableFieldMapController::ShowMap(const std::string& mapString)
{
    ShowSides();
    TViewEventsDisabled quiet(&FieldMapView());
    // A blank map string, even one of spaces only, means auto-map.
    if (Trim(mapString).empty())
        FieldMapView().AutoMap();
    else
        FieldMapView().ApplyMapString(mapString);
}

// Source() and Dest() are dereferenced unchecked. Mapping is on when the source maps columns or
// the page has no checkbox. A stored name overrides its stored position while the source still has
// it. For example, positions [2,0] with names [b,a] and source columns [a,x,b] give selection
// [2,0]. Row a is then the 2nd selected and takes field 1, x is excluded, and b takes field 0. An
// empty selection includes every row in order. A row whose k is past the field count stays
// included with the field it had.
void TTableFieldMapController::LoadSessionOptions()
{
    TTableFieldMapView& view = FieldMapView();
    TViewEventsDisabled quiet(&view);
    TSourceOptions& source = *Source();
    TDestOptions& dest = *Dest();
    view.SetMapping(source.MapColumns || !PackageAs<TFieldMapUIPackage>("TFieldMapUIPackage").cbMapColumns);
    if (!view.Mapping())
        return;
    ShowSides();
    // A session without a column map converts every column by default; the page shows the map
    // that the names give, and saving leaves the session as it was until the map is edited.
    m_unmapped = !source.MapColumns;
    if (m_unmapped) {
        view.AutoMap();
        return;
    }
    // The selection by the stored names, where the source still has them.
    std::vector<int> selection;
    for (std::size_t i = 0; i < source.SelectedColumns.size(); ++i) {
        int position = source.SelectedColumns[i];
        if (i < source.SelectedColumnNames.size()) {
            const int byName = source.IndexOfColumn(source.SelectedColumnNames[i]);
            if (byName >= 0)
                position = byName;
        }
        selection.push_back(position);
    }
    int included = 0;
    for (int j = 0; j < view.RowCount(); ++j) {
        TFieldMapRow row = view.Row(j);
        const auto found = std::find(selection.begin(), selection.end(), j);
        if (!selection.empty() && found == selection.end()) {
            row.include = false;
            row.dest.clear();
            view.SetRow(j, row);
            continue;
        }
        row.include = true;
        // The k-th selected column writes into the k-th field, whatever its place in the source.
        const int k = selection.empty() ? included : static_cast<int>(found - selection.begin());
        ++included;
        if (k < dest.FieldCount()) {
            row.dest = dest.FieldName(k);
            row.format = dest.FieldFormat(k);
            row.nullIf = dest.FieldNullIf(k);
            row.key = dest.FieldIsKey(k);
        }
        view.SetRow(j, row);
    }
}

// A session that had no map and was not edited is left untouched. Turning mapping off leaves the
// stored selection and fields as they were. Otherwise both are rebuilt from the included rows in
// row order, so the k-th selected column pairs with the k-th field, as LoadSessionOptions reads
// them back.
void TTableFieldMapController::SaveSessionOptions()
{
    TTableFieldMapView& view = FieldMapView();
    TSourceOptions& source = *Source();
    TDestOptions& dest = *Dest();
    if (m_unmapped && !source.MapColumns)
        return;
    source.MapColumns = view.Mapping();
    if (!source.MapColumns)
        return;
    source.ClearSelection();
    dest.ClearFields();
    for (int r = 0; r < view.RowCount(); ++r) {
        const TFieldMapRow row = view.Row(r);
        if (!row.include)
            continue;
        source.AddColumn(r, row.source);
        dest.AddFieldWithDateCheck({row.dest, row.format, row.nullIf, row.key});
    }
}

// Clearing m_unmapped means the next save writes the new auto-mapped result.
void TTableFieldMapController::Remap()
{
    m_unmapped = false;
    ShowSides();
    TViewEventsDisabled quiet(&FieldMapView());
    FieldMapView().AutoMap();
}

void TTableFieldMapController::SourceChanged() { Remap(); }

// The map is kept only when it is not the default unmapped one, the offered fields equal the
// destination's current fields and the rows still match the source columns. Any other case remaps.
void TTableFieldMapController::DestChanged()
{
    // The load type and the update key change the destination too; the map stays while the
    // destination's fields are those it was made for.
    std::vector<std::string> shown;
    for (int r = 0; r < FieldMapView().RowCount(); ++r)
        shown.push_back(FieldMapView().Row(r).source);
    if (!m_unmapped && FieldMapView().DestChoices() == DestFieldNames() && Source() && shown == Source()->OriginColumnNames)
        return;
    Remap();
}

}  // namespace corvantis
