// The create-table dialog ("Create Table"): the user designs a table (schema, name, columns,
// indexes), the table creator builds and runs its statements; read-only, it shows a table's structure.
#pragma once

#include "dialect/UTableInfo.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QToolButton;
class QWidget;
class QsciScintilla;

namespace corvantis {

class TGridChoiceDelegate;
class TSqlMessageForm;
class TTableCreator;

// Positions of the column grid's and the index grid's columns.
enum TColumnGridColumn { cgName, cgDataType, cgDefault, cgNotNull, cgPrimaryKey, cgAutoIncrement, cgColumnCount };
enum TIndexGridColumn { igName, igColumns, igType, igColumnCount };

class TCreateTableDlg : public QDialog {
    Q_OBJECT
public:
    // Proposed columns: name = type pairs in order (a type may be empty: the creator's default).
    using TColumnProposal = std::vector<std::pair<std::string, std::string>>;
    using TDone = std::function<void(bool created)>;

    explicit TCreateTableDlg(QWidget* parent = nullptr);
    ~TCreateTableDlg() override;

    // The creator that names, checks, builds and runs (not owned): its type list and which columns
    // and pages the grids show come from it.
    void SetCreator(TTableCreator* creator);
    // The schema box is shown only for a database with schemas; current is selected when listed.
    void FillSchemas(bool serverDatabase, const std::vector<std::string>& schemas, const std::string& current);
    void SelectSchema(const std::string& name);
    void SetTableName(const std::string& name);   // shown normalised by the creator
    std::string TableName() const;                // as typed
    void SetProposedColumns(const TColumnProposal& columns);
    void FillFromTableInfo(const TTableInfo& tableInfo);
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }

    // Opens the dialog modal to its window; done gets the result flag once it has closed: true only
    // when a table was created during this showing.
    void ShowModal(TDone done);
    bool Result() const { return m_result; }

    // The table as the grids describe it now (names and texts trimmed).
    std::unique_ptr<TTableInfo> BuildTableInfo() const;
    TSqlMessageForm& SqlMessageForm() const { return *m_sqlMessage; }

    // Closing (Cancel, Esc, the close box) leaves the result false; not while the server works.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildColumnsPage();
    QWidget* BuildIndexesPage();
    void AppendColumnRow(const std::string& name, const std::string& type, const std::string& defaultValue,
                         bool notNull, bool primaryKey, bool autoIncrement);
    void AppendIndexRow(const std::string& name, const std::string& columns, const std::string& kind);
    std::string UniqueColumnName(const std::string& name) const;
    void InsertRow(QTableWidget& grid);
    void DeleteRow(QTableWidget& grid, const char* what);
    void ColumnCellChanged(int row, int column);

    bool ValidateDesign();
    bool ValidateColumns();
    bool ValidateIndexes();
    void Refuse(const QString& message, QWidget* focus);
    void RefuseCell(const QString& message, QTableWidget& grid, int row, int column);

    void CreateTable();
    void CreationDone(const QString& error, bool created);
    void ShowSqlView(bool showSql);
    void Finish(bool created);

    TTableCreator* m_creator = nullptr;   // not owned
    std::unique_ptr<TTableInfo> m_tableInfo;   // the description the creator works on
    bool m_readOnly = false;
    bool m_result = false;
    bool m_busy = false;
    TDone m_done;

    QLabel* m_lblSchema = nullptr;
    QComboBox* m_cbbSchema = nullptr;
    QLineEdit* m_edtTableName = nullptr;
    QTabWidget* m_pcTable = nullptr;
    QWidget* m_tsColumns = nullptr;
    QWidget* m_tsIndexes = nullptr;
    QTableWidget* m_grdColumns = nullptr;
    QTableWidget* m_grdIndexes = nullptr;
    TGridChoiceDelegate* m_dataTypes = nullptr;
    QPushButton* m_rowButtons[4] = {};
    QWidget* m_pnlDesign = nullptr;
    QWidget* m_pnlSql = nullptr;
    QsciScintilla* m_synSql = nullptr;
    QToolButton* m_btnChangeView = nullptr;
    QPushButton* m_okBtn = nullptr;
    TSqlMessageForm* m_sqlMessage = nullptr;   // a child of the dialog
};

// The name made unique the dialog's way: the first maxLength - 4 characters, "_" and a counter of at
// least three digits (one more than a "_n" the cut-off rest held, else 1).
std::string MakeColumnNameUnique(const std::string& name, int maxLength);

}  // namespace corvantis
