// A user's actions on grids: clicking a cell, typing into it (list columns included), ticking a
// check-box cell, and reading cells back.
#pragma once

#include <QString>

class QTableWidget;

namespace corvantis::test {

// Clicks the cell (scrolled into view first).
void ClickCell(QTableWidget* grid, int row, int column);
// Clicks the cell, opens its editor with F2, replaces its text by typing and presses Enter.
void TypeInCell(QTableWidget* grid, int row, int column, const QString& text);
// Clicks the cell and picks the choice of a list column from its drop-down (by its text).
void ChooseInCell(QTableWidget* grid, int row, int column, const QString& choice);
// Toggles the check box of the cell with the space bar when its state differs.
void SetCellChecked(QTableWidget* grid, int row, int column, bool checked);
QString CellText(const QTableWidget* grid, int row, int column);
// The first row whose cell in the column reads name; -1 when there is none.
int RowOf(const QTableWidget* grid, const QString& name, int column = 1);
bool CellChecked(const QTableWidget* grid, int row, int column);

}  // namespace corvantis::test
