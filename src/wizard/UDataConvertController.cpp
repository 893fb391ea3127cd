/*
 * Implements the fixed, recursive controller operations and the form mapper that drives a
 * session's controllers as a group. BindUI makes the view and routes its change event to
 * ViewChanged, which saves the view into the model and then notifies. Notify refreshes the model
 * through the page's server call, then calls the owner's listener. Load, Save and Validate walk
 * the sub-controller tree: loading runs top-down, saving bottom-up. The mapper applies each
 * operation to its controllers in the order they were added.
 */
#include "wizard/UDataConvertController.h"

#include "base/ULog.h"
#include "options/UDataConvertModel.h"
#include "wizard/UServerCall.h"

namespace corvantis {

TDataConvertController::TDataConvertController() = default;
TDataConvertController::~TDataConvertController() = default;

std::string TDataConvertController::ClassName() const
{
    return ClassNameOf(*this);
}

void TDataConvertController::InitUIForSubControllers()
{
    // The base accepts only a controller with no sub-controllers; one that owns any must override
    // this to bind them, or binding raises.
    if (!m_subControllers.empty())
        throw EConvertError("Should inherited InitUIForSubControllers for " + ClassName());
}

void TDataConvertController::BindUI(TUIPackage& package)
{
    m_package = &package;
    m_view = CreateView();
    // CreateView may answer null (the base default); such a controller gets no change wiring, and
    // Validate skips the view check.
    if (m_view)
        m_view->SetChangeEvent([this] { ViewChanged(); });
    InitUIForSubControllers();
}

void TDataConvertController::ViewChanged()
{
    SaveSessionOptions();
    Notify();
}

void TDataConvertController::Notify()
{
    // With no listener the model's Refresh is skipped as well, not only the call.
    if (!m_changeListener)
        return;
    RefreshModel(Page(), m_model);
    m_changeListener();
}

void TDataConvertController::LoadOwn()
{
    try {
        LoadSessionOptions();
    } catch (const std::exception& e) {
        LogError("Class: " + ClassName() + ".LoadSessionOptions, " + e.what());
        // Each level wraps only its own slot. A sub-controller's failure arrives already wrapped
        // by that sub-controller's LoadOwn and passes up unchanged.
        throw EConvertError("Can not load session");
    }
}

void TDataConvertController::SaveOwn()
{
    try {
        SaveSessionOptions();
    } catch (const std::exception& e) {
        LogError("Class: " + ClassName() + ".SaveSessionOptions, " + e.what());
        throw EConvertError("Can not save session");
    }
}

void TDataConvertController::Load()
{
    LoadOwn();
    for (const auto& sub : m_subControllers)
        sub->Load();
}

void TDataConvertController::Save()
{
    // Children write into the model before this controller's own save runs, the reverse of Load.
    for (const auto& sub : m_subControllers)
        sub->Save();
    SaveOwn();
}

bool TDataConvertController::Validate()
{
    // Stops at the first failure, in this order: the view's checks, then DoValidate, then each
    // sub-controller depth-first. No later check runs once one fails.
    if (m_view && !m_view->Validate())
        return false;
    if (!DoValidate())
        return false;
    for (const auto& sub : m_subControllers) {
        if (!sub->Validate())
            return false;
    }
    return true;
}

void TDataConvertController::SaveAndNotify()
{
    Save();
    Notify();
}

TDataConvertController* TDataConvertController::AddSubController(std::unique_ptr<TDataConvertController> controller)
{
    m_subControllers.push_back(std::move(controller));
    // The returned pointer stays valid while this controller lives; the vector owns the
    // controller, and growth moves only the unique_ptr.
    return m_subControllers.back().get();
}

void TConvertSessionFormMapper::LoadAll()
{
    for (auto* controller : m_controllers)
        controller->Load();
}

void TConvertSessionFormMapper::SaveAll()
{
    for (auto* controller : m_controllers)
        controller->Save();
}

bool TConvertSessionFormMapper::ValidateAll()
{
    for (auto* controller : m_controllers) {
        if (!controller->Validate())
            return false;
    }
    return true;
}

void RefreshModel(QWidget* page, TObject* model)
{
    // Any other model, or null, gets no refresh.
    if (auto* options = dynamic_cast<TDataConvertModel*>(model))
        CallServer(page, [options] { options->Refresh(); });
}

}  // namespace corvantis
