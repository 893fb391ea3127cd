/*
 * A table view over a TUniQueryModel with a context menu for font, copy and paste. Clicks on
 * column headers, row headers, cells or the corner button record a selection mode and index. Copy
 * turns that mode into tab-separated text with CRLF line ends, and loads every record through the
 * model first when a whole column or the whole grid is copied. Paste writes the clipboard into the
 * current cell when it is editable, and the copy and paste keys lead to the same methods.
 */
#include "mainui/UPanDBGrid.h"

#include "mainui/UUniQueryModel.h"
#include "periphery/UUiErrorHandler.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace corvantis {

namespace {

// Ends each line of a column copy or a whole-grid copy; a row or cell copy gets no line end.
constexpr const char* kLineEnd = "\r\n";

}  // namespace

TPanDBGrid::TPanDBGrid(QWidget* parent) : QTableView(parent), m_popup(new QMenu(this))
{
    m_popup->setObjectName("pmGrid");
    auto* font = m_popup->addAction("Font");
    font->setObjectName("actGridFont");
    auto* copy = m_popup->addAction("Copy");
    copy->setObjectName("actGridCopy");
    copy->setToolTip("Copy From Grid");
    auto* paste = m_popup->addAction("Paste");
    paste->setObjectName("actGridPaste");
    paste->setToolTip("Paste To Grid");
    connect(font, &QAction::triggered, this, [this] { ChooseFont(); });
    connect(copy, &QAction::triggered, this, [this] { Copy(); });
    connect(paste, &QAction::triggered, this, [this] { Paste(); });
    // Checked each time the menu opens: Paste is enabled only when a model is set and reports
    // itself editable.
    connect(m_popup, &QMenu::aboutToShow, this, [this, paste] { paste->setEnabled(m_model && m_model->IsEditable()); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->popup(viewport()->mapToGlobal(at)); });

    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SetMode(TSelectMode::Column, column); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int row) { SetMode(TSelectMode::Row, row); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { SetMode(TSelectMode::Cell, index.row()); });
    // The first button child found is taken as the corner button. Without one, the All mode cannot
    // be chosen by a click.
    if (auto* corner = findChild<QAbstractButton*>())
        connect(corner, &QAbstractButton::clicked, this, [this] { SetMode(TSelectMode::All, -1); });
}

void TPanDBGrid::SetQueryModel(TUniQueryModel* model)
{
    m_model = model;
    setModel(model);
    // A new model resets the mode, so Copy does nothing until the next click.
    SetMode(TSelectMode::None, -1);
}

void TPanDBGrid::SetMode(TSelectMode mode, int index)
{
    m_mode = mode;
    m_index = index;
}

// With maxWidth 200, a column whose contents need 350 is cut to 200, while one needing 120 stays
// at 120.
void TPanDBGrid::FitColumns(int maxWidth)
{
    resizeColumnsToContents();
    for (int column = 0; column < horizontalHeader()->count(); ++column) {
        if (columnWidth(column) > maxWidth)
            setColumnWidth(column, maxWidth);
    }
}

// Builds the text for the current mode. Column gives its title, then one line per row, so with two
// rows the result is "H\r\nA\r\nB\r\n". Row gives the row's cells joined by tabs. Cell uses
// currentIndex rather than m_index. All gives a title line, then one line per row. An index out of
// range, or no model or no rows, gives empty text.
QString TPanDBGrid::CopyText() const
{
    if (!m_model || m_model->rowCount() == 0)
        return {};
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    const auto line = [&](int row) {
        QStringList values;
        for (int column = 0; column < columns; ++column)
            values.append(m_model->CellText(row, column));
        return values.join('\t');
    };
    QString text;
    switch (m_mode) {
    case TSelectMode::Column:
        if (m_index < 0 || m_index >= columns)
            return {};
        text = m_model->headerData(m_index, Qt::Horizontal).toString() + kLineEnd;
        for (int row = 0; row < rows; ++row)
            text += m_model->CellText(row, m_index) + kLineEnd;
        return text;
    case TSelectMode::Row:
        return m_index >= 0 && m_index < rows ? line(m_index) : QString();
    case TSelectMode::Cell: {
        const QModelIndex cell = currentIndex();
        return cell.isValid() ? m_model->CellText(cell.row(), cell.column()) : QString();
    }
    case TSelectMode::All: {
        QStringList titles;
        for (int column = 0; column < columns; ++column)
            titles.append(m_model->headerData(column, Qt::Horizontal).toString());
        text = titles.join('\t') + kLineEnd;
        for (int row = 0; row < rows; ++row)
            text += line(row) + kLineEnd;
        return text;
    }
    case TSelectMode::None: break;
    }
    return {};
}

void TPanDBGrid::Copy()
{
    if (!m_model || m_model->rowCount() == 0 || m_mode == TSelectMode::None)
        return;
    const auto place = [this] {
        const QString text = CopyText();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
        emit copied();
    };
    // Row and Cell copies need only the rows already read, so they copy at once.
    if (m_mode != TSelectMode::Column && m_mode != TSelectMode::All) {
        place();
        return;
    }
    // Every record: the rows not read yet come first.
    setEnabled(false);
    m_model->FetchAll([this, place](const QString& error) {
        setEnabled(true);
        if (!error.isEmpty()) {
            HandleUiError(this, error);
            return;
        }
        // place reads m_mode when the fetch ends, not when Copy was called.
        place();
    });
}

void TPanDBGrid::Paste()
{
    const QModelIndex cell = currentIndex();
    // The current cell must be valid and flagged editable; the whole clipboard text goes into that
    // one cell.
    if (!m_model || !cell.isValid() || !(m_model->flags(cell) & Qt::ItemIsEditable))
        return;
    m_model->setData(cell, QApplication::clipboard()->text());
}

void TPanDBGrid::ChooseFont()
{
    bool chosen = false;
    const QFont chosenFont = QFontDialog::getFont(&chosen, font(), this);
    if (chosen)
        setFont(chosenFont);
}

void TPanDBGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        // When nothing has been clicked yet, the copy key copies the current cell.
        if (m_mode == TSelectMode::None && currentIndex().isValid())
            SetMode(TSelectMode::Cell, currentIndex().row());
        Copy();
        return;
    }
    // While a cell is being edited, the paste key goes to the editor instead of Paste.
    if (event->matches(QKeySequence::Paste) && state() != QAbstractItemView::EditingState) {
        Paste();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace corvantis
