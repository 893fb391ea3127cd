// Connects one session's option models, its wizard pages and the eight controllers between them.
//
// Created (by the session object factory) after the UI package's parts are bound to their pages:
// it makes the controllers of the kind, binds each to its model and to its package part, and wires
// the changes between them: a source change reaches the destination (same-named table), the item
// map, the field map and the preview; a destination change the item map and the field map; a
// field-map change the preview.
#pragma once

#include "base/URttiUtil.h"
#include "wizard/UConvertSessionSaveLoadAgent.h"
#include "wizard/UDataConvertController.h"

#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TConvertSession;
class TConvertUIPackage;
class TDestSetController;
class TExecuteController;
class TFieldMapController;
class TItemMapController;
class TPreviewController;
class TSourceController;

class TConvertSessionViewConfiguration : public TObject {
public:
    // Neither is owned; both outlive the configuration.
    TConvertSessionViewConfiguration(TConvertSession& session, TConvertUIPackage& package);
    ~TConvertSessionViewConfiguration() override;

    // The session loads the file, then every controller writes its model into its page.
    void Load(const std::string& fileName);
    void LoadAll() { m_mapper.LoadAll(); }
    void SaveAll() { m_mapper.SaveAll(); }
    bool ValidateAll() { return m_mapper.ValidateAll(); }

    // The convert page's buttons.
    void Stop();
    bool Save();
    bool CheckSaveOnClose();
    void ViewDestData();

    TConvertSession& Session() const { return m_session; }
    TSourceController& SourceSet() const { return *m_sourceSet; }
    TDestSetController& DestSet() const { return *m_destSet; }
    TItemMapController& ItemMap() const { return *m_itemMap; }
    TFieldMapController& FieldMap() const { return *m_fieldMap; }
    TPreviewController& Preview() const { return *m_preview; }
    TDataConvertController& RowsSelect() const { return *m_rowsSelect; }
    TExecuteController& Execute() const { return *m_execute; }
    TDataConvertController& Misc() const { return *m_misc; }
    TConvertSessionFormMapper& Mapper() { return m_mapper; }
    TConvertSessionSaveLoadAgent& Agent() { return m_agent; }

private:
    void CreateControllers();
    void BindModels();
    void BindUI();
    void WireChanges();
    void SourceSetChanged();
    void DestSetChanged();

    TConvertSession& m_session;
    TConvertUIPackage& m_package;
    std::vector<std::unique_ptr<TDataConvertController>> m_controllers;
    TSourceController* m_sourceSet = nullptr;
    TDestSetController* m_destSet = nullptr;
    TItemMapController* m_itemMap = nullptr;
    TFieldMapController* m_fieldMap = nullptr;
    TPreviewController* m_preview = nullptr;
    TDataConvertController* m_rowsSelect = nullptr;
    TExecuteController* m_execute = nullptr;
    TDataConvertController* m_misc = nullptr;
    TConvertSessionFormMapper m_mapper;
    TConvertSessionSaveLoadAgent m_agent;
};

}  // namespace corvantis
