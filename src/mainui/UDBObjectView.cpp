/*
 * Keeps a tree of one database's tables and views in step with a schema combo box and a popup of
 * object actions. Fill binds the view to a factory's dictionary and starts a listing; the
 * dictionary calls run on a worker thread, and FinishListing applies the result on the window
 * thread. One worker runs at a time: requests made meanwhile become a pending flag, and a
 * generation counter drops a listing that ends after Clear or a schema change. The model is a
 * database root with Tables at row 0 and Views at row 1, whose children are the objects.
 */
#include "mainui/UDBObjectView.h"

#include "base/UErrors.h"
#include "db/UUniSqlExecutor.h"
#include "dialect/UDBDictionary.h"
#include "dialect/UTableInfo.h"
#include "logon/UDBObjectFactory.h"
#include "periphery/UBackgroundCall.h"
#include "periphery/UMessageDlg.h"
#include "periphery/UUiErrorHandler.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyle>
#include <QThread>
#include <QTreeView>

#include <memory>
#include <utility>

namespace corvantis {

namespace {

enum TNodeImage { kImageDatabase, kImageTables, kImageViews, kImageTable, kImageView };

QIcon NodeIcon(TNodeImage image)
{
    const QStyle* style = QApplication::style();
    switch (image) {
    case kImageDatabase: return style->standardIcon(QStyle::SP_DriveHDIcon);
    // Both category nodes share the folder icon.
    case kImageTables:
    case kImageViews: return style->standardIcon(QStyle::SP_DirIcon);
    case kImageTable: return style->standardIcon(QStyle::SP_FileIcon);
    case kImageView: return style->standardIcon(QStyle::SP_FileDialogContentsView);
    }
    // Reached only for a value outside the enum: an empty icon.
    return {};
}

QStringList ToStringList(const std::vector<std::string>& names)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names)
        list.append(QString::fromStdString(name));
    return list;
}

QStandardItem* NewNode(const QString& text, TNodeImage image)
{
    auto* item = new QStandardItem(NodeIcon(image), text);
    item->setEditable(false);
    return item;
}

// Providers without schemas hide the schema row.
bool HasSchemas(const std::string& providerName)
{
    // Compared in lower case, so "SQLite" gives "sqlite" and hides the row; any provider name
    // other than these three shows it.
    const QString provider = QString::fromStdString(providerName).toLower();
    return provider != "access" && provider != "sqlite" && provider != "dbf";
}

}  // namespace

// What a listing brings back from the worker thread.
struct TDBObjectView::TListing {
    // The m_generation value taken at the start; FinishListing drops the result when it no longer
    // matches.
    int generation = 0;
    bool withSchemas = false;
    // The schema listed: read on the window thread before the start, and replaced in the worker by
    // the dictionary's default when empty.
    std::string schema;
    // Set only by a listing with schemas: the root node's text and the combo box entries.
    std::string database;
    std::vector<std::string> schemas;
    std::vector<std::string> tables;
    std::vector<std::string> views;
};

TDBObjectView::TDBObjectView(QTreeView* tree, QLabel* schemaLabel, QComboBox* schemaBox,
                             const QList<QAction*>& conversionActions, QObject* parent)
    : QObject(parent), m_tree(tree), m_schemaLabel(schemaLabel), m_schemaBox(schemaBox),
      m_model(new QStandardItemModel(tree)), m_popup(new QMenu(tree))
{
    m_popup->setObjectName("pmTree");
    NewPopupAction("actRefresh", "Refresh", "Refresh Object Tree");
    NewPopupAction("actCreateTable", "Create Table", "Create New Table");
    NewPopupAction("actDropTable", "Drop Table", "Drop Table");
    NewPopupAction("actViewTableStruct", "View Table Struct", "View Table Struct");
    NewPopupAction("actViewTableData", "View Table Data", "View Table Data");
    m_popup->addSeparator();
    m_popup->addActions(conversionActions);

    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);   // thousands of tables scroll without measuring each row
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowPopup(at); });
    connect(m_tree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // Only nodes two levels down (a table or a view) open their data; the root and the
        // category nodes do nothing.
        if (index.parent().isValid() && index.parent().parent().isValid())
            ViewData();
    });
    // Every change of the current item, including those made by ShowPopup or the keyboard,
    // rechecks the table-only actions.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { SelectionChanged(); });
    connect(m_schemaBox, &QComboBox::activated, this, [this] { SchemaChosen(m_schemaBox->currentText()); });

    connect(PopupAction("actRefresh"), &QAction::triggered, this, [this] { Refresh(); });
    // Without a create-table handler the entry does nothing.
    connect(PopupAction("actCreateTable"), &QAction::triggered, this, [this] {
        if (m_createTable)
            m_createTable(*this);
    });
    connect(PopupAction("actDropTable"), &QAction::triggered, this, [this] { DropTable(); });
    connect(PopupAction("actViewTableStruct"), &QAction::triggered, this, [this] { ViewStruct(); });
    connect(PopupAction("actViewTableData"), &QAction::triggered, this, [this] { ViewData(); });
    // No database yet: every entry stays disabled until the first listing finishes.
    SetItemsEnabled(false);
}

TDBObjectView::~TDBObjectView()
{
    // The listing uses the dictionary, which outlives the view only as long as the factory does.
    if (m_worker)
        m_worker->wait();
}

QAction* TDBObjectView::NewPopupAction(const char* name, const QString& caption, const QString& hint)
{
    auto* action = new QAction(caption, m_popup);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    m_popup->addAction(action);
    return action;
}

QAction* TDBObjectView::PopupAction(const char* name) const
{
    // Only actions whose parent is the popup itself are searched, as NewPopupAction makes them; an
    // unknown name throws EConvertError instead of returning null.
    auto* action = m_popup->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    if (!action)
        throw EConvertError("Can not find '" + std::string(name) + "' in '" + m_tree->objectName().toStdString() + "'");
    return action;
}

QWidget* TDBObjectView::Window() const { return m_tree->window(); }

void TDBObjectView::Fill(TDBObjectFactory& factory)
{
    m_factory = &factory;
    m_dictionary = factory.GetDictionary();
    // A factory without a dictionary throws before the schema controls change or any listing
    // starts.
    if (!m_dictionary)
        throw EConvertError("The " + factory.GetTypeName() + " database has no dictionary.");
    const bool schemas = HasSchemas(m_dictionary->GetProviderName());
    m_schemaLabel->setVisible(schemas);
    m_schemaBox->setVisible(schemas);
    // true: this first listing also reads the schema names, the default schema and the database
    // name.
    StartListing(true);
}

void TDBObjectView::Clear()
{
    // Bumping the generation makes a listing still running be discarded when it finishes; the
    // thread is not waited for here.
    ++m_generation;
    m_pending = false;
    m_pendingSchemas = false;
    m_selectAfterListing.clear();
    m_factory = nullptr;
    m_dictionary = nullptr;
    m_schemaBox->clear();
    m_model->clear();
    SetItemsEnabled(false);
}

void TDBObjectView::Refresh()
{
    // Before Fill or after Clear there is no dictionary and nothing happens.
    if (m_dictionary)
        StartListing(false);
}

void TDBObjectView::RefreshAndSelect(const std::string& table)
{
    // Stored rather than passed: FinishListing hands it to SelectTable when the listing that
    // Refresh starts, or a later one, ends.
    m_selectAfterListing = table;
    Refresh();
}

void TDBObjectView::StartListing(bool withSchemas)
{
    if (m_worker) {
        // One listing at a time on the connection; the latest request runs when it ends.
        m_pending = true;
        // A request for the schema list is not lost: once any pending request wanted it, the rerun
        // reads it.
        m_pendingSchemas = m_pendingSchemas || withSchemas;
        return;
    }
    auto listing = std::make_shared<TListing>();
    // Each start takes a new generation, and Clear bumps it too, so a result can be matched to the
    // state it was started for.
    listing->generation = ++m_generation;
    listing->withSchemas = withSchemas;
    // The first listing asks the dictionary which schema it is on; later ones list what the combo
    // box shows.
    listing->schema = withSchemas ? m_dictionary->CurrentSchema() : CurrentSchema();
    // The worker gets only the dictionary pointer and the shared listing, never the view's widgets
    // or members.
    TDBDictionary* dictionary = m_dictionary;
    // Undone at the top of FinishListing, which the background call's completion reaches whether
    // or not an error occurred.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_worker = RunInBackground(
        this,
        [listing, dictionary] {
            if (listing->withSchemas) {
                listing->schemas = dictionary->GetSchemaNames();
                if (listing->schema.empty())
                    listing->schema = dictionary->GetDefaultSchema();
                listing->database = dictionary->GetDatabaseName();
            }
            listing->tables = dictionary->GetTableNames(listing->schema);
            listing->views = dictionary->GetViewNames(listing->schema);
        },
        [this, listing](const QString& error) { FinishListing(*listing, error); });
}

void TDBObjectView::FinishListing(const TListing& listing, const QString& error)
{
    // Cleared first so that a rerun started below does not find a busy worker and fold itself into
    // m_pending.
    m_worker = nullptr;
    QApplication::restoreOverrideCursor();
    // Example: Fill starts generation 5; Clear makes it 6, and a new Fill finds the worker busy
    // and sets both pending flags; when 5 ends it is dropped and a listing with schemas starts as
    // generation 7.
    if (listing.generation != m_generation || m_pending) {
        // Cleared, or the schema changed meanwhile: list again for what is chosen now.
        const bool again = m_pending && m_dictionary;
        // A superseded first listing keeps its withSchemas, so the combo box and root still get
        // built; a listing dropped by Clear adds nothing of its own.
        const bool withSchemas = m_pendingSchemas || (listing.generation == m_generation && listing.withSchemas);
        m_pending = false;
        m_pendingSchemas = false;
        if (again)
            StartListing(withSchemas);
        return;
    }
    // On an error the tree and the actions keep their earlier state.
    if (!error.isEmpty()) {
        HandleUiError(Window(), error);
        return;
    }
    if (listing.withSchemas) {
        // The dictionary follows the schema now shown, which may be the default the worker read.
        m_dictionary->SetCurrentSchema(listing.schema);
        m_schemaBox->clear();
        m_schemaBox->addItems(ToStringList(listing.schemas));
        const QString schema = QString::fromStdString(listing.schema);
        // A schema missing from the list is added so that setCurrentText can show it.
        if (m_schemaBox->findText(schema) < 0)
            m_schemaBox->addItem(schema);
        m_schemaBox->setCurrentText(schema);
        // Only a listing with schemas rebuilds the root; other listings refill the existing
        // category nodes.
        m_model->clear();
        QStandardItem* root = NewNode(QString::fromStdString(listing.database), kImageDatabase);
        root->appendRow(NewNode("Tables", kImageTables));
        root->appendRow(NewNode("Views", kImageViews));
        m_model->appendRow(root);
    }
    ShowObjects(ToStringList(listing.tables), ToStringList(listing.views));
    SetItemsEnabled(true);
    // std::exchange empties the stored name, so a table is selected by one listing only; an empty
    // name selects nothing.
    SelectTable(QString::fromStdString(std::exchange(m_selectAfterListing, {})));
    emit listed();
}

QStandardItem* TDBObjectView::CategoryNode(int row) const
{
    // Row 0 of the model is the database root; null before the first listing with schemas or after
    // Clear.
    QStandardItem* root = m_model->item(0);
    return root ? root->child(row) : nullptr;
}

void TDBObjectView::ShowObjects(const QStringList& tables, const QStringList& views)
{
    const auto fill = [](QStandardItem* node, const QStringList& names, TNodeImage image) {
        // Before any root exists the categories are null and nothing is shown.
        if (!node)
            return;
        node->removeRows(0, node->rowCount());
        QList<QStandardItem*> items;
        items.reserve(names.size());
        for (const QString& name : names)
            items.append(NewNode(name, image));
        // One insertion for the whole list: a schema of thousands of tables is one model change.
        node->appendRows(items);
    };
    fill(CategoryNode(0), tables, kImageTable);
    fill(CategoryNode(1), views, kImageView);
    m_tree->expand(m_model->index(0, 0));
    m_tree->scrollToTop();
    // The rows just removed may have held the current item, so the actions are rechecked.
    SelectionChanged();
}

void TDBObjectView::SelectTable(const QString& name)
{
    QStandardItem* tables = CategoryNode(0);
    if (name.isEmpty() || !tables)
        return;
    // The server may have folded the name's case.
    QStandardItem* found = nullptr;
    // An exact match ends the search at once; otherwise the first case-insensitive match is kept.
    // With rows "ORDERS" and "orders" and the name "orders", row 1 wins; with only "ORDERS", row 0
    // is chosen.
    for (int row = 0; row < tables->rowCount(); ++row) {
        QStandardItem* item = tables->child(row);
        if (item->text() == name) {
            found = item;
            break;
        }
        if (!found && item->text().compare(name, Qt::CaseInsensitive) == 0)
            found = item;
    }
    if (!found)
        return;
    m_tree->setCurrentIndex(found->index());
    m_tree->scrollTo(found->index());
}

void TDBObjectView::SchemaChosen(const QString& schema)
{
    // Choosing the schema that is already current does nothing, so activating the same entry again
    // starts no listing.
    if (!m_dictionary || schema.toStdString() == m_dictionary->CurrentSchema())
        return;
    m_dictionary->SetCurrentSchema(schema.toStdString());
    // The root then shows the schema's name instead of the database's until the next listing with
    // schemas.
    if (QStandardItem* root = m_model->item(0))
        root->setText(schema);
    // While a listing runs this only sets m_pending, and the rerun lists the new schema once that
    // listing ends.
    StartListing(false);
}

std::string TDBObjectView::CurrentSchema() const { return m_schemaBox->currentText().toStdString(); }

std::string TDBObjectView::SelectedObjectName() const
{
    const QModelIndex index = m_tree->currentIndex();
    // Depth two below the root means a table or a view; the root and the two categories give an
    // empty name.
    if (!index.isValid() || !index.parent().isValid() || !index.parent().parent().isValid())
        return {};
    return index.data().toString().toStdString();
}

std::string TDBObjectView::SelectedTableName() const
{
    const QModelIndex index = m_tree->currentIndex();
    // Also requires the parent to be row 0, the Tables node, so views give empty; for the root the
    // invalid parent's row is -1.
    if (!index.isValid() || index.parent().row() != 0 || !index.parent().parent().isValid())
        return {};
    return index.data().toString().toStdString();
}

void TDBObjectView::SelectionChanged()
{
    // Drop and structure need a table and a dictionary; a view or a category disables both.
    const bool table = m_dictionary && !SelectedTableName().empty();
    PopupAction("actDropTable")->setEnabled(table);
    PopupAction("actViewTableStruct")->setEnabled(table);
}

void TDBObjectView::SetItemsEnabled(bool loggedOn)
{
    for (const char* name : {"actRefresh", "actCreateTable", "actViewTableData"})
        PopupAction(name)->setEnabled(loggedOn);
    // The two table-only actions start disabled, and only SelectionChanged turns them back on,
    // which is called here just when logged on.
    PopupAction("actDropTable")->setEnabled(false);
    PopupAction("actViewTableStruct")->setEnabled(false);
    if (loggedOn)
        SelectionChanged();
}

void TDBObjectView::ShowPopup(const QPoint& position)
{
    const QModelIndex index = m_tree->indexAt(position);
    // A click on a row first makes it current, so the actions apply to the row under the pointer;
    // a click on empty space keeps the old current item.
    if (index.isValid())
        m_tree->setCurrentIndex(index);
    m_popup->popup(m_tree->viewport()->mapToGlobal(position));
}

void TDBObjectView::DropTable()
{
    const std::string table = SelectedTableName();
    if (table.empty() || !m_factory) {
        ShowMessageDlg(Window(), QMessageBox::Information, "Please select a table.");
        return;
    }
    // The box is non-modal and deletes itself when closed; the table name is taken now, but the
    // schema and dictionary are taken when the answer comes.
    auto* box = new QMessageBox(QMessageBox::Question, kProgramTitle, "Drop table " + QString::fromStdString(table) + "?",
                                QMessageBox::Ok | QMessageBox::Cancel, Window());
    box->setObjectName("DropTableDlg");
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, box, table] {
        // Checked again at answer time: after a Clear, or while any background call runs, nothing
        // is dropped.
        if (box->result() != QMessageBox::Ok || !m_factory || m_worker)
            return;
        const std::string sql = m_dictionary->GetDropTableSql(CurrentSchema(), table);
        TUniSqlExecutor* executor = &m_factory->GetSqlExecutor();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The statement runs on the worker through the factory's executor, reached by pointer.
        m_worker = RunInBackground(this, [executor, sql] { executor->Execute(sql); }, [this](const QString& error) {
            m_worker = nullptr;
            QApplication::restoreOverrideCursor();
            if (!error.isEmpty())
                HandleUiError(Window(), error);
            // Refresh runs even after an error, so the tree shows what the server now holds.
            Refresh();
        });
    });
    box->open();
}

void TDBObjectView::ViewStruct()
{
    const std::string table = SelectedTableName();
    if (table.empty() || !m_dictionary) {
        ShowMessageDlg(Window(), QMessageBox::Information, "Please select a table.");
        return;
    }
    // Only one background call at a time: while one runs, or with no structure handler, the
    // request is dropped without a message.
    if (m_worker || !m_viewStruct)
        return;
    // The worker fills the pointer inside a shared holder that the completion reads; the holder
    // lives as long as either lambda.
    auto info = std::make_shared<std::unique_ptr<TTableInfo>>();
    const std::string schema = CurrentSchema();
    const TDBDictionary* dictionary = m_dictionary;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_worker = RunInBackground(
        this, [info, dictionary, schema, table] { *info = dictionary->GetTableInfo(schema, table); },
        [this, info](const QString& error) {
            m_worker = nullptr;
            QApplication::restoreOverrideCursor();
            if (!error.isEmpty()) {
                HandleUiError(Window(), error);
                return;
            }
            // The handler is checked again because it may have been replaced during the read; a
            // null result shows nothing.
            if (*info && m_viewStruct)
                m_viewStruct(*this, **info);
        });
}

void TDBObjectView::ViewData()
{
    if (m_viewData)
        m_viewData();
}

}  // namespace corvantis
