// Maps conversion kinds and source/destination types to the classes of a session, its pages and controllers.
#pragma once

#include "base/UClassCreators.h"
#include "engine/UConvertOutputer.h"
#include "options/UConvertTypeOptions.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvantis {

// What a session file of one kind looks like to the user and on disk.
struct TSessionFileSetting {
    std::string mruSubKey;     // below "Software\Quorvane\Corvantis\"
    std::string filter;        // file-dialog filter
    std::string defaultExt;    // without the dot
    std::string sectionName;   // the one section every option model writes into
};

// Constructor signatures of the classes the factories create with arguments (see TClassCreators).
// A side type, the base type of a set, or an origin type ("Table_Origin").
using TTypeCreator = std::function<std::unique_ptr<TObject>(const std::string& type)>;
// The base type of a set and its set type ("SetTypeNTo1", "SetTypeNToN").
using TSetTypeCreator = std::function<std::unique_ptr<TObject>(const std::string& type, const std::string& setType)>;
// The convert type options of the session (not owned by the new object).
using TConvertTypeCreator = std::function<std::unique_ptr<TObject>(const TConvertTypeOptions& options)>;
// A session for the options and the kind's setting; a non-empty file name is the file it is loaded from.
using TSessionCreator = std::function<std::unique_ptr<TObject>(
    std::unique_ptr<TConvertTypeOptions> options, const TSessionFileSetting& setting, const std::string& fileName)>;
// The view configuration of a wizard: its session and UI package (neither owned).
using TViewConfigurationCreator = std::function<std::unique_ptr<TObject>(TObject& session, TObject& package)>;

// The factory's own contract with the session manager and the headless run.
class TSessionObjectFactory : public TObject {
public:
    virtual bool IsSessionFile(const std::string& fileName) const = 0;
    virtual std::unique_ptr<TObject> LoadSession(const std::string& fileName) = 0;
    virtual std::unique_ptr<TObject> NewExecutor(const std::string& fileName) = 0;
    virtual std::unique_ptr<TObject> NewOutputer(const std::string& sessionFileName, const std::string& logFileName) = 0;
};

// Classes are named by bare names N and created as "U" + N + ".T" + N. Objects built without
// arguments come from the class registry; objects with constructor arguments from TClassCreators.
class TConvertSessionObjectFactory : public TSessionObjectFactory {
public:
    ~TConvertSessionObjectFactory() override = default;

    bool IsSessionFile(const std::string& fileName) const override;
    std::unique_ptr<TObject> LoadSession(const std::string& fileName) override;
    std::unique_ptr<TObject> NewExecutor(const std::string& fileName) override;
    std::unique_ptr<TObject> NewOutputer(const std::string& sessionFileName, const std::string& logFileName) override;

    // The convert type of a session file: from its detected section, else from its extension.
    std::unique_ptr<TConvertTypeOptions> LoadConvertTypeOptions(const std::string& fileName) const;
    std::unique_ptr<TObject> NewSession(std::unique_ptr<TConvertTypeOptions> options,
                                        const std::string& fileName = std::string());

    // Raises "Error ItemType/DlgType: " + item type + "/" + dialog type when no rule yields a dialog.
    std::unique_ptr<TObject> NewWizardDialog(const std::string& itemType, const std::string& dlgType);

    virtual std::unique_ptr<TObject> NewItemMapSourceColumnOptions(const std::string& sourceType) = 0;
    virtual std::unique_ptr<TObject> NewItemMapDestColumnOptions(const std::string& destType) = 0;
    virtual std::unique_ptr<TObject> NewItemMapSourceColumnController(const std::string& sourceType) = 0;
    virtual std::unique_ptr<TObject> NewItemMapDestColumnController(const std::string& destType) = 0;
    virtual std::unique_ptr<TObject> NewItemMapFiledsConfigColumnController(const std::string& destType) = 0;
    virtual std::unique_ptr<TObject> NewFieldMapController(const TConvertTypeOptions& options);
    // False hides the field-map page's extra column.
    virtual bool ShowsAllFieldMapColumns() const { return true; }

    // Lookups.
    void RegisterSourceClass(const std::string& sourceType, const std::string& role, const std::string& className);
    void RegisterDestClass(const std::string& destType, const std::string& role, const std::string& className);
    std::string GetSourceTypeClass(const std::string& sourceType, const std::string& role) const;
    std::string GetDestTypeClass(const std::string& destType, const std::string& role) const;
    TSessionFileSetting GetSessionFileSetting(const std::string& convertType) const;
    std::string ConvertTypeFromExtension(const std::string& extension) const;
    static bool IsFileType(std::string_view type);
    static std::string ItemsWord(std::string_view setType) { return corvantis::ItemsWord(setType); }
    // "U" + N + ".T" + N
    static std::string QualifiedName(std::string_view className);

    std::unique_ptr<TObject> NewConvertUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewViewConfiguration(TObject& session, TObject& package);

    // By role, from the source and destination class tables.
    std::unique_ptr<TObject> NewSourceUIPackage(const std::string& sourceType);
    std::unique_ptr<TObject> NewSourceOptions(const std::string& sourceType);
    std::unique_ptr<TObject> NewSourceController(const std::string& sourceType);
    std::unique_ptr<TObject> NewSourceSetChoiceUIPackage(const std::string& sourceType);
    std::unique_ptr<TObject> NewSourceSetChoiceOptions(const std::string& sourceType);
    std::unique_ptr<TObject> NewSourceSetChoiceController(const std::string& sourceType);
    std::unique_ptr<TObject> NewDestUIPackage(const std::string& destType);
    std::unique_ptr<TObject> NewDestOptions(const std::string& destType);
    std::unique_ptr<TObject> NewDestController(const std::string& destType);
    std::unique_ptr<TObject> NewFileExportUIPackage(const std::string& destType);
    std::unique_ptr<TObject> NewFileExportOptions(const std::string& destType);
    std::unique_ptr<TObject> NewFileExportController(const std::string& destType);
    std::unique_ptr<TObject> NewDestSetContainUIPackage(const std::string& destType);
    std::unique_ptr<TObject> NewDestSetContainOptions(const std::string& destType);
    std::unique_ptr<TObject> NewDestSetContainController(const std::string& destType);

    // By the cardinality of the convert type.
    std::unique_ptr<TObject> NewSourceAreaUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewDestAreaUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewSourceSetOptions(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewDestSetOptions(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewSourceSetController(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewDestSetController(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewExecuteUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewExcuteController(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewItemMapUIPackage(const TConvertTypeOptions& options);
    // None for a combination that fits no cardinality.
    std::unique_ptr<TObject> NewItemMapController(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewItemMapOptions(const TConvertTypeOptions& options);

    // By the destination type.
    std::unique_ptr<TObject> NewPreviewUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewPreviewController(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewFieldMapUIPackage(const TConvertTypeOptions& options);

protected:
    TConvertSessionObjectFactory() = default;
    // Fills the tables; the concrete class calls it from its constructor, once.
    void Initialize();
    virtual void InitExtensions() = 0;
    virtual void InitSessionFileSettings() = 0;
    virtual void InitFormClasses() = 0;
    virtual void InitClassTables() = 0;
    // Bare class name of the wizard dialog, or "" when this class has no rule for the pair.
    virtual std::string WizardDialogClass(const std::string& itemType, const std::string& dlgType) const;

    void AddExtension(const std::string& extension, const std::string& convertType);
    void AddSessionFileSetting(const std::string& convertType, TSessionFileSetting setting);
    void AddFormClass(const std::string& name, const std::string& className);

    // "TConvertSessionObjectFactory." + operation + " Error ConvertTypeOptions: " + description
    [[noreturn]] static void ThrowConvertTypeError(std::string_view operation, const TConvertTypeOptions& options);
    static std::unique_ptr<TObject> CreateByClassName(std::string_view className);

private:
    using TClassTable = std::map<std::string, std::map<std::string, std::string>>;   // role -> type -> class

    std::unique_ptr<TObject> NewBySourceRole(const std::string& sourceType, const std::string& role);
    std::unique_ptr<TObject> NewByDestRole(const std::string& destType, const std::string& role);

    std::vector<std::pair<std::string, std::string>> m_extensions;
    std::map<std::string, TSessionFileSetting> m_sessionFileSettings;
    std::map<std::string, std::string> m_formClasses;
    TClassTable m_sourceClasses;
    TClassTable m_destClasses;
};

}  // namespace corvantis
