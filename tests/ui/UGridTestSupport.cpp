/*
 * Drives a QTableWidget the way a user does, for UI tests. Cells are clicked at the centre of
 * their on-screen rectangle, and editors are opened by a click or by F2. Text is typed and
 * committed with Return, list cells are picked from their combo box's open drop-down, and check
 * cells are toggled with the space bar. OpenEditor is the shared first step for typing and
 * choosing. Each action waits on the event loop for an editor or list to appear or close, and
 * throws EConvertError naming the grid's object name when it does not. CellText, CellChecked and
 * RowOf read items directly, with no input events.
 */
#include "ui/UGridTestSupport.h"

#include "base/UErrors.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

namespace corvantis::test {

namespace {

// Returns the widget the view reports as the cell's index widget once editing has started. After
// F2 it waits up to one second for it, then throws.
QWidget* OpenEditor(QTableWidget* grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    // Clicking another cell opens its editor; on the current cell a user presses F2 (a click there
    // would open it only after the double-click interval).
    if (grid->currentIndex() != index)
        ClickCell(grid, row, column);
    // The click may already have opened an editor, depending on the grid's edit triggers. F2 is
    // sent only when none is there, so an editor that is already open is left alone.
    if (!grid->indexWidget(index)) {
        QTest::keyClick(grid, Qt::Key_F2);
        (void)QTest::qWaitFor([&] { return grid->indexWidget(index) != nullptr; }, 1000);
    }
    QWidget* editor = grid->indexWidget(index);
    if (!editor)
        throw EConvertError("No editor opened in " + grid->objectName().toStdString() + " at row " + std::to_string(row) +
                            ", column " + std::to_string(column));
    return editor;
}

}  // namespace

// Scrolling first makes visualRect describe a visible area of the viewport. The click goes to the
// viewport because that is the widget receiving the view's mouse events.
void ClickCell(QTableWidget* grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    const QRect rect = grid->visualRect(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

void TypeInCell(QTableWidget* grid, int row, int column, const QString& text)
{
    QWidget* editor = OpenEditor(grid, row, column);
    // Plain line edits are used as they are. For a combo box the keys go to its inner line edit,
    // which a non-editable combo lacks, so such a cell reaches the throw below.
    QLineEdit* edit = qobject_cast<QLineEdit*>(editor);
    if (auto* box = qobject_cast<QComboBox*>(editor))
        edit = box->lineEdit();
    if (!edit)
        throw EConvertError("The cell editor of " + grid->objectName().toStdString() + " takes no text");
    edit->setFocus();
    // Selecting all and pressing Backspace clears the old text by keyboard, so the typed text
    // replaces it rather than appending. Empty text leaves the cell cleared.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    // The view takes the text and closes the editor on its next turn of the event loop.
    const QModelIndex index = grid->model()->index(row, column);
    // Waits up to two seconds for the editor to disappear, which shows the value was committed.
    if (!QTest::qWaitFor([&] { return grid->indexWidget(index) == nullptr; }, 2000))
        throw EConvertError("The editor of " + grid->objectName().toStdString() + " did not close");
}

void ChooseInCell(QTableWidget* grid, int row, int column, const QString& choice)
{
    auto* box = qobject_cast<QComboBox*>(OpenEditor(grid, row, column));
    if (!box)
        throw EConvertError("The cell of " + grid->objectName().toStdString() + " is not a list column");
    // findText matches exactly and case-sensitively by default. A missing entry therefore throws
    // before any popup is opened.
    const int found = box->findText(choice);
    if (found < 0)
        throw EConvertError("The list of " + grid->objectName().toStdString() + " offers no " + choice.toStdString());
    // As a user does: open the drop-down and click the entry.
    box->showPopup();
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 2000))
        throw EConvertError("The list of " + grid->objectName().toStdString() + " did not open");
    // The drop-down view shows the combo's own model, so the row found above is also the entry's
    // row in the list.
    const QModelIndex entry = list->model()->index(found, 0);
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
}

void SetCellChecked(QTableWidget* grid, int row, int column, bool checked)
{
    // Space toggles the state, so a cell already in the wanted state must not receive the key.
    if (CellChecked(grid, row, column) == checked)
        return;
    ClickCell(grid, row, column);
    QTest::keyClick(grid->viewport(), Qt::Key_Space);
    // Reads the item again after the key and throws when the toggle did not happen, for example
    // when the click did not make the cell current.
    if (CellChecked(grid, row, column) != checked)
        throw EConvertError("The check box of " + grid->objectName().toStdString() + " at row " + std::to_string(row) +
                            " did not change");
}

int RowOf(const QTableWidget* grid, const QString& name, int column)
{
    // Linear scan from the top, so among duplicate names the first row wins.
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (CellText(grid, r, column) == name)
            return r;
    }
    return -1;
}

QString CellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    // A cell without an item reads as empty, so RowOf with an empty name matches such a row.
    return item ? item->text() : QString();
}

bool CellChecked(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    // A missing item and a partially checked item both count as unchecked.
    return item && item->checkState() == Qt::Checked;
}

}  // namespace corvantis::test
