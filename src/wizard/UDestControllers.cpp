/*
 * Implements the destination-page controllers and registers the composite ones with the class
 * creator so they can be made by name. Each composite builds its children in its constructor,
 * hands each child its part of the options model in SetModel, and binds the children to the
 * matching parts of its UI package in InitUIForSubControllers. There it also wires the children's
 * change listeners back to itself. The source a destination proposes tables from flows down
 * through SetSourceSetOptions and SetSourceOptions. In TTableDestController a schema change
 * reloads the table view before any change is reported.
 */
#include "wizard/UDestControllers.h"

#include "base/UClassCreators.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UDestSetOptions.h"
#include "options/UProcessObjects.h"
#include "options/USourceSetOptions.h"
#include "options/UTableDestOptions.h"
#include "wizard/UDestUIPackages.h"
#include "wizard/UDestViews.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UTableDestController, TTableDestController);
CORVANTIS_REGISTER_CLASS(USchemaContainController, TSchemaContainController);

namespace {

// These two take a type in their constructors, which picks their inner controller from the session
// object factory. They are therefore registered with a creator that passes the requested type on,
// not with the plain class macro.
const TClassCreatorRegistration k1ItemDestSetController(
    "U1ItemDestSetController.T1ItemDestSetController", TTypeCreator([](const std::string& type) {
        return std::unique_ptr<TObject>(std::make_unique<T1ItemDestSetController>(type));
    }));
const TClassCreatorRegistration kNItemDestSetController(
    "UNItemDestSetController.TNItemDestSetController", TTypeCreator([](const std::string& type) {
        return std::unique_ptr<TObject>(std::make_unique<TNItemDestSetController>(type));
    }));

// Narrows the factory's generic object to a destination-set controller, passing the requested type
// along for CheckedCast to report.
std::unique_ptr<TDestSetController> AsDestSetController(std::unique_ptr<TObject> object, std::string_view what)
{
    return CheckedCast<TDestSetController>(std::move(object), what, "TDestSetController");
}

}  // namespace

// Schema.

std::unique_ptr<TDataConvertView> TDestSchemaController::CreateView()
{
    return std::make_unique<TDestSchemaView>(PackageAs<TDestSchemaUIPackage>("TDestSchemaUIPackage"));
}

void TDestSchemaController::SaveSessionOptions()
{
    ModelAs<TDestSchemaOptions>().DestSchema = ViewAs<TDestSchemaView>()->Schema();
}

void TDestSchemaController::LoadSessionOptions()
{
    auto* view = ViewAs<TDestSchemaView>();
    // The guard keeps the selection from firing the view's change event, which would save the view
    // straight back into the model and notify listeners in the middle of loading.
    TViewEventsDisabled quiet(view);
    view->SelectSchema(ModelAs<TDestSchemaOptions>().DestSchema);
}

// Table.

std::unique_ptr<TDataConvertView> TDestTableController::CreateView()
{
    auto view = std::make_unique<TDestTableView>(PackageAs<TDestTableUIPackage>("TDestTableUIPackage"));
    // The view is made during BindUI, possibly after SetSourceOptions has run, so it gets the
    // source remembered so far; later calls reach it through the override below.
    view->SetSourceOptions(SourceOptions());
    return view;
}

void TDestTableController::SetSourceOptions(TSourceOptions* source)
{
    TDestController::SetSourceOptions(source);
    // Before binding there is no view, and only the controller keeps the source.
    if (auto* view = ViewAs<TDestTableView>())
        view->SetSourceOptions(source);
}

void TDestTableController::SaveSessionOptions()
{
    auto& options = ModelAs<TDestTableOptions>();
    auto* view = ViewAs<TDestTableView>();
    options.DestTable = view->Table();
    options.LoadType = view->LoadType();
    options.UpdateKey = view->UpdateKey();
}

void TDestTableController::LoadSessionOptions()
{
    auto& options = ModelAs<TDestTableOptions>();
    auto* view = ViewAs<TDestTableView>();
    TViewEventsDisabled quiet(view);
    // The schema goes in before the table is selected within it. An empty load type, for example
    // in a new model, shows as "Append", which is also the first item of the page's load-type
    // list.
    view->SetSchema(options.SchemaCopy);
    view->SelectTable(options.DestTable);
    view->SetLoadType(options.LoadType.empty() ? "Append" : options.LoadType);
    view->SetUpdateKey(options.UpdateKey);
}

// Import type.

std::unique_ptr<TDataConvertView> TDestBatchDBController::CreateView()
{
    return std::make_unique<TDestBatchDBView>(PackageAs<TDestBatchDBUIPackage>("TDestBatchDBUIPackage"));
}

void TDestBatchDBController::SaveSessionOptions()
{
    ModelAs<TDestBatchDBOptions>().LoadType = ViewAs<TDestBatchDBView>()->LoadType();
}

void TDestBatchDBController::LoadSessionOptions()
{
    ViewAs<TDestBatchDBView>()->SetLoadType(ModelAs<TDestBatchDBOptions>().LoadType);
}

// Destination sets.

void TDestSetController::SetSourceSetOptions(TSourceSetOptions* sourceSet)
{
    m_sourceSet = sourceSet;
    // A null set clears the source as well.
    SetSourceOptions(sourceSet ? &sourceSet->SourceOptions() : nullptr);
}

TTableDestController::TTableDestController()
{
    // Both children derive from TDestController, so the casts hold. The base owns the children, so
    // these pointers live as long as this controller.
    m_schema = static_cast<TDestController*>(AddSubController(std::make_unique<TDestSchemaController>()));
    m_table = static_cast<TDestController*>(AddSubController(std::make_unique<TDestTableController>()));
}

void TTableDestController::SetModel(TObject* model)
{
    // The base stores the model first so ModelAs can check its class; the children then get their
    // own parts of it.
    TDestSetController::SetModel(model);
    auto& options = ModelAs<TTableDestOptions>();
    m_schema->SetModel(&options.SchemaOptions());
    m_table->SetModel(&options.TableOptions());
}

void TTableDestController::SetSourceOptions(TSourceOptions* source)
{
    TDestSetController::SetSourceOptions(source);
    m_table->SetSourceOptions(source);
}

void TTableDestController::InitUIForSubControllers()
{
    auto& package = PackageAs<TTableDestUIPackage>("TTableDestUIPackage");
    m_schema->BindUI(package.Schema);
    m_table->BindUI(package.Table);
    m_table->SetSourceOptions(SourceOptions());
    m_schema->SetChangeListener([this] { SchemaChanged(); });
    // A table change reports upward through this controller's Notify, which refreshes this
    // controller's model and calls its own listener.
    m_table->SetChangeListener([this] {
        m_table->SaveSessionOptions();
        Notify();
    });
    auto* schema = static_cast<TDestSchemaView*>(m_schema->View());
    auto& options = ModelAs<TTableDestOptions>();
    // A model with no schema yet takes the schema drop-down's current choice, so the table view
    // starts on the same schema the page shows.
    if (options.Schema().empty())
        options.SetSchema(schema->Schema());
    static_cast<TDestTableView*>(m_table->View())->SetSchema(options.Schema());
}

void TTableDestController::SchemaChanged()
{
    auto& options = ModelAs<TTableDestOptions>();
    // By the time this listener runs, the schema controller's ViewChanged has already saved the
    // chosen schema into SchemaOptions. It is copied into the shared schema and the table view
    // reloads for it. A change is reported only when the view's table then differs from the
    // model's table name.
    options.SetSchema(options.SchemaOptions().DestSchema);
    auto* table = static_cast<TDestTableView*>(m_table->View());
    table->SetSchema(options.Schema());
    if (table->Table() != options.TableName()) {
        m_table->SaveSessionOptions();
        Notify();
    }
}

void TTableDestController::SourceChanged()
{
    auto* table = static_cast<TDestTableView*>(m_table->View());
    // Does nothing before binding or while no source is set.
    if (!table || !SourceOptions())
        return;
    // Proposes the source's item name as the table. The selection is saved even when no table of
    // that name exists, but listeners hear of it only when the view ended up on a table.
    table->SelectTable(SourceOptions()->DestItemName);
    m_table->SaveSessionOptions();
    if (!table->Table().empty())
        Notify();
}

T1ItemDestSetController::T1ItemDestSetController(const std::string& type)
{
    // The inner destination comes from the session object factory for the given type and is this
    // controller's only sub-controller.
    m_dest = static_cast<TDestSetController*>(
        AddSubController(AsDestSetController(SessionObjectFactory().NewDestController(type), type)));
}

void T1ItemDestSetController::SetModel(TObject* model)
{
    TDestSetController::SetModel(model);
    m_dest->SetModel(&ModelAs<T1ItemDestSetOptions>().DestOptions());
}

void T1ItemDestSetController::SetSourceSetOptions(TSourceSetOptions* sourceSet)
{
    TDestSetController::SetSourceSetOptions(sourceSet);
    m_dest->SetSourceSetOptions(sourceSet);
}

void T1ItemDestSetController::InitUIForSubControllers()
{
    // The inner controller binds to this controller's whole package, not a part of it. Its changes
    // go straight to the owner's listener with no model refresh at this level.
    m_dest->BindUI(*Package());
    m_dest->SetChangeListener([this] { CallChangeListener(); });
}

void T1ItemDestSetController::SourceChanged() { m_dest->SourceChanged(); }
void T1ItemDestSetController::ViewDestData() { m_dest->ViewDestData(); }

TSchemaContainController::TSchemaContainController()
{
    m_schema = static_cast<TDestController*>(AddSubController(std::make_unique<TDestSchemaController>()));
    m_batch = static_cast<TDestController*>(AddSubController(std::make_unique<TDestBatchDBController>()));
}

void TSchemaContainController::SetModel(TObject* model)
{
    TDestSetController::SetModel(model);
    auto& options = ModelAs<TSchemaContainOptions>();
    m_schema->SetModel(&options.Schema);
    m_batch->SetModel(&options.Batch);
}

void TSchemaContainController::InitUIForSubControllers()
{
    auto& package = PackageAs<TSchemaContainUIPackage>("TSchemaContainUIPackage");
    m_schema->BindUI(package.Schema);
    m_batch->BindUI(package.Batch);
    m_schema->SetChangeListener([this] { Notify(); });
    m_batch->SetChangeListener([this] { Notify(); });
    // A new page has its first schema and import type in the model from the start.
    m_schema->SaveSessionOptions();
    m_batch->SaveSessionOptions();
}

TNItemDestSetController::TNItemDestSetController(const std::string& type)
    : m_itemDest(std::make_unique<TTableDestController>())
{
    m_contain = static_cast<TDestSetController*>(
        AddSubController(AsDestSetController(SessionObjectFactory().NewDestSetContainController(type), type)));
}

TNItemDestSetController::~TNItemDestSetController() = default;

void TNItemDestSetController::SetModel(TObject* model)
{
    TDestSetController::SetModel(model);
    auto& options = ModelAs<TNItemDestSetOptions>();
    m_contain->SetModel(&options.Contain());
    m_itemDest->SetModel(&options.DestOptions());
}

void TNItemDestSetController::SetSourceSetOptions(TSourceSetOptions* sourceSet)
{
    TDestSetController::SetSourceSetOptions(sourceSet);
    m_itemDest->SetSourceSetOptions(sourceSet);
}

void TNItemDestSetController::InitUIForSubControllers()
{
    m_contain->BindUI(PackageAs<TNItemDestSetUIPackage>("TNItemDestSetUIPackage").Contain());
    m_contain->SetChangeListener([this] { CallChangeListener(); });
}

void TNItemDestSetController::ViewDestData() { m_itemDest->ViewDestData(); }

}  // namespace corvantis
