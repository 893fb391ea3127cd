// Controllers: each edits one option model through its view, and drives the sub-controllers it owns.
//
// A controller overrides, as it needs:
//   CreateView()            make the view from Package() (take its class with PackageAs<T>);
//   LoadSessionOptions()    model -> view, inside TViewEventsDisabled so no change fires back;
//   SaveSessionOptions()    view -> model;
//   DoValidate()            checks beyond the view's own Validate;
//   SetModel(model)         remember the model (ModelAs<T> takes its class);
//   InitUIForSubControllers bind the sub-controllers to the package's parts; a controller that has
//                           sub-controllers must override it (the base raises "Should inherited …").
// BindUI, Load, Save, Validate, Notify and SaveAndNotify are the fixed, recursive operations: Load
// runs the controller's own load before its sub-controllers', Save the sub-controllers' first. A
// view change saves the view into the model and notifies: the model's Refresh runs (off the window
// thread, through CallServer) and then the change listener the owner set.
#pragma once

#include "base/UErrors.h"
#include "base/URttiUtil.h"
#include "wizard/UDataConvertView.h"
#include "wizard/UUIPackage.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

class TDataConvertModel;

class TDataConvertController : public TObject {
public:
    TDataConvertController();
    ~TDataConvertController() override;

    // Slots in their fixed order.
    virtual void SaveSessionOptions() {}
    virtual void LoadSessionOptions() {}
    virtual std::unique_ptr<TDataConvertView> CreateView() { return nullptr; }
    virtual void InitUIForSubControllers();
    virtual bool DoValidate() { return true; }
    virtual void SetModel(TObject* model) { m_model = model; }

    // Remembers the package (not owned), creates the view, wires its change event, then
    // InitUIForSubControllers.
    void BindUI(TUIPackage& package);
    void ViewChanged();
    void Notify();
    // Recursive; errors are logged and replaced by "Can not load session" / "Can not save session".
    void Load();
    void Save();
    bool Validate();
    void SaveAndNotify();

    void SetChangeListener(std::function<void()> listener) { m_changeListener = std::move(listener); }
    TDataConvertView* View() const { return m_view.get(); }
    TUIPackage* Package() const { return m_package; }
    TObject* Model() const { return m_model; }
    const std::vector<std::unique_ptr<TDataConvertController>>& SubControllers() const { return m_subControllers; }

protected:
    TDataConvertController* AddSubController(std::unique_ptr<TDataConvertController> controller);
    template <class T>
    T& PackageAs(std::string_view expectedClassName) const
    {
        if (!m_package)
            throw EConvertError(ClassName() + " has no UI package");
        return corvantis::PackageAs<T>(*m_package, expectedClassName);
    }
    template <class T>
    T& ModelAs() const
    {
        auto* typed = dynamic_cast<T*>(m_model);
        if (!typed)
            throw EConvertError(ClassName() + " has no model of the expected class");
        return *typed;
    }
    template <class T>
    T* ViewAs() const
    {
        return static_cast<T*>(m_view.get());
    }
    // The page the package is bound to (null before binding).
    QWidget* Page() const { return m_package ? m_package->Form() : nullptr; }
    std::string ClassName() const;
    // Calls the owner's listener without refreshing the model (a part already refreshed it).
    void CallChangeListener() const
    {
        if (m_changeListener)
            m_changeListener();
    }

private:
    void LoadOwn();
    void SaveOwn();

    TUIPackage* m_package = nullptr;
    std::unique_ptr<TDataConvertView> m_view;
    TObject* m_model = nullptr;
    std::vector<std::unique_ptr<TDataConvertController>> m_subControllers;
    std::function<void()> m_changeListener;
};

// The controllers of a session in their fixed order, loaded, saved and validated together.
class TConvertSessionFormMapper {
public:
    void Add(TDataConvertController* controller) { m_controllers.push_back(controller); }   // not owned
    void LoadAll();
    void SaveAll();
    // Stops at the first controller that fails.
    bool ValidateAll();

private:
    std::vector<TDataConvertController*> m_controllers;
};

// Runs the model's Refresh off the window thread when it is an option model.
void RefreshModel(QWidget* page, TObject* model);

}  // namespace corvantis
