/*
 * Connects the source pages' widgets to the source database dictionary and to the wizard's change
 * events. Each view keeps a reference to its package and reads or writes the bound widgets
 * directly. The schema and table views fill their drop-downs from the dictionary through
 * CallServer, and the table view refills whenever its schema or show-views flag changes.
 * Programmatic filling runs under TViewEventsDisabled, while user edits call FireChange.
 * TSourceDataGridMapper writes TSourceOptions' column names and sample rows into a grid, and
 * TSourceItemsView keeps a checkable list of names.
 */
#include "wizard/USourceViews.h"

#include "dialect/UDBDictionary.h"
#include "logon/UDBObjectFactory.h"
#include "options/UProcessObjects.h"
#include "options/USourceOptions.h"
#include "wizard/UServerCall.h"
#include "wizard/USourceUIPackages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace corvantis {

namespace {

// In the item list, column 0 holds the check box and column 1 the name, matching the Include and
// Table headers of grdTableList.
constexpr int kIncludeColumn = 0;
constexpr int kNameColumn = 1;
// Pixel cap on how far sample values may widen a grid column.
constexpr int kMaxGrowWidth = 200;

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TDBDictionary& SourceDictionary()
{
    // Throws rather than returning null, so every caller can use the reference directly.
    TDBDictionary* dictionary = SourceDBObjectFactory().GetDictionary();
    if (!dictionary)
        throw EConvertError("The source database is not logged on.");
    return *dictionary;
}

std::string CurrentOrDefaultSchema(QWidget* page, TDBDictionary& dictionary)
{
    // A non-empty current schema wins without a server call. Otherwise the server's default is
    // fetched, which may itself be empty and then usually matches no combo entry.
    if (!dictionary.CurrentSchema().empty())
        return dictionary.CurrentSchema();
    std::string schema;
    CallServer(page, [&] { schema = dictionary.GetDefaultSchema(); });
    return schema;
}

// Schema.

TSourceSchemaView::TSourceSchemaView(TSourceSchemaUIPackage& package)
    : TDataConvertView(package.Form()), m_package(package)
{
    // The combo is the connection's context, so the connection ends with the widget.
    QObject::connect(package.cbbSourceSchema, &QComboBox::currentIndexChanged, package.cbbSourceSchema,
                     [this] { FireChange(); });
    QObject::connect(package.chkShowViews, &QCheckBox::clicked, package.chkShowViews, [this] { FireChange(); });
    RegisterEvent(package.cbbSourceSchema, "OnChange");
    RegisterEvent(package.chkShowViews, "OnClick");

    TDBDictionary& dictionary = SourceDictionary();
    // When the dictionary is not a server database, the label and drop-down are hidden, and
    // Validate then skips the box.
    if (!dictionary.IsServerDatabase()) {
        package.lblSourceSchema->hide();
        package.cbbSourceSchema->hide();
    }
    std::vector<std::string> names;
    CallServer(Page(), [&] { names = dictionary.GetSchemaNames(); });
    const std::string current = CurrentOrDefaultSchema(Page(), dictionary);
    // The guard starts only here: the dictionary queries above touch no widget, and the fill and
    // the selection below should fire no OnChange.
    TViewEventsDisabled quiet(this);
    FillComboBox(package.cbbSourceSchema, names);
    package.cbbSourceSchema->setCurrentIndex(package.cbbSourceSchema->findText(Q(current)));
}

void TSourceSchemaView::SelectSchema(const std::string& name)
{
    const int index = m_package.cbbSourceSchema->findText(Q(name));
    // An unknown name deliberately clears the selection before the message is shown.
    m_package.cbbSourceSchema->setCurrentIndex(index);
    if (index < 0)
        ShowPageMessage(Page(), "Source DB Schema: \"" + Q(name) + "\" not exists.");
}

std::string TSourceSchemaView::Schema() const { return m_package.cbbSourceSchema->currentText().toStdString(); }
bool TSourceSchemaView::ShowViews() const { return m_package.chkShowViews->isChecked(); }
void TSourceSchemaView::SetShowViews(bool value) { m_package.chkShowViews->setChecked(value); }

bool TSourceSchemaView::Validate()
{
    QComboBox* box = m_package.cbbSourceSchema;
    // A hidden box or an empty list passes. Only a visible, filled list with nothing selected is
    // refused.
    if (!box->isHidden() && box->count() > 0 && box->currentIndex() < 0)
        return Refuse("choice or input schema name", box);
    return true;
}

// Table.

TSourceTableView::TSourceTableView(TSourceTableUIPackage& package)
    : TDataConvertView(package.Form()), m_package(package)
{
    QObject::connect(package.cbbSourceTable, &QComboBox::currentIndexChanged, package.cbbSourceTable,
                     [this] { FireChange(); });
    RegisterEvent(package.cbbSourceTable, "OnChange");
    // m_schema is still empty here, so this first fill adopts the current or default schema.
    Fill();
}

void TSourceTableView::Fill()
{
    TDBDictionary& dictionary = SourceDictionary();
    // Taken before FillComboBox replaces the items, so the same table can be selected again after
    // a refill.
    const QString remembered = m_package.cbbSourceTable->currentText();
    if (m_schema.empty())
        m_schema = CurrentOrDefaultSchema(Page(), dictionary);
    std::vector<std::string> names;
    CallServer(Page(), [&] {
        // Tables and views come back in one CallServer call, with the views appended after the
        // tables.
        names = dictionary.GetTableNames(m_schema);
        if (m_showViews) {
            for (auto& view : dictionary.GetViewNames(m_schema))
                names.push_back(std::move(view));
        }
    });
    TViewEventsDisabled quiet(this);
    FillComboBox(m_package.cbbSourceTable, names);
    // If the remembered name is gone, for example a view after show-views is turned off, findText
    // gives -1 and nothing stays selected.
    m_package.cbbSourceTable->setCurrentIndex(m_package.cbbSourceTable->findText(remembered));
}

void TSourceTableView::SetSchema(const std::string& schema)
{
    // An unchanged schema costs no server round trip.
    if (schema == m_schema)
        return;
    m_schema = schema;
    Fill();
}

void TSourceTableView::SetShowViews(bool value)
{
    if (value == m_showViews)
        return;
    m_showViews = value;
    Fill();
}

void TSourceTableView::SelectTable(const std::string& name, bool quiet)
{
    const int index = m_package.cbbSourceTable->findText(Q(name));
    m_package.cbbSourceTable->setCurrentIndex(index);
    // quiet suppresses only the message; the selection is cleared either way.
    if (index < 0 && !quiet)
        ShowPageMessage(Page(), "Source DB Table: \"" + Q(name) + "\" not exists.");
}

std::string TSourceTableView::Table() const { return m_package.cbbSourceTable->currentText().toStdString(); }

bool TSourceTableView::Validate()
{
    // Any non-blank text passes, and whitespace-only text counts as empty.
    if (m_package.cbbSourceTable->currentText().trimmed().isEmpty())
        return Refuse("choice or input table name", m_package.cbbSourceTable);
    return true;
}

// Query.

TSourceQueryView::TSourceQueryView(TSourceQueryUIPackage& package)
    : TDataConvertView(package.Form()), m_package(package)
{
    // btnGetFields is optional in the package, so a page without it simply has no change trigger.
    if (package.btnGetFields) {
        QObject::connect(package.btnGetFields, &QAbstractButton::clicked, package.btnGetFields,
                         [this] { FireChange(); });
    }
}

std::string TSourceQueryView::Sql() const { return m_package.edtSql->text().toStdString(); }
void TSourceQueryView::SetSql(const std::string& sql) { m_package.edtSql->setText(Q(sql)); }

bool TSourceQueryView::Validate()
{
    if (m_package.edtSql->text().trimmed().isEmpty())
        return Refuse("Please input query.", m_package.edtSql);
    return true;
}

// Sample grid.

void TSourceDataGridMapper::Fill()
{
    // A null grid is allowed and makes this a no-op.
    if (!m_grid)
        return;
    const int columns = m_options.OriginColumnCount();
    const int rows = static_cast<int>(m_options.SampleRows.size());
    m_grid->clear();
    // One extra column holds the row numbers and one extra row the names. With nothing to show the
    // grid still gets 2, so 0 columns and 3 sample rows give 2 columns by 4 rows.
    m_grid->setColumnCount(columns == 0 ? 2 : columns + 1);
    m_grid->setRowCount(rows == 0 ? 2 : rows + 1);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // Widths in the font's size per character, as the preview grid measures them.
    const int charWidth = QFontInfo(m_grid->font()).pixelSize();
    for (int c = 0; c < columns; ++c) {
        const QString name = Q(m_options.OriginColumnNames[c]);
        auto* caption = new QTableWidgetItem(name);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        m_grid->setItem(0, c + 1, caption);
        // A heading starts at its name's length in font-size units, with a minimum of three. With
        // a 12-pixel font, "ID" gives 36 and "Customer" gives 96.
        m_grid->setColumnWidth(c + 1, std::max(charWidth * static_cast<int>(name.size()), charWidth * 3));
    }
    for (int r = 0; r < rows; ++r) {
        m_grid->setItem(r + 1, 0, new QTableWidgetItem(QString::number(r + 1)));
        const TSampleRow& row = m_options.SampleRows[r];
        // Short rows leave their last cells empty, and values beyond the column count are dropped.
        for (int c = 0; c < columns && c < static_cast<int>(row.size()); ++c) {
            const QString value = Q(row[c]);
            m_grid->setItem(r + 1, c + 1, new QTableWidgetItem(value));
            const int wanted = charWidth * static_cast<int>(value.size());
            const int width = m_grid->columnWidth(c + 1);
            // A column at or under 200 grows to fit the value but never past 200. With 12 pixels,
            // width 96 and a 20-character value want 240, giving 200. A column already wider from
            // a long heading is cut back to 200, but only when some row has a value for it.
            if (width <= kMaxGrowWidth)
                m_grid->setColumnWidth(c + 1, std::min(std::max(width, wanted), kMaxGrowWidth));
            else
                m_grid->setColumnWidth(c + 1, kMaxGrowWidth);
        }
    }
    // Set last: the row-number column is two characters wide.
    m_grid->setColumnWidth(0, charWidth * 2);
}

// Items.

TSourceItemsView::TSourceItemsView(TSourceItemsUIPackage& package)
    : TDataConvertView(package.Form()), m_package(package)
{
    QTableWidget* grid = package.grdTableList;
    QObject::connect(package.btnSelectAll, &QAbstractButton::clicked, grid, [this] { SetAllChecked(true); });
    QObject::connect(package.btnSelectNone, &QAbstractButton::clicked, grid, [this] { SetAllChecked(false); });
    // Only the Include column counts as a change, because the name items are not editable.
    QObject::connect(grid, &QTableWidget::itemChanged, grid, [this](QTableWidgetItem* item) {
        if (item->column() == kIncludeColumn)
            FireChange();
    });
    RegisterEvent(grid, "OnCellChange");
}

void TSourceItemsView::Fill(const std::vector<std::string>& names)
{
    TViewEventsDisabled quiet(this);
    QTableWidget* grid = m_package.grdTableList;
    // Clearing to zero rows first drops the old items, so a refill starts from fresh rows.
    grid->setRowCount(0);
    grid->setRowCount(static_cast<int>(names.size()));
    for (int r = 0; r < static_cast<int>(names.size()); ++r) {
        auto* include = new QTableWidgetItem;
        include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Every name starts included, and the name cells can be selected but not edited.
        include->setCheckState(Qt::Checked);
        grid->setItem(r, kIncludeColumn, include);
        auto* name = new QTableWidgetItem(Q(names[r]));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(r, kNameColumn, name);
    }
    grid->resizeColumnToContents(kIncludeColumn);
}

void TSourceItemsView::SetAllChecked(bool checked)
{
    {
        // The guard ends with this scope, so the whole batch produces the single FireChange below
        // rather than one change per row.
        TViewEventsDisabled quiet(this);
        QTableWidget* grid = m_package.grdTableList;
        for (int r = 0; r < grid->rowCount(); ++r)
            grid->item(r, kIncludeColumn)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    FireChange();
}

void TSourceItemsView::Check(const std::vector<std::string>& selected)
{
    TViewEventsDisabled quiet(this);
    QTableWidget* grid = m_package.grdTableList;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const std::string name = grid->item(r, kNameColumn)->text().toStdString();
        // The match is exact text, so duplicate names in the grid are both checked or both
        // unchecked.
        const bool on = std::find(selected.begin(), selected.end(), name) != selected.end();
        grid->item(r, kIncludeColumn)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<std::string> TSourceItemsView::CheckedItems() const
{
    std::vector<std::string> names;
    QTableWidget* grid = m_package.grdTableList;
    for (int r = 0; r < grid->rowCount(); ++r) {
        // The result keeps the grid's row order.
        if (grid->item(r, kIncludeColumn)->checkState() == Qt::Checked)
            names.push_back(grid->item(r, kNameColumn)->text().toStdString());
    }
    return names;
}

bool TSourceItemsView::Validate()
{
    // With nothing ticked, including an empty list, the page is refused and focus goes to the
    // grid.
    if (CheckedItems().empty())
        return Refuse("Please select items.", m_package.grdTableList);
    return true;
}

}  // namespace corvantis
