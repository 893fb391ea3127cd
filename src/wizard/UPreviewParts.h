// The preview part of the summary page: the first rows as they will arrive.
#pragma once

#include "wizard/UPartControllers.h"
#include "wizard/UUIPackage.h"

#include <QStringList>

class QTableWidget;

namespace corvantis {

class TGridPreviewUIPackage : public TPartUIPackage {
public:
    TGridPreviewUIPackage();
    QTableWidget* grdPreview = nullptr;
};

// The source's sample rows (at most ten, read with the source's columns off the window thread)
// under the destination field names: column 0 numbers the rows, source column c shows in grid
// column c + 1, headed by the destination field at c's place in the selection; a column that is
// not selected is narrowed to nothing. Columns grow to their texts at the font's point size per
// character up to 200 (a text may take a column past 200 once; the next text brings it back).
class TGridPreviewController : public TPreviewController {
public:
    void LoadSessionOptions() override;
    // Headers, rows, then the unselected columns hidden.
    void Reload() override;

    // The widening rule, for one column of the grid.
    static void WidenColumn(QTableWidget& grid, int column, const QString& text);

private:
    QTableWidget& Grid() const;
    void ReloadRows();
    void SetHeaders();
    void HideUnselected();
    bool IsSelected(int column) const;
    // Where the source column stands in the selection, -1 when not selected.
    int SelectionPosition(int column) const;

    // The header texts outlive the grid's reset to two columns, as the cells of a string grid do.
    QStringList m_headers;
};

class TNullPreviewController : public TPreviewController {};

}  // namespace corvantis
