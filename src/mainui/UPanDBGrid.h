// The data grid of the database tools: record numbers, and copying a column, a row, a cell or
// everything as tab-separated text.
#pragma once

#include <QTableView>

class QMenu;

namespace corvantis {

class TUniQueryModel;

class TPanDBGrid : public QTableView {
    Q_OBJECT
public:
    // What Copy takes: set by clicking a column title (column), a record number (row), a cell, or
    // the top-left corner (all).
    enum class TSelectMode { None, Column, Row, Cell, All };

    explicit TPanDBGrid(QWidget* parent = nullptr);

    void SetQueryModel(TUniQueryModel* model);
    TUniQueryModel* QueryModel() const { return m_model; }
    TSelectMode SelectMode() const { return m_mode; }
    int SelectIndex() const { return m_index; }

    // Column and all modes read the remaining rows first (off the window thread, the grid disabled
    // meanwhile); copied() tells when the text is on the clipboard. Nothing for an empty result.
    void Copy();
    // The current cell gets the clipboard's text (posted when the model is editable).
    void Paste();
    // Columns fitted to their content, none wider than maxWidth pixels.
    void FitColumns(int maxWidth = 200);
    // The text Copy places, from the rows read so far.
    QString CopyText() const;
    QMenu* PopupMenu() const { return m_popup; }

signals:
    void copied();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetMode(TSelectMode mode, int index);
    void ChooseFont();

    TUniQueryModel* m_model = nullptr;   // not owned
    TSelectMode m_mode = TSelectMode::None;
    int m_index = -1;
    QMenu* m_popup;
};

}  // namespace corvantis
