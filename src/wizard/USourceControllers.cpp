/*
 * Implements the source page controllers and registers the composite ones with the class creators,
 * so that the session factory can build them by type name. Leaf controllers create a view from
 * their UI package and copy values between that view and their part of the options. Composite
 * controllers create their sub-controllers in the constructor, give each one the matching part of
 * their options in SetModel, then bind each to its sub-package and chain the change listeners in
 * InitUIForSubControllers. SetModel must come before InitUIForSubControllers, which reads the
 * model. Changes travel upward: a sub-controller's listener calls its parent, which updates the
 * shared options and reports to its own listener.
 */
#include "wizard/USourceControllers.h"

#include "base/UClassCreators.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UProcessObjects.h"
#include "options/UQuerySourceOptions.h"
#include "options/USchemaChoiceOptions.h"
#include "options/USourceSetOptions.h"
#include "options/UTableSourceOptions.h"
#include "wizard/UServerCall.h"
#include "wizard/USourceUIPackages.h"
#include "wizard/USourceViews.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UTableSourceController, TTableSourceController);
CORVANTIS_REGISTER_CLASS(UQuerySourceController, TQuerySourceController);
CORVANTIS_REGISTER_CLASS(USchemaChoiceController, TSchemaChoiceController);

namespace {

// These creators are registered by hand rather than by the macro, because they pass on the type
// that the controller is made for.
const TClassCreatorRegistration kShowDataController(
    "UShowDataSourceController.TShowDataSourceController", TTypeCreator([](const std::string& type) {
        return std::unique_ptr<TObject>(std::make_unique<TShowDataSourceController>(type));
    }));
const TClassCreatorRegistration k1ItemSourceSetController(
    "U1ItemSourceSetController.T1ItemSourceSetController", TTypeCreator([](const std::string& type) {
        return std::unique_ptr<TObject>(std::make_unique<T1ItemSourceSetController>(type));
    }));
// TSetTypeCreator passes the set type along with the item type, and the controller keeps it so it
// can report it from SetType.
const TClassCreatorRegistration kNItemSourceSetController(
    "UNItemSourceSetController.TNItemSourceSetController",
    TSetTypeCreator([](const std::string& type, const std::string& setType) {
        return std::unique_ptr<TObject>(std::make_unique<TNItemSourceSetController>(type, setType));
    }));

// Factory objects arrive as TObject; the requested type goes to CheckedCast together with the
// expected class name.
std::unique_ptr<TSourceController> AsSourceController(std::unique_ptr<TObject> object, std::string_view what)
{
    return CheckedCast<TSourceController>(std::move(object), what, "TSourceController");
}

}  // namespace

// This is the default set type; TNItemSourceSetController returns the set type it was created with
// instead.
std::string TSourceController::SetType() const { return std::string(kSetType1To1); }

// Schema.

std::unique_ptr<TDataConvertView> TSourceSchemaController::CreateView()
{
    return std::make_unique<TSourceSchemaView>(PackageAs<TSourceSchemaUIPackage>("TSourceSchemaUIPackage"));
}

void TSourceSchemaController::SaveSessionOptions()
{
    auto& options = ModelAs<TSourceSchemaOptions>();
    auto* view = ViewAs<TSourceSchemaView>();
    options.SourceSchema = view->Schema();
    options.ShowViews = view->ShowViews();
}

void TSourceSchemaController::LoadSessionOptions()
{
    auto& options = ModelAs<TSourceSchemaOptions>();
    auto* view = ViewAs<TSourceSchemaView>();
    // The guard lasts until the end of the method, so the controls are set from the options while
    // the view's events are disabled.
    TViewEventsDisabled quiet(view);
    view->SelectSchema(options.SourceSchema);
    view->SetShowViews(options.ShowViews);
}

// Table.

std::unique_ptr<TDataConvertView> TSourceTableController::CreateView()
{
    return std::make_unique<TSourceTableView>(PackageAs<TSourceTableUIPackage>("TSourceTableUIPackage"));
}

void TSourceTableController::SaveSessionOptions()
{
    auto& options = ModelAs<TSourceTableOptions>();
    auto* view = ViewAs<TSourceTableView>();
    options.SourceTable = view->Table();
    options.ShowViewsCopy = view->ShowViews();
}

void TSourceTableController::LoadSessionOptions()
{
    auto& options = ModelAs<TSourceTableOptions>();
    auto* view = ViewAs<TSourceTableView>();
    TViewEventsDisabled quiet(view);
    // The schema and the show-views flag come from the copies held in the table options, and they
    // are set before the table is chosen because the table list depends on them; the second
    // argument of SelectTable is true when no table was saved.
    view->SetSchema(options.SchemaCopy);
    view->SetShowViews(options.ShowViewsCopy);
    view->SelectTable(options.SourceTable, options.SourceTable.empty());
}

void TSourceTableController::SelectItemByName(const std::string& name)
{
    ViewAs<TSourceTableView>()->SelectTable(name);
}

// Table source: schema and table on one page.

TTableSourceController::TTableSourceController()
{
    // AddSubController keeps the sub-controller and returns a pointer to it; the cast gives access
    // to the source interface.
    m_schema = static_cast<TSourceController*>(AddSubController(std::make_unique<TSourceSchemaController>()));
    m_table = static_cast<TSourceController*>(AddSubController(std::make_unique<TSourceTableController>()));
}

void TTableSourceController::SetModel(TObject* model)
{
    TSourceController::SetModel(model);
    auto& options = ModelAs<TTableSourceOptions>();
    // Each sub-controller works on its own part of the table source options, not on the whole
    // model.
    m_schema->SetModel(&options.SchemaOptions());
    m_table->SetModel(&options.TableOptions());
}

void TTableSourceController::InitUIForSubControllers()
{
    auto& package = PackageAs<TTableSourceUIPackage>("TTableSourceUIPackage");
    m_schema->BindUI(package.Schema);
    m_table->BindUI(package.Table);
    // A change in either part is routed through this controller, which keeps the schema, the flag
    // and the item name of the table source in step.
    m_schema->SetChangeListener([this] { SchemaChanged(); });
    m_table->SetChangeListener([this] { TableChanged(); });
    auto& options = ModelAs<TTableSourceOptions>();
    auto* table = static_cast<TSourceTableView*>(m_table->View());
    TViewEventsDisabled quiet(table);
    // The table view gets the current schema and flag before it is shown, with its events off.
    table->SetSchema(options.Schema());
    table->SetShowViews(options.ShowViews());
}

void TTableSourceController::SchemaChanged()
{
    auto& options = ModelAs<TTableSourceOptions>();
    // The schema part's choice is copied into the table source options, and the table view is then
    // pointed at that schema.
    options.SetSchema(options.SchemaOptions().SourceSchema);
    options.SetShowViews(options.SchemaOptions().ShowViews);
    auto* table = static_cast<TSourceTableView*>(m_table->View());
    table->SetSchema(options.Schema());
    table->SetShowViews(options.ShowViews());
    // A table the new list does not hold is no longer chosen.
    if (table->Table() != options.TableName()) {
        // Saving the table part first puts the view's table into the table options before
        // TableChanged copies it into the item name.
        m_table->SaveSessionOptions();
        TableChanged();
    }
}

void TTableSourceController::TableChanged()
{
    auto& options = ModelAs<TTableSourceOptions>();
    // The item name always follows the table that the view shows, and is empty when none is
    // chosen.
    options.SetItemName(static_cast<TSourceTableView*>(m_table->View())->Table());
    Notify();
}

void TTableSourceController::SelectItemByName(const std::string& name)
{
    m_table->SelectItemByName(name);
}

// Query.

std::unique_ptr<TDataConvertView> TSourceQueryController::CreateView()
{
    return std::make_unique<TSourceQueryView>(PackageAs<TSourceQueryUIPackage>("TSourceQueryUIPackage"));
}

void TSourceQueryController::SaveSessionOptions()
{
    ModelAs<TQuerySourceOptions>().SetSql(ViewAs<TSourceQueryView>()->Sql());
}

void TSourceQueryController::LoadSessionOptions()
{
    auto* view = ViewAs<TSourceQueryView>();
    TViewEventsDisabled quiet(view);
    view->SetSql(ModelAs<TQuerySourceOptions>().Sql());
}

TQuerySourceController::TQuerySourceController()
{
    m_query = static_cast<TSourceController*>(AddSubController(std::make_unique<TSourceQueryController>()));
}

void TQuerySourceController::SetModel(TObject* model)
{
    TSourceController::SetModel(model);
    // The query part shares the query source's own model, unlike the table source, which hands out
    // separate parts.
    m_query->SetModel(model);
}

void TQuerySourceController::InitUIForSubControllers()
{
    m_query->BindUI(PackageAs<TQuerySourceUIPackage>("TQuerySourceUIPackage").Query);
    m_query->SetChangeListener([this] { CallChangeListener(); });
}

// Show data.

TShowDataSourceController::TShowDataSourceController(const std::string& originType)
{
    // The factory builds the origin controller from originType; it shares this controller's model.
    m_origin = static_cast<TSourceController*>(
        AddSubController(AsSourceController(SessionObjectFactory().NewSourceController(originType), originType)));
}

TShowDataSourceController::~TShowDataSourceController() = default;

void TShowDataSourceController::SetModel(TObject* model)
{
    TSourceController::SetModel(model);
    m_origin->SetModel(model);
}

void TShowDataSourceController::InitUIForSubControllers()
{
    auto& package = PackageAs<TShowDataSourceUIPackage>("TShowDataSourceUIPackage");
    m_origin->BindUI(package.Origin());
    // The mapper reads from the whole source options. It exists only after
    // InitUIForSubControllers, so FillGrid does nothing before then.
    m_mapper = std::make_unique<TSourceDataGridMapper>(package.grdData, ModelAs<TSourceOptions>());
    // The grid is refilled before the change is reported upward, so the rows shown already match
    // the new choice.
    m_origin->SetChangeListener([this] {
        FillGrid();
        CallChangeListener();
    });
}

void TShowDataSourceController::LoadSessionOptions()
{
    FillGrid();
}

void TShowDataSourceController::FillGrid()
{
    if (m_mapper)
        m_mapper->Fill();
}

void TShowDataSourceController::SelectItemByName(const std::string& name)
{
    m_origin->SelectItemByName(name);
}

// One-item source set.

T1ItemSourceSetController::T1ItemSourceSetController(const std::string& type)
{
    m_source = static_cast<TSourceController*>(
        AddSubController(AsSourceController(SessionObjectFactory().NewSourceController(type), type)));
}

void T1ItemSourceSetController::SetModel(TObject* model)
{
    TSourceController::SetModel(model);
    // The wrapped source works on the source part of the one-item set options.
    m_source->SetModel(&ModelAs<T1ItemSourceSetOptions>().SourceOptions());
}

void T1ItemSourceSetController::InitUIForSubControllers()
{
    // The inner source binds to the whole package that this controller was given, not to a
    // sub-package of it.
    m_source->BindUI(*Package());
    m_source->SetChangeListener([this] { CallChangeListener(); });
}

// Items.

std::unique_ptr<TDataConvertView> TSourceItemsController::CreateView()
{
    return std::make_unique<TSourceItemsView>(PackageAs<TSourceItemsUIPackage>("TSourceItemsUIPackage"));
}

void TSourceItemsController::SaveSessionOptions()
{
    ModelAs<TSourceItemsOptions>().SelectedItems = ViewAs<TSourceItemsView>()->CheckedItems();
}

void TSourceItemsController::LoadSessionOptions()
{
    // The saved selection is applied to the rows that the last FillItems put in the grid.
    ViewAs<TSourceItemsView>()->Check(ModelAs<TSourceItemsOptions>().SelectedItems);
}

void TSourceItemsController::FillItems(const std::vector<std::string>& names)
{
    ViewAs<TSourceItemsView>()->Fill(names);
}

// Schema choice.

TSchemaChoiceController::TSchemaChoiceController()
{
    m_schema = static_cast<TSourceController*>(AddSubController(std::make_unique<TSourceSchemaController>()));
    m_items = static_cast<TSourceItemsController*>(AddSubController(std::make_unique<TSourceItemsController>()));
}

void TSchemaChoiceController::SetModel(TObject* model)
{
    TSourceController::SetModel(model);
    auto& options = ModelAs<TSchemaChoiceOptions>();
    m_schema->SetModel(&options.Schema);
    m_items->SetModel(&options.ItemsOptions);
}

void TSchemaChoiceController::InitUIForSubControllers()
{
    auto& package = PackageAs<TSchemaChoiceUIPackage>("TSchemaChoiceUIPackage");
    m_schema->BindUI(package.Schema);
    m_items->BindUI(package.Items);
    m_schema->SetChangeListener([this] { SchemaChanged(); });
    // Changing the checked items saves the selection and reports it.
    m_items->SetChangeListener([this] { SaveAndNotify(); });
    auto& options = ModelAs<TSchemaChoiceOptions>();
    // The table list is read through CallServer before the grid is filled. Because the fill checks
    // every row and that state is saved at once, a fresh page starts with every table selected.
    CallServer(Page(), [&options] { options.Schema.RefreshTableList(); });
    m_items->FillItems(options.Schema.TableList);
    m_items->SaveSessionOptions();
}

void TSchemaChoiceController::LoadSessionOptions()
{
    // This refills the grid from the table list that was already read, without a server call.
    m_items->FillItems(ModelAs<TSchemaChoiceOptions>().Schema.TableList);
}

void TSchemaChoiceController::SchemaChanged()
{
    auto& options = ModelAs<TSchemaChoiceOptions>();
    // A new schema means a new table list; the refill checks every row, and SaveAndNotify stores
    // that as the selection.
    CallServer(Page(), [&options] { options.Schema.RefreshTableList(); });
    m_items->FillItems(options.Schema.TableList);
    SaveAndNotify();
}

// Many-item source set.

TNItemSourceSetController::TNItemSourceSetController(const std::string& type, const std::string& setType)
    : m_setType(setType)
{
    // The choice controller is made by NewSourceSetChoiceController for the item type; the set
    // type is only returned by SetType.
    m_choice = static_cast<TSourceController*>(AddSubController(
        AsSourceController(SessionObjectFactory().NewSourceSetChoiceController(type), type)));
}

void TNItemSourceSetController::SetModel(TObject* model)
{
    TSourceController::SetModel(model);
    // The choice controller gets the choice part of the many-item options.
    m_choice->SetModel(&ModelAs<TNItemSourceSetOptions>().Choice());
}

void TNItemSourceSetController::InitUIForSubControllers()
{
    m_choice->BindUI(PackageAs<TNItemSourceSetUIPackage>("TNItemSourceSetUIPackage").Choice());
    m_choice->SetChangeListener([this] { CallChangeListener(); });
}

}  // namespace corvantis
