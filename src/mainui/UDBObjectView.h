// The object tree of one database in the main window: the schema chooser, the database's tables
// and views of the chosen schema, and the popup that refreshes, creates, drops and views them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QStringList>

#include <functional>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;

class QTreeView;

namespace corvantis {

class TDBDictionary;
class TDBObjectFactory;
class TTableInfo;

class TDBObjectView : public QObject {
    Q_OBJECT
public:
    // The controls belong to the main window's sheet; the view adds its five entries at the top of
    // the tree's popup, then the conversion actions (not owned).
    TDBObjectView(QTreeView* tree, QLabel* schemaLabel, QComboBox* schemaBox, const QList<QAction*>& conversionActions,
                  QObject* parent);
    ~TDBObjectView() override;

    // Lists the objects of the factory's database (off the window thread); listed() follows.
    void Fill(TDBObjectFactory& factory);
    void Clear();
    void Refresh();
    // Refreshes, then selects the table of that name when the schema shown holds it.
    void RefreshAndSelect(const std::string& table);

    // The selected node's text when it is a table / a table or view; else empty.
    std::string SelectedTableName() const;
    std::string SelectedObjectName() const;
    std::string CurrentSchema() const;
    TDBObjectFactory* ObjectFactory() const { return m_factory; }
    TDBDictionary* Dictionary() const { return m_dictionary; }

    // What "View Table Data" and a double click do (the main window opens the object's data).
    void SetViewDataHandler(std::function<void()> handler) { m_viewData = std::move(handler); }
    // "Create Table" and "View Table Struct" open the create-table dialog through these; the
    // structure handler gets the selected table's description, read off the window thread.
    using TViewStructHandler = std::function<void(TDBObjectView&, const TTableInfo&)>;
    void SetCreateTableHandler(std::function<void(TDBObjectView&)> handler) { m_createTable = std::move(handler); }
    void SetViewStructHandler(TViewStructHandler handler) { m_viewStruct = std::move(handler); }

    QMenu* PopupMenu() const { return m_popup; }
    QAction* PopupAction(const char* name) const;
    bool IsListing() const { return m_worker != nullptr; }
    // The listing under way, if any (the main window waits for it before it logs off).
    QThread* Worker() const { return m_worker; }

signals:
    // The tree shows the objects of the current schema.
    void listed();

private:
    struct TListing;

    QAction* NewPopupAction(const char* name, const QString& caption, const QString& hint);
    void StartListing(bool withSchemas);
    void FinishListing(const TListing& listing, const QString& error);
    void ShowObjects(const QStringList& tables, const QStringList& views);
    void SelectTable(const QString& name);
    void SchemaChosen(const QString& schema);
    void SelectionChanged();
    void ShowPopup(const QPoint& position);
    void DropTable();
    void ViewStruct();
    void ViewData();
    void SetItemsEnabled(bool loggedOn);
    QStandardItem* CategoryNode(int row) const;
    QWidget* Window() const;

    QTreeView* m_tree;
    QLabel* m_schemaLabel;
    QComboBox* m_schemaBox;
    QStandardItemModel* m_model;
    QMenu* m_popup;
    TDBObjectFactory* m_factory = nullptr;   // not owned
    TDBDictionary* m_dictionary = nullptr;   // the factory's
    std::function<void()> m_viewData;
    std::function<void(TDBObjectView&)> m_createTable;
    TViewStructHandler m_viewStruct;
    std::string m_selectAfterListing;   // the table RefreshAndSelect asked for
    QPointer<QThread> m_worker;
    int m_generation = 0;        // a listing of an earlier fill or schema is dropped
    bool m_pending = false;      // the schema changed while a listing ran
    bool m_pendingSchemas = false;   // ... and the schema list is to be read again too
};

}  // namespace corvantis
