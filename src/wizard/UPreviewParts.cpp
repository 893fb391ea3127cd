/*
 * Fills a read-only preview grid from the inner source's sample rows. Column 0 numbers the rows,
 * and column c + 1 shows origin column c under the destination field it maps to. Reload runs three
 * steps in a fixed order: SetHeaders builds m_headers, ReloadRows rebuilds the grid from them, and
 * HideUnselected shrinks unselected columns to zero width. Reload does nothing until SetSides has
 * given both a source and a destination.
 */
#include "wizard/UPreviewParts.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UGridPreviewUIPackage, TGridPreviewUIPackage);
CORVANTIS_REGISTER_CLASS(UGridPreviewController, TGridPreviewController);
CORVANTIS_REGISTER_CLASS(UNullPreviewController, TNullPreviewController);

namespace {

// A column already wider than this is cut back to it. Widening itself is not capped, so a column
// widened past this limit is clamped on its next WidenColumn call.
constexpr int kMaxWidenWidth = 200;
constexpr int kEmptyGridColumns = 2;
constexpr int kDefaultColumnWidth = 64;
constexpr int kRowNumberWidth = 20;
// Left and right of a cell's text.
constexpr int kCellMargins = 8;

// pointSize is -1 for a font set in pixels, so the pixel size is used in its place.
int FontPointSize(const QTableWidget& grid)
{
    const int points = grid.font().pointSize();
    return points > 0 ? points : grid.font().pixelSize();
}

// Enabled and selectable but not editable, so preview cells cannot be typed into.
QTableWidgetItem* NewCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

TGridPreviewUIPackage::TGridPreviewUIPackage() { Mandatory(grdPreview, "grdPreview"); }

QTableWidget& TGridPreviewController::Grid() const
{
    return *PackageAs<TGridPreviewUIPackage>("TGridPreviewUIPackage").grdPreview;
}

// Columns past the grid are ignored. For example, at 9 points the text "Customer" (8 characters)
// wants 72, which is more than 64, so the column becomes 72 wide. A column already 250 wide drops
// to 200 whatever the text.
void TGridPreviewController::WidenColumn(QTableWidget& grid, int column, const QString& text)
{
    if (column >= grid.columnCount())
        return;
    const int width = grid.columnWidth(column);
    if (width > kMaxWidenWidth) {
        grid.setColumnWidth(column, kMaxWidenWidth);
        return;
    }
    const int wanted = FontPointSize(grid) * static_cast<int>(text.size());
    if (wanted > width)
        grid.setColumnWidth(column, wanted);
}

void TGridPreviewController::LoadSessionOptions()
{
    Reload();
}

// ReloadRows labels the grid with the m_headers that SetHeaders just built. HideUnselected runs
// last so that no later widening undoes its zero widths.
void TGridPreviewController::Reload()
{
    if (!Source() || !Dest())
        return;
    SetHeaders();
    ReloadRows();
    HideUnselected();
}

// Starts from two empty columns and one row each time, so old cells never survive, and a source
// without origin columns shows a blank grid.
void TGridPreviewController::ReloadRows()
{
    QTableWidget& grid = Grid();
    grid.clearContents();
    grid.setColumnCount(kEmptyGridColumns);
    grid.setRowCount(1);
    grid.setColumnWidth(1, kDefaultColumnWidth);
    const TSourceOptions& source = *Source();
    const int columns = source.OriginColumnCount();
    if (columns == 0) {
        grid.setHorizontalHeaderLabels({QString(), QString()});
        return;
    }
    grid.setColumnCount(columns + 1);
    // Padded with blanks or cut to the column count, since m_headers may be left from an earlier
    // call with a different count.
    QStringList labels = m_headers;
    labels.resize(columns + 1);
    grid.setHorizontalHeaderLabels(labels);
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (!labels[c].isEmpty())
            WidenColumn(grid, c, labels[c]);
    }
    // The grid grows by one row per sample row, up to kSampleRowCount rows.
    const int rows = std::min<int>(static_cast<int>(source.SampleRows.size()), kSampleRowCount);
    for (int r = 1; r <= rows; ++r) {
        grid.setRowCount(r);
        // 20 wide, or what the number needs ("10" does not fit 20 at common font sizes).
        grid.setColumnWidth(0, std::max(kRowNumberWidth, grid.fontMetrics().horizontalAdvance(QString::number(r)) +
                                                             kCellMargins));
        grid.setItem(r - 1, 0, NewCell(QString::number(r)));
        const TSampleRow& row = source.SampleRows[static_cast<std::size_t>(r - 1)];
        // Values past the origin columns are dropped, and a short row leaves its last cells empty.
        for (int c = 0; c < columns && c < static_cast<int>(row.size()); ++c) {
            const QString value = QString::fromStdString(row[static_cast<std::size_t>(c)]);
            grid.setItem(r - 1, c + 1, NewCell(value));
            WidenColumn(grid, c + 1, value);
        }
    }
}

void TGridPreviewController::SetHeaders()
{
    const TSourceOptions& source = *Source();
    const TDestOptions& dest = *Dest();
    const int destCount = dest.FieldCount();
    const int originCount = source.OriginColumnCount();
    // When exactly one side has no columns, for example 5 origin columns and 0 destination fields,
    // the earlier headers stay.
    if (destCount != originCount && (destCount == 0 || originCount == 0))
        return;
    QTableWidget& grid = Grid();
    m_headers = QStringList(originCount + 1);
    for (int c = 0; c < originCount; ++c) {
        // With SelectedColumns {2, 0}, column 2 gets field 0, column 0 gets field 1, and column 1
        // gets no header.
        const int position = SelectionPosition(c);
        if (position >= 0 && position < destCount)
            m_headers[c + 1] = QString::fromStdString(dest.FieldName(position));
    }
    // While the grid is still narrower, the labels are only kept for ReloadRows to apply.
    if (grid.columnCount() >= originCount + 1)
        grid.setHorizontalHeaderLabels(m_headers);
    for (int c = 0; c < originCount; ++c) {
        if (!m_headers[c + 1].isEmpty())
            WidenColumn(grid, c + 1, m_headers[c + 1]);
    }
}

void TGridPreviewController::HideUnselected()
{
    QTableWidget& grid = Grid();
    const int originCount = Source()->OriginColumnCount();
    // The c + 1 bound stays inside the grid when ReloadRows left only the two empty columns.
    for (int c = 0; c < originCount && c + 1 < grid.columnCount(); ++c) {
        if (!IsSelected(c))
            grid.setColumnWidth(c + 1, 0);
    }
}

int TGridPreviewController::SelectionPosition(int column) const
{
    const std::vector<int>& selected = Source()->SelectedColumns;
    // No selection reads every column in source order (the run selects them all).
    if (selected.empty())
        return column;
    const auto found = std::find(selected.begin(), selected.end(), column);
    return found == selected.end() ? -1 : static_cast<int>(found - selected.begin());
}

bool TGridPreviewController::IsSelected(int column) const
{
    return SelectionPosition(column) >= 0;
}

}  // namespace corvantis
