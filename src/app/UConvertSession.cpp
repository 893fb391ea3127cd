/*
 * Implements the session base class and the conversion session. The base class keeps the session
 * file name and, on each save or load, adds that file to a most-recently-used list under the
 * kind's subkey; saving first copies an existing file to ".bak", then calls the derived
 * WriteToFile. TConvertSession builds its six option models in the constructor, taking three from
 * the session object factory and checking their class. Saving, loading, comparing and describing
 * all walk the models through Models(), which fixes their order. The registration at the end lets
 * the class-creator registry build a session by name and load a file when one is named.
 */
#include "app/UConvertSession.h"

#include "app/UMruList.h"
#include "base/UAppFolders.h"
#include "base/UClassCreators.h"
#include "base/ULog.h"
#include "base/UMyIniFile.h"
#include "base/USettingsStore.h"
#include "base/UStrUtils.h"
#include "options/UConvertMiscOptions.h"
#include "options/UConvertRowsSelectOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/UProcessObjects.h"
#include "options/USourceSetOptions.h"

#include <filesystem>

namespace corvantis {

namespace {

// Set only by SetSettingsStore; while null, SettingsStore falls back to a default-constructed
// store.
TSettingsStore* g_settingsStore = nullptr;

template <class T>
std::unique_ptr<T> As(std::unique_ptr<TObject> object, std::string_view expected)
{
    // Lets the constructor name the class it expects back from each factory call.
    return CheckedCast<T>(std::move(object), "", expected);
}

}  // namespace

TTaskSession::TTaskSession(const TSessionFileSetting& setting) : m_setting(setting) {}

std::string TTaskSession::SectionName() const
{
    return m_setting.sectionName.empty() ? std::string("Convert") : m_setting.sectionName;
}

void TTaskSession::SetSettingsStore(TSettingsStore* store) { g_settingsStore = store; }

TSettingsStore TTaskSession::SettingsStore()
{
    // Not kept: the store reads its file afresh anyway, and a kept one would stay on the settings
    // file of whichever home folder was current at the first save.
    return g_settingsStore ? *g_settingsStore : TSettingsStore();
}

void TTaskSession::AddToRecentList(const std::string& fileName)
{
    // A kind with no subkey keeps no recent list.
    if (m_setting.mruSubKey.empty())
        return;
    // A failing recent-list update is only logged, so it never stops the save or load that called
    // it.
    try {
        TSettingsStore store = SettingsStore();
        TMruList(store, std::string(kProgramKey) + "\\" + m_setting.mruSubKey).Add(fileName);
    } catch (const std::exception& e) {
        LogDebug(std::string("Cannot keep the recent session list: ") + e.what());
    }
}

void TTaskSession::SaveToFile(const std::string& fileName)
{
    SetFileName(fileName);
    // The error_code overloads do not throw; a failed check or copy only sets error, which is not
    // read.
    std::error_code error;
    if (std::filesystem::exists(fileName, error))
        std::filesystem::copy_file(fileName, fileName + ".bak", std::filesystem::copy_options::overwrite_existing,
                                   error);   // best effort: the save goes on without a backup
    // The recent list is updated before writing, so the file is listed even if WriteToFile throws.
    AddToRecentList(fileName);
    WriteToFile(fileName);
}

void TTaskSession::LoadFromFile(const std::string& fileName)
{
    // The base load only records the name and the recent entry; reading the content is left to the
    // derived class.
    SetFileName(fileName);
    AddToRecentList(fileName);
}

TConvertSession::TConvertSession(std::unique_ptr<TConvertTypeOptions> options, const TSessionFileSetting& setting)
    : TTaskSession(setting), m_convertType(std::move(options))
{
    // The item map keeps non-owning pointers to both sets; m_itemMap is declared after them, so it
    // is destroyed first.
    TConvertSessionObjectFactory& factory = SessionObjectFactory();
    m_sourceSet = As<TSourceSetOptions>(factory.NewSourceSetOptions(*m_convertType), "TSourceSetOptions");
    m_destSet = As<TDestSetOptions>(factory.NewDestSetOptions(*m_convertType), "TDestSetOptions");
    m_itemMap = As<TItemMapOptions>(factory.NewItemMapOptions(*m_convertType), "TItemMapOptions");
    m_itemMap->SetSourceSet(m_sourceSet.get());
    m_itemMap->SetDestSet(m_destSet.get());
    // These two models do not depend on the convert type and are built directly.
    m_rowsSelect = std::make_unique<TConvertRowsSelectOptions>();
    m_misc = std::make_unique<TConvertMiscOptions>();
}

TConvertSession::~TConvertSession() = default;

std::vector<TDataConvertModel*> TConvertSession::Models() const
{
    // SameAs compares the models by position, so both sessions must use this same order.
    return {m_convertType.get(), m_sourceSet.get(), m_destSet.get(), m_itemMap.get(), m_rowsSelect.get(), m_misc.get()};
}

void TConvertSession::WriteToFile(const std::string& fileName)
{
    const std::string section = SectionName();
    for (TDataConvertModel* model : Models())
        model->SaveToFile(fileName, section);
}

void TConvertSession::LoadFromFile(const std::string& fileName)
{
    TTaskSession::LoadFromFile(fileName);
    ReadModels(fileName);
}

void TConvertSession::ReadModels(const std::string& fileName)
{
    const std::string section = SectionName();
    // Each model is refreshed right after its own load, before the next model is read.
    for (TDataConvertModel* model : Models()) {
        model->LoadFromFile(fileName, section);
        model->Refresh();
    }
    // Only when the file gave no convert type is one derived from the extension, which keeps its
    // dot: "jobs/a.ses" passes ".ses".
    if (m_convertType->ConvertType().empty() && HasSessionObjectFactory()) {
        const std::string extension = std::filesystem::path(fileName).extension().string();
        m_convertType->SetConvertType(SessionObjectFactory().ConvertTypeFromExtension(extension));
    }
}

bool TConvertSession::SameAs(const TTaskSession& other) const
{
    // A session of another class never counts as the same.
    const auto* that = dynamic_cast<const TConvertSession*>(&other);
    if (!that)
        return false;
    const auto mine = Models();
    const auto theirs = that->Models();
    if (mine.size() != theirs.size())
        return false;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (!mine[i]->IsEqual(*theirs[i]))
            return false;
    }
    return true;
}

bool TConvertSession::IsBlank() const
{
    // Blank means never saved or loaded, and either no destination name or no items.
    return FileName().empty() && (m_destSet->GetDisplayName().empty() || m_itemMap->GetItemCount() == 0);
}

std::unique_ptr<TTaskSession> TConvertSession::NewEmptyLikeThis() const
{
    // Only the four type fields are carried over; the other five models start fresh.
    auto options = std::make_unique<TConvertTypeOptions>();
    options->SetConvertType(m_convertType->ConvertType());
    options->SetSourceType(m_convertType->SourceType());
    options->SetDestType(m_convertType->DestType());
    options->SetSourceStoreType(m_convertType->SourceStoreType());
    // When either side is missing, both are taken from splitting the convert type.
    if (options->SourceType().empty() || options->DestType().empty()) {
        std::string source;
        std::string dest;
        SplitConvertType(options->ConvertType(), source, dest);
        options->SetSourceType(source);
        options->SetDestType(dest);
    }
    return std::make_unique<TConvertSession>(std::move(options), Setting());
}

std::string TConvertSession::GetDescription() const
{
    return "From : " + m_sourceSet->GetDisplayName() + std::string(kCrLf) + "To : " + m_destSet->GetDisplayName();
}

int TConvertSession::ItemCount() const { return m_itemMap->GetItemCount(); }

void TConvertSession::ConfigOne(int index)
{
    m_itemMap->ConfigOne(index);
    for (TDataConvertModel* model : Models())
        LogDebug(model->GetDescription());
}

void TConvertSession::AfterConvertOne(int index) { m_itemMap->AfterConvertOne(index); }

void TConvertSession::DumpRecent()
{
    std::string path;
    try {
        // The file is first created with one line break and mode 0600 (read and write for the
        // owner only); if that fails, nothing is written.
        path = AppDataFolder("Corvantis") + "recent." + Setting().defaultExt;
        WriteFileAtomically(path, "\r\n", 0600);
    } catch (const std::exception& e) {
        LogDebug("Cannot create template session file \"" + path + "\": " + e.what());
        return;
    }
    try {
        WriteToFile(path);
        // Logs the whole written file so the session's settings appear in the debug log.
        LogDebug(ReadFileBytes(path));
    } catch (const std::exception& e) {
        LogDebug(std::string("Cannot dump session file: ") + e.what());
    }
}

namespace {
const TClassCreatorRegistration kSessionCreator(
    "UConvertSession.TConvertSession",
    TSessionCreator([](std::unique_ptr<TConvertTypeOptions> options, const TSessionFileSetting& setting,
                       const std::string& fileName) {
        auto session = std::make_unique<TConvertSession>(std::move(options), setting);
        // An empty name gives an unloaded session whose file name stays empty.
        if (!fileName.empty())
            session->LoadFromFile(fileName);
        return std::unique_ptr<TObject>(std::move(session));
    }));
}  // namespace

}  // namespace corvantis
