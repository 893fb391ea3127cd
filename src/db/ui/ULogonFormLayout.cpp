/*
 * Builds logon forms row by row in a four-column grid: label, main field, side label, side field.
 * m_row is the current row. Methods that start a row advance it, while AddPortEdit, AddPortSpin
 * and AddSideCheckBox reuse it, so they must follow a row-starting call. The first grid sits in
 * the form's outer vertical layout. AddPage moves m_owner and m_grid to a fresh grid on the new
 * page, so later rows land there. AddStatusRow appends below everything in the outer layout.
 */
#include "db/ui/ULogonFormLayout.h"

#include "db/ui/UDatabaseComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QIntValidator>
#include <QVBoxLayout>

namespace corvantis {

namespace {

// Column 0 holds labels and column 1 the main field, the only column that stretches. Columns 2 and
// 3 hold a side label and a side field of port width. kColumns is the span of a full-width row.
constexpr int kLabelColumn = 0;
constexpr int kFieldColumn = 1;
constexpr int kSideLabelColumn = 2;
constexpr int kSideFieldColumn = 3;
constexpr int kColumns = 4;
// Upper bound of the port edit's integer validator.
constexpr int kMaxPort = 65535;

// "edServer" -> "lblServer", "seSSHPort" -> "lblSSHPort": the label is named after its field.
QString LabelName(const char* fieldName)
{
    QString name = QString::fromLatin1(fieldName);
    qsizetype prefix = 0;
    // Skips only the leading lowercase prefix, so "cbbDatabase" becomes "lblDatabase"; a name
    // starting with an uppercase letter keeps every character after "lbl".
    while (prefix < name.size() && name[prefix].isLower())
        ++prefix;
    return "lbl" + name.mid(prefix);
}

}  // namespace

TLogonFormLayout::TLogonFormLayout(QWidget* form) : m_form(form), m_owner(form)
{
    m_outer = new QVBoxLayout(form);
    // The first grid has no owner widget; it is placed inside the outer layout, above anything
    // added later.
    m_grid = NewGrid(nullptr);
    m_outer->addLayout(m_grid);
}

QGridLayout* TLogonFormLayout::NewGrid(QWidget* owner)
{
    // A grid with an owner becomes that page's layout; a page needs no outer layout of its own.
    auto* grid = owner ? new QGridLayout(owner) : new QGridLayout;
    grid->setColumnStretch(kFieldColumn, 1);
    grid->setColumnMinimumWidth(kSideFieldColumn, kPortWidth);
    // Each new grid starts at -1, so its first row-starting call uses row 0.
    m_row = -1;
    return grid;
}

// Places the label on the current row without advancing it. As the field's buddy, the label's
// mnemonic moves focus to the field.
void TLogonFormLayout::AddLabel(const char* fieldName, const QString& text, QWidget* field, int column)
{
    auto* label = new QLabel(text, m_owner);
    label->setObjectName(LabelName(fieldName));
    label->setBuddy(field);
    m_grid->addWidget(label, m_row, column);
}

QComboBox* TLogonFormLayout::AddRecentDatabases()
{
    auto* recent = new QComboBox(m_owner);
    recent->setObjectName("cbbRecentDatabases");
    recent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    recent->setMinimumContentsLength(24);
    ++m_row;
    AddLabel("cbbRecentDatabases", "&Recent Databases", recent, kLabelColumn);
    // The list spans columns 1 to 3; the separator then takes its own full-width row.
    m_grid->addWidget(recent, m_row, kFieldColumn, 1, kColumns - kFieldColumn);
    auto* line = new QFrame(m_owner);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_grid->addWidget(line, ++m_row, 0, 1, kColumns);
    return recent;
}

QTabWidget* TLogonFormLayout::AddPages(const char* name)
{
    // Added to the outer layout, so the pages come after the first grid. m_grid is unchanged, so
    // rows added before AddPage still go into the first grid.
    auto* pages = new QTabWidget(m_form);
    pages->setObjectName(name);
    m_outer->addWidget(pages);
    return pages;
}

QWidget* TLogonFormLayout::AddPage(QTabWidget* pages, const char* name, const QString& caption)
{
    auto* page = new QWidget(pages);
    page->setObjectName(name);
    pages->addTab(page, caption);
    // From here on, new widgets are parented to the page, and the page's grid restarts the row
    // count.
    m_owner = page;
    m_grid = NewGrid(page);
    return page;
}

QLineEdit* TLogonFormLayout::AddEdit(const char* name, const QString& label)
{
    auto* edit = new QLineEdit(m_owner);
    edit->setObjectName(name);
    ++m_row;
    AddLabel(name, label, edit, kLabelColumn);
    m_grid->addWidget(edit, m_row, kFieldColumn);
    return edit;
}

QLineEdit* TLogonFormLayout::AddPortEdit(const char* name, const QString& label)
{
    auto* edit = new QLineEdit(m_owner);
    edit->setObjectName(name);
    // Input is limited to integers from 0 to 65535; the text itself is what callers read back.
    edit->setValidator(new QIntValidator(0, kMaxPort, edit));
    edit->setFixedWidth(kPortWidth);
    AddLabel(name, label, edit, kSideLabelColumn);
    m_grid->addWidget(edit, m_row, kSideFieldColumn);
    return edit;
}

QSpinBox* TLogonFormLayout::AddPortSpin(const char* name, const QString& label, int minimum, int maximum, int value)
{
    auto* spin = new QSpinBox(m_owner);
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    spin->setFixedWidth(kPortWidth);
    AddLabel(name, label, spin, kSideLabelColumn);
    m_grid->addWidget(spin, m_row, kSideFieldColumn);
    return spin;
}

QCheckBox* TLogonFormLayout::AddSideCheckBox(const char* name, const QString& text)
{
    auto* check = new QCheckBox(text, m_owner);
    check->setObjectName(name);
    // The check box spans columns 2 and 3 on the row of the preceding edit.
    m_grid->addWidget(check, m_row, kSideLabelColumn, 1, kColumns - kSideLabelColumn);
    return check;
}

TDatabaseComboBox* TLogonFormLayout::AddDatabaseBox(const QString& label)
{
    auto* database = new TDatabaseComboBox(m_owner);
    database->setObjectName("cbbDatabase");
    database->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ++m_row;
    AddLabel("cbbDatabase", label, database, kLabelColumn);
    m_grid->addWidget(database, m_row, kFieldColumn);
    return database;
}

QCheckBox* TLogonFormLayout::AddCheckBox(const char* name, const QString& text, bool fullWidth)
{
    auto* check = new QCheckBox(text, m_owner);
    check->setObjectName(name);
    ++m_row;
    // fullWidth starts at the label column and spans all four columns; otherwise the check box
    // sits under the fields.
    if (fullWidth)
        m_grid->addWidget(check, m_row, kLabelColumn, 1, kColumns);
    else
        m_grid->addWidget(check, m_row, kFieldColumn, 1, kColumns - kFieldColumn);
    return check;
}

void TLogonFormLayout::AddStatusRow()
{
    // Rows keep their height when the dialog grows; the free space goes below them.
    m_grid->setRowStretch(m_row + 1, 1);
    // These widgets are parented to the form, not the current page, so they stay below the pages.
    // autoDefault is off, so within a dialog Enter keeps going to its default button.
    auto* status = new QLabel("Not Connected", m_form);
    status->setObjectName("lblConnect");
    auto* help = new QPushButton("Help", m_form);
    help->setObjectName("btnHelp");
    help->setAutoDefault(false);
    auto* connectButton = new QPushButton("Connect", m_form);
    connectButton->setObjectName("btnConnect");
    connectButton->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(status, 1);
    row->addWidget(help);
    row->addWidget(connectButton);
    m_outer->addLayout(row);
}

}  // namespace corvantis
