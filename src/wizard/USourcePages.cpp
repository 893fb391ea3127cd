/*
 * Builds the widget layouts of three source pages on TWizardDlg: a single table, a free SQL query,
 * and a checklist of the tables of one schema. Every widget gets an object name, and the UI
 * packages bind to those names, so renaming one here breaks binding. The table and query pages
 * share a read-only sample grid with a note under it. The table and schema-set pages share the
 * schema row with its show-views box. No data is loaded here; the views fill these widgets later.
 */
#include "wizard/USourcePages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UOpenTableDlg, TOpenTableDlg);
CORVANTIS_REGISTER_CLASS(UOpenQueryDlg, TOpenQueryDlg);
CORVANTIS_REGISTER_CLASS(USelectSourceDBSchemaDlg, TSelectSourceDBSchemaDlg);

namespace {

QCheckBox* NewShowViews()
{
    // The object name chkShowViews is what TSourceSchemaUIPackage requires; the text is only the
    // caption.
    auto* check = new QCheckBox("Show Views");
    check->setObjectName("chkShowViews");
    return check;
}

// The sample grid and its note, at the bottom of a page.
void AddDataGrid(QBoxLayout* body)
{
    auto* grid = new QTableWidget(0, 0);
    grid->setObjectName("grdData");
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    // Word wrap is off, so a row never needs more than one text line plus 8 pixels of padding.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    auto* note = new QLabel(kMaxShowNote);
    note->setObjectName("lblMaxShow");
    // Stretch 1 gives the grid the spare height, while the note keeps its natural size.
    body->addWidget(grid, 1);
    body->addWidget(note);
}

// Schema drop-down with its label and the show-views box on one row.
void AddSourceSchemaRow(QFormLayout* rows)
{
    QComboBox* schema = TWizardDlg::NewDropDown("cbbSourceSchema");
    auto* line = new QHBoxLayout;
    line->addWidget(schema, 1);
    line->addWidget(NewShowViews());
    auto* label = new QLabel("Schema");
    label->setObjectName("lblSourceSchema");
    // The buddy lets the label's mnemonic focus the drop-down, which takes stretch 1 so it widens
    // beside the fixed-size check box.
    label->setBuddy(schema);
    rows->addRow(label, line);
}

}  // namespace

TOpenTableDlg::TOpenTableDlg()
{
    setObjectName("OpenTableDlg");
    QFormLayout* rows = AddFormRows();
    AddSourceSchemaRow(rows);
    QComboBox* table = NewDropDown("cbbSourceTable");
    rows->addRow(NewLabel("lblSourceTable", "Table", table), table);
    AddDataGrid(Body());
}

TOpenQueryDlg::TOpenQueryDlg()
{
    setObjectName("OpenQueryDlg");
    auto* sql = new QsciScintilla;
    sql->setObjectName("edtSql");
    auto* lexer = new QsciLexerSQL(sql);
    lexer->setFont(QFont("Monospace"));
    sql->setLexer(lexer);
    sql->setUtf8(true);
    // Both margins collapse to zero width, so only the SQL text shows.
    sql->setMarginWidth(0, 0);
    sql->setMarginWidth(1, 0);
    sql->setWrapMode(QsciScintilla::WrapNone);

    auto* wrap = new QToolButton;
    wrap->setObjectName("tbWrap");
    wrap->setText("Word Wrap");
    wrap->setCheckable(true);
    // The editor is the connection's context, so the connection ends with it; wrap starts off,
    // matching the unchecked button.
    connect(wrap, &QToolButton::toggled, sql, [sql](bool on) {
        sql->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    });
    QPushButton* show = NewButton("btnGetFields", "Show Data");
    auto* tools = new QHBoxLayout;
    auto* label = new QLabel("SQL");
    label->setObjectName("lblSql");
    label->setBuddy(sql);
    tools->addWidget(label);
    tools->addStretch();
    tools->addWidget(wrap);
    tools->addWidget(show);
    Body()->addLayout(tools);
    // Stretch 2 against the sample grid's 1 gives the editor twice the spare height.
    Body()->addWidget(sql, 2);
    AddDataGrid(Body());
}

TSelectSourceDBSchemaDlg::TSelectSourceDBSchemaDlg()
{
    setObjectName("SelectSourceDBSchemaDlg");
    AddSourceSchemaRow(AddFormRows());
    // TSourceItemsView ticks the Include column and reads names from the Table column.
    QTableWidget* tables = NewGrid("grdTableList", {"Include", "Table"});
    Body()->addWidget(tables, 1);
    Body()->addLayout(NewSelectButtons());
}

}  // namespace corvantis
