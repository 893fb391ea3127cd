// The controllers of the destination pages:
//   one table:     T1ItemDestSetController -> TTableDestController (-> TDestSchemaController,
//                  TDestTableController);
//   a schema:      TNItemDestSetController -> TSchemaContainController (-> TDestSchemaController,
//                  TDestBatchDBController), plus a per-item TTableDestController bound to no page.
#pragma once

#include "wizard/UDataConvertController.h"

#include <memory>
#include <string>

namespace corvantis {

class TSourceOptions;
class TSourceSetOptions;

class TDestController : public TDataConvertController {
public:
    // The source the destination proposes tables from (not owned).
    virtual void SetSourceOptions(TSourceOptions* source) { m_source = source; }
    TSourceOptions* SourceOptions() const { return m_source; }

private:
    TSourceOptions* m_source = nullptr;
};

class TDestSchemaController : public TDestController {
public:
    std::unique_ptr<TDataConvertView> CreateView() override;
    void SaveSessionOptions() override;
    void LoadSessionOptions() override;
};

class TDestTableController : public TDestController {
public:
    std::unique_ptr<TDataConvertView> CreateView() override;
    void SaveSessionOptions() override;
    void LoadSessionOptions() override;
    void SetSourceOptions(TSourceOptions* source) override;
};

class TDestBatchDBController : public TDestController {
public:
    std::unique_ptr<TDataConvertView> CreateView() override;
    void SaveSessionOptions() override;
    void LoadSessionOptions() override;
};

// A destination set (or its inner destination): told the source, reacts to its changes, shows the data.
class TDestSetController : public TDestController {
public:
    virtual void SetSourceSetOptions(TSourceSetOptions* sourceSet);
    virtual void SourceChanged() {}
    // Shows what the destination holds now (a target SQL window once the database tools exist).
    virtual void ViewDestData() {}
    TSourceSetOptions* SourceSetOptions() const { return m_sourceSet; }

private:
    TSourceSetOptions* m_sourceSet = nullptr;
};

class TTableDestController : public TDestSetController {
public:
    TTableDestController();
    void SetModel(TObject* model) override;
    void SetSourceOptions(TSourceOptions* source) override;
    void InitUIForSubControllers() override;
    // Selects the table the source proposes; fires a change only when one of that name exists.
    void SourceChanged() override;

private:
    void SchemaChanged();
    TDestController* m_schema;
    TDestController* m_table;
};

class T1ItemDestSetController : public TDestSetController {
public:
    explicit T1ItemDestSetController(const std::string& type);
    void SetModel(TObject* model) override;
    void SetSourceSetOptions(TSourceSetOptions* sourceSet) override;
    void InitUIForSubControllers() override;
    void SourceChanged() override;
    void ViewDestData() override;

private:
    TDestSetController* m_dest;
};

class TSchemaContainController : public TDestSetController {
public:
    TSchemaContainController();
    void SetModel(TObject* model) override;
    void InitUIForSubControllers() override;

private:
    TDestController* m_schema;
    TDestController* m_batch;
};

class TNItemDestSetController : public TDestSetController {
public:
    explicit TNItemDestSetController(const std::string& type);
    ~TNItemDestSetController() override;
    void SetModel(TObject* model) override;
    void SetSourceSetOptions(TSourceSetOptions* sourceSet) override;
    void InitUIForSubControllers() override;
    // The destination of the item converted last.
    void ViewDestData() override;

private:
    TDestSetController* m_contain;
    std::unique_ptr<TTableDestController> m_itemDest;   // bound to no page
};

}  // namespace corvantis
