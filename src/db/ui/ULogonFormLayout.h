// Builds the rows of a logon dialog: label and field, an optional second field on the same row
// (port, check box), every label the buddy of its field, and the status row at the bottom.
#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace corvantis {

class TDatabaseComboBox;

class TLogonFormLayout {
public:
    static constexpr int kPortWidth = 72;

    explicit TLogonFormLayout(QWidget* form);

    // "Recent Databases" and its list cbbRecentDatabases, then a separating line.
    QComboBox* AddRecentDatabases();
    // A page control below the rows so far; AddPage makes later rows go onto the new page.
    QTabWidget* AddPages(const char* name);
    QWidget* AddPage(QTabWidget* pages, const char* name, const QString& caption);

    // A new row: label and edit.
    QLineEdit* AddEdit(const char* name, const QString& label);
    // On the current row, right of the edit: a short numeric edit or spin box with its label.
    QLineEdit* AddPortEdit(const char* name, const QString& label);
    QSpinBox* AddPortSpin(const char* name, const QString& label, int minimum, int maximum, int value);
    // On the current row, right of the edit: a check box.
    QCheckBox* AddSideCheckBox(const char* name, const QString& text);
    // A new row: the database box cbbDatabase.
    TDatabaseComboBox* AddDatabaseBox(const QString& label);
    // A new row: a check box under the edits (or across the page with fullWidth).
    QCheckBox* AddCheckBox(const char* name, const QString& text, bool fullWidth = false);
    // Below everything: lblConnect, btnHelp and btnConnect.
    void AddStatusRow();

private:
    QGridLayout* NewGrid(QWidget* owner);
    void AddLabel(const char* fieldName, const QString& text, QWidget* field, int column);

    QWidget* m_form;
    QWidget* m_owner;          // the form or the current page
    QVBoxLayout* m_outer;
    QGridLayout* m_grid;
    int m_row = -1;
};

}  // namespace corvantis
