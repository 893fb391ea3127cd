// The item-map part of the many-to-many wizard: the source tables, the destination table of each
// (an existing one or "To Be Created") and the field map of each pair, edited in "Map Fields".
#pragma once

#include "base/UStrUtils.h"
#include "wizard/UFieldMapParts.h"
#include "wizard/UItemMapColumnConfig.h"
#include "wizard/UPartControllers.h"
#include "wizard/UUIPackage.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QTableWidget;

namespace corvantis {

class TGridChoiceDelegate;
class TNToNItemMapOptions;
class TNItemDestSetOptions;
class TNItemSourceSetOptions;

// Shows the rows of a statement on the source database in the data viewer (installed by the main
// window's folder; without one the source items have no "..." button).
using TViewSourceDataHook = std::function<void(QWidget* parent, const std::string& sql)>;
void SetViewSourceDataHook(TViewSourceDataHook hook);

class TItemMapUIPackage : public TPartUIPackage {
public:
    TItemMapUIPackage();
    QTableWidget* grdTables = nullptr;
    QAbstractButton* btnSelectAll = nullptr;
    QAbstractButton* btnSelectNone = nullptr;
    TItemMapColumnConfig Columns;
};

// The empty item-map package of the kinds without an item-map page.
class TNullItemMapUIPackage : public TPartUIPackage {};

// "Map Fields": the field map of one source table and its destination table.
class TMapFieldsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMapFieldsDlg(QWidget* parent);
};

// Edits the field map of one item in the "Map Fields" dialog, or makes its default map; the
// inner source and destination options are pointed at the item's pair by the caller.
class TFieldsMapper {
public:
    TFieldsMapper(TSourceOptions& source, TDestOptions& dest, TNameValueList& fieldsMaps, QWidget* parent);
    ~TFieldsMapper();
    TFieldsMapper(const TFieldsMapper&) = delete;
    TFieldsMapper& operator=(const TFieldsMapper&) = delete;

    // Shows the item's stored map (or the automatic one) in the dialog, window-modal; OK stores the
    // dialog's map under the item and then done(true); Cancel done(false).
    void Edit(const std::string& item, const std::string& destTable, std::function<void(bool stored)> done);
    // The automatic map of the pair, without the dialog.
    std::string DefaultMap();
    TMapFieldsDlg& Dialog() const { return *m_dialog; }

private:
    TNameValueList& m_fieldsMaps;
    QPointer<TMapFieldsDlg> m_dialog;   // a child of the page; goes with it or with the mapper
    TFieldMapUIPackage m_package;
    TTableFieldMapController m_controller;
    std::string m_item;
};

class TNToNItemMapController;

// The column controllers of the item grid (made by the session object factory for the item types);
// each works on the rows of its own column of its owner's grid.
class TItemMapColumnController : public TDataConvertController {
public:
    void SetOwner(TNToNItemMapController* owner) { m_owner = owner; }   // not owned

protected:
    TNToNItemMapController& Owner() const;

private:
    TNToNItemMapController* m_owner = nullptr;
};

// Include and source item: the source set's chosen tables.
class TTableItemMapSourceColumnController : public TItemMapColumnController {
public:
    void LoadSessionOptions() override;
    void SaveSessionOptions() override;
    bool DoValidate() override;
    // Every chosen source table a row, included.
    void Refresh();
    // The source table's rows in the data viewer.
    void ViewData(int row);
};

// The destination item: a table of the destination schema or "To Be Created".
class TTableItemMapDestColumnController : public TItemMapColumnController {
public:
    void LoadSessionOptions() override;
    void SaveSessionOptions() override;
    bool DoValidate() override;
    // The destination schema's tables then "To Be Created" as the choices (a server call).
    void RefreshChoices();
    // Rows whose destination is "To Be Created" or no choice (all rows when all) get the table
    // that the assignment rule finds.
    void Assign(bool all);
    // The table the assignment rule finds for a source item, or "To Be Created".
    std::string DestFor(const std::string& sourceItem) const;
    const std::vector<std::string>& Tables() const { return m_tables; }

private:
    std::vector<std::string> m_tables;
};

// The fields button of a row: the "Map Fields" dialog for an existing destination table, and the
// default maps of rows that have none.
class TTableItemMapFiledsConfigColumnController : public TItemMapColumnController {
public:
    ~TTableItemMapFiledsConfigColumnController() override;
    bool DoValidate() override;
    // Every included row with an existing destination table and no stored map gets the default map.
    void Refresh();
    void Clicked(int row);
    TFieldsMapper* Mapper() const { return m_mapper.get(); }

private:
    TFieldsMapper& EnsureMapper();
    // Points the inner options at the row's pair; false (with the message shown) when it cannot.
    void PointAtRow(int row);

    std::unique_ptr<TFieldsMapper> m_mapper;
};

// The item-map page: one row per chosen source table with its destination and field map; after a
// run, the result and rows of each item.
class TNToNItemMapController : public TItemMapController {
public:
    explicit TNToNItemMapController(const TConvertTypeOptions& options);
    std::unique_ptr<TDataConvertView> CreateView() override;
    void InitUIForSubControllers() override;
    void RefreshSourceColumn() override;
    void RefreshDestColumn() override;
    void RefreshPage() override;

    // For the column controllers.
    TItemMapUIPackage& ItemPackage() const { return PackageAs<TItemMapUIPackage>("TItemMapUIPackage"); }
    QTableWidget& Grid() const { return *ItemPackage().grdTables; }
    const TItemMapColumnConfig& Columns() const { return ItemPackage().Columns; }
    TNToNItemMapOptions& Options() const;
    TNItemSourceSetOptions& SourceSet() const;
    TNItemDestSetOptions& DestSet() const;
    QWidget* PageWidget() const { return Page(); }
    TGridChoiceDelegate& DestChoices() const { return *m_destChoices; }
    // Rows of the grid, new ones with their include, source, destination and fields cells.
    void SetRowCount(int rows);
    bool Included(int row) const;
    void SetIncluded(int row, bool on);
    std::string SourceItem(int row) const;
    void SetSourceItem(int row, const std::string& name);
    std::string DestItem(int row) const;
    void SetDestItem(int row, const std::string& name);
    // The source column as wide as its names and their buttons.
    void FitSourceColumn();
    // Runs work with the page's cell events off.
    void Quietly(const std::function<void()>& work);

private:
    void CellChanged(int row, int column);
    void AddViewButton(int row);

    TTableItemMapSourceColumnController* m_source;
    TTableItemMapDestColumnController* m_dest;
    TTableItemMapFiledsConfigColumnController* m_fields;
    TGridChoiceDelegate* m_destChoices = nullptr;
    bool m_quiet = false;
};

class TNullItemMapController : public TItemMapController {};

}  // namespace corvantis
