/*
 * Builds the controllers of one convert session, binds them to the session's option models and to
 * the UI package's parts, and forwards the convert page's buttons. The constructor keeps a strict
 * order: it creates the controllers and hands them to the form mapper, gives them their models,
 * then their UI parts, and only then wires the change handlers between them. A registered creator
 * builds it from an untyped session and package.
 */
#include "wizard/UConvertSessionViewConfiguration.h"

#include "app/UConvertSession.h"
#include "base/UClassCreators.h"
#include "options/UConvertMiscOptions.h"
#include "options/UConvertRowsSelectOptions.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/UProcessObjects.h"
#include "options/USourceSetOptions.h"
#include "wizard/UConvertUIPackage.h"
#include "wizard/UDestControllers.h"
#include "wizard/UExecuteParts.h"
#include "wizard/UItemMapParts.h"
#include "wizard/UPartControllers.h"
#include "wizard/USourceControllers.h"
#include "wizard/USummaryParts.h"

namespace corvantis {

namespace {

// The creator gets untyped objects, so a session or package of the wrong type throws EConvertError
// instead of building a configuration.
const TClassCreatorRegistration kViewConfiguration(
    "UConvertSessionViewConfiguration.TConvertSessionViewConfiguration",
    TViewConfigurationCreator([](TObject& session, TObject& package) {
        auto* typedSession = dynamic_cast<TConvertSession*>(&session);
        auto* typedPackage = dynamic_cast<TConvertUIPackage*>(&package);
        if (!typedSession || !typedPackage)
            throw EConvertError("TConvertSessionViewConfiguration needs a convert session and its UI package");
        return std::unique_ptr<TObject>(std::make_unique<TConvertSessionViewConfiguration>(*typedSession, *typedPackage));
    }));

// CheckedCast converts the object, and ownership moves into the controllers vector. The raw
// pointer returned stays valid while the vector holds it, because moving a unique_ptr does not
// move its pointee.
template <class T>
T* Adopt(std::vector<std::unique_ptr<TDataConvertController>>& owned, std::unique_ptr<TObject> object,
         std::string_view expected)
{
    auto typed = CheckedCast<T>(std::move(object), expected, expected);
    T* raw = typed.get();
    owned.push_back(std::move(typed));
    return raw;
}

}  // namespace

// The agent's dialogs open over the form the source-set part is bound to. Part throws if the
// package's parts were never created.
TConvertSessionViewConfiguration::TConvertSessionViewConfiguration(TConvertSession& session,
                                                                   TConvertUIPackage& package)
    : m_session(session), m_package(package), m_agent(session, m_mapper, package.Part(TConvertUIPackage::kSourceSet).Form())
{
    CreateControllers();
    for (const auto& controller : m_controllers)
        m_mapper.Add(controller.get());
    BindModels();
    BindUI();
    // Listeners are set only after every controller has its model and its page, so the handlers'
    // calls on the other controllers always find them bound.
    WireChanges();
}

TConvertSessionViewConfiguration::~TConvertSessionViewConfiguration() = default;

void TConvertSessionViewConfiguration::CreateControllers()
{
    TConvertSessionObjectFactory& factory = SessionObjectFactory();
    const TConvertTypeOptions& options = m_session.ConvertTypeOptions();
    m_sourceSet = Adopt<TSourceController>(m_controllers, factory.NewSourceSetController(options), "TSourceController");
    m_destSet = Adopt<TDestSetController>(m_controllers, factory.NewDestSetController(options), "TDestSetController");
    std::unique_ptr<TObject> itemMap = factory.NewItemMapController(options);
    // A kind with no item-map controller throws, and the message carries the kind's description.
    if (!itemMap)
        throw EConvertError("TConvertSessionViewConfiguration: no item map for " + options.GetDescription());
    m_itemMap = Adopt<TItemMapController>(m_controllers, std::move(itemMap), "TItemMapController");
    m_fieldMap = Adopt<TFieldMapController>(m_controllers, factory.NewFieldMapController(options), "TFieldMapController");
    m_preview = Adopt<TPreviewController>(m_controllers, factory.NewPreviewController(options), "TPreviewController");
    // The rows-select and misc controllers are the same for every kind, so they are built
    // directly, not by the factory.
    m_rowsSelect = Adopt<TDataConvertController>(m_controllers, std::make_unique<TConvertRowsSelectController>(),
                                                 "TDataConvertController");
    m_execute = Adopt<TExecuteController>(m_controllers, factory.NewExcuteController(options), "TExecuteController");
    m_misc = Adopt<TDataConvertController>(m_controllers, std::make_unique<TConvertMiscController>(),
                                           "TDataConvertController");
}

void TConvertSessionViewConfiguration::BindModels()
{
    TSourceOptions& source = m_session.SourceSet().SourceOptions();
    TDestOptions& dest = m_session.DestSet().DestOptions();
    m_sourceSet->SetModel(&m_session.SourceSet());
    m_destSet->SetModel(&m_session.DestSet());
    // The destination also gets the source set, which it reads when a source change reaches it.
    m_destSet->SetSourceSetOptions(&m_session.SourceSet());
    m_itemMap->SetModel(&m_session.ItemMap());
    // The field map and the preview take both sides' option objects instead of a single model.
    m_fieldMap->SetSides(&source, &dest);
    m_preview->SetSides(&source, &dest);
    m_rowsSelect->SetModel(&m_session.RowsSelect());
    m_execute->SetModel(&m_session);
    m_misc->SetModel(&m_session.Misc());
}

void TConvertSessionViewConfiguration::BindUI()
{
    using P = TConvertUIPackage;
    m_sourceSet->BindUI(m_package.Part(P::kSourceSet));
    m_destSet->BindUI(m_package.Part(P::kDestSet));
    m_itemMap->BindUI(m_package.Part(P::kItemMap));
    m_fieldMap->BindUI(m_package.Part(P::kFieldMap));
    m_preview->BindUI(m_package.Part(P::kPreview));
    m_rowsSelect->BindUI(m_package.Part(P::kRowsSelect));
    // The item grid's columns for the run's per-item results, and the item-map page shows them too.
    if (auto* items = dynamic_cast<TItemMapUIPackage*>(&m_package.Part(P::kItemMap))) {
        // Both casts must succeed. With any other execute controller or item-map part the grid
        // setup is skipped, and the execute controller is still bound afterwards.
        if (auto* execute = dynamic_cast<TNItemConvertSessionExecuteController*>(m_execute)) {
            execute->SetColumnConfig(items->Columns);
            execute->SetResultGrid(items->grdTables);
        }
    }
    m_execute->BindUI(m_package.Part(P::kExecute));
    m_misc->BindUI(m_package.Part(P::kMisc));
}

void TConvertSessionViewConfiguration::WireChanges()
{
    // The handlers capture this, and the configuration owns the controllers that hold them, so no
    // handler outlives it.
    m_sourceSet->SetChangeListener([this] { SourceSetChanged(); });
    m_destSet->SetChangeListener([this] { DestSetChanged(); });
    m_fieldMap->SetChangeListener([this] { m_preview->Reload(); });
}

// A source change fans out in this order: the destination first, then the item map's source
// column, then the field map, and last the preview reload.
void TConvertSessionViewConfiguration::SourceSetChanged()
{
    m_destSet->SourceChanged();
    m_itemMap->RefreshSourceColumn();
    m_fieldMap->SourceChanged();
    m_preview->Reload();
}

void TConvertSessionViewConfiguration::DestSetChanged()
{
    m_itemMap->RefreshDestColumn();
    m_fieldMap->DestChanged();
}

void TConvertSessionViewConfiguration::Load(const std::string& fileName)
{
    m_agent.Load(fileName);
}

void TConvertSessionViewConfiguration::Stop() { m_execute->Stop(); }
bool TConvertSessionViewConfiguration::Save() { return m_agent.Save(); }
bool TConvertSessionViewConfiguration::CheckSaveOnClose() { return m_agent.CheckSaveOnClose(); }
void TConvertSessionViewConfiguration::ViewDestData() { m_destSet->ViewDestData(); }

}  // namespace corvantis
