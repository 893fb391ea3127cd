// The controllers of the source pages, one per option part, composed as the kind needs:
//   one to one:  T1ItemSourceSetController -> TShowDataSourceController -> TTableSourceController
//                (-> TSourceSchemaController, TSourceTableController) or TQuerySourceController
//                (-> TSourceQueryController);
//   many items:  TNItemSourceSetController -> TSchemaChoiceController (-> TSourceSchemaController,
//                TSourceItemsController).
#pragma once

#include "wizard/UDataConvertController.h"

#include <memory>
#include <string>

namespace corvantis {

class TSourceDataGridMapper;

// A controller of a source (or of a part of one).
class TSourceController : public TDataConvertController {
public:
    virtual std::string SetType() const;
    // Points the page at the item of that name (a table of the list, for example).
    virtual void SelectItemByName(const std::string& /*name*/) {}
};

class TSourceSchemaController : public TSourceController {
public:
    std::unique_ptr<TDataConvertView> CreateView() override;
    void SaveSessionOptions() override;
    void LoadSessionOptions() override;
};

class TSourceTableController : public TSourceController {
public:
    std::unique_ptr<TDataConvertView> CreateView() override;
    void SaveSessionOptions() override;
    void LoadSessionOptions() override;
    void SelectItemByName(const std::string& name) override;
};

class TTableSourceController : public TSourceController {
public:
    TTableSourceController();
    void SetModel(TObject* model) override;
    void InitUIForSubControllers() override;
    void SelectItemByName(const std::string& name) override;

private:
    void SchemaChanged();
    void TableChanged();
    TSourceController* m_schema;
    TSourceController* m_table;
};

class TSourceQueryController : public TSourceController {
public:
    std::unique_ptr<TDataConvertView> CreateView() override;
    void SaveSessionOptions() override;
    void LoadSessionOptions() override;
};

class TQuerySourceController : public TSourceController {
public:
    TQuerySourceController();
    void SetModel(TObject* model) override;
    void InitUIForSubControllers() override;

private:
    TSourceController* m_query;
};

// Wraps the origin controller of a Table or Query source and shows its sample rows in grdData.
class TShowDataSourceController : public TSourceController {
public:
    explicit TShowDataSourceController(const std::string& originType);
    ~TShowDataSourceController() override;
    void SetModel(TObject* model) override;
    void InitUIForSubControllers() override;
    void LoadSessionOptions() override;
    void SelectItemByName(const std::string& name) override;

private:
    void FillGrid();
    TSourceController* m_origin;
    std::unique_ptr<TSourceDataGridMapper> m_mapper;
};

class T1ItemSourceSetController : public TSourceController {
public:
    explicit T1ItemSourceSetController(const std::string& type);
    void SetModel(TObject* model) override;
    void InitUIForSubControllers() override;

private:
    TSourceController* m_source;
};

class TSourceItemsController : public TSourceController {
public:
    std::unique_ptr<TDataConvertView> CreateView() override;
    void SaveSessionOptions() override;
    void LoadSessionOptions() override;
    // Refills the grid from the names, every row checked.
    void FillItems(const std::vector<std::string>& names);
};

class TSchemaChoiceController : public TSourceController {
public:
    TSchemaChoiceController();
    void SetModel(TObject* model) override;
    void InitUIForSubControllers() override;
    void LoadSessionOptions() override;

private:
    void SchemaChanged();
    TSourceController* m_schema;
    TSourceItemsController* m_items;
};

class TNItemSourceSetController : public TSourceController {
public:
    TNItemSourceSetController(const std::string& type, const std::string& setType);
    std::string SetType() const override { return m_setType; }
    void SetModel(TObject* model) override;
    void InitUIForSubControllers() override;
    TSourceController& Choice() const { return *m_choice; }

private:
    std::string m_setType;
    TSourceController* m_choice;
};

}  // namespace corvantis
