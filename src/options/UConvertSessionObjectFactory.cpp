/*
 * Turns convert kinds and source/destination type names into bare class names and creates the
 * objects a conversion session and its wizard pages need. Initialize has the concrete class fill
 * the extension list, the per-kind file settings, the form classes and two role-then-type class
 * tables. Every object is created under the qualified name "U" + N + ".T" + N. Objects without
 * constructor arguments come from the class registry, and objects with arguments come from
 * TClassCreators. Loading a session runs LoadConvertTypeOptions, then GetSessionFileSetting, then
 * the session creator. Most page factories choose a class by the options' cardinality and raise
 * EConvertError when none fits.
 */
#include "options/UConvertSessionObjectFactory.h"

#include "base/UErrors.h"
#include "base/UMyIniFile.h"
#include "base/UStrUtils.h"
#include "options/UDataConvertModel.h"

#include <filesystem>

namespace corvantis {

namespace {

// Prefix of every error message raised here, trailing dot included, so the operation name follows
// it directly.
constexpr std::string_view kFactoryName = "TConvertSessionObjectFactory.";
// Appended to a source type to form the origin type the ShowDataSource classes take, e.g. "Table"
// becomes "Table_Origin".
constexpr std::string_view kOriginSuffix = "_Origin";
// Destination types whose objects come from the file and folder classes.
constexpr std::string_view kSelectFile = "SelectFile";
constexpr std::string_view kSelectFileSet = "SelectFileSet";
// Section and key of the model file that name the concrete file type behind a SelectFile or
// SelectFileSet destination.
constexpr std::string_view kUnloadSection = "Unload";
constexpr std::string_view kFileTypeKey = "FileType";

// "Csv" and "Tsv" share the "Txt" rows of the class tables, so only "Txt" has to be registered for
// them. Error messages still show the type that was asked for.
std::string LookupType(const std::string& type)
{
    return type == "Csv" || type == "Tsv" ? std::string("Txt") : type;
}

// Looks up the role first and then the type, with a separate message for each failure. A missing
// role gives "...GetSourceTypeClass TryGetValue False Error SourceType/ClassType:
// Txt/SourceOptions". A missing type, or one registered with an empty class name, gives the
// "Result Empty Error" message instead.
std::string TypeClass(const std::map<std::string, std::map<std::string, std::string>>& table, std::string_view side,
                      const std::string& type, const std::string& role)
{
    const std::string operation = std::string(kFactoryName) + "Get" + std::string(side) + "TypeClass ";
    const std::string inputs = std::string(side) + "Type/ClassType: " + type + "/" + role;
    const auto roleEntry = table.find(role);
    if (roleEntry == table.end())
        throw EConvertError(operation + "TryGetValue False Error " + inputs);
    const auto typeEntry = roleEntry->second.find(LookupType(type));
    if (typeEntry == roleEntry->second.end() || typeEntry->second.empty())
        throw EConvertError(operation + "Result Empty Error " + inputs);
    return typeEntry->second;
}

// Qualifies the name and passes one type string to the TTypeCreator constructor, e.g.
// "FileDestUIPackage" becomes "UFileDestUIPackage.TFileDestUIPackage".
std::unique_ptr<TObject> NewWithType(std::string_view className, const std::string& type)
{
    return TClassCreators::Create<TTypeCreator>(TConvertSessionObjectFactory::QualifiedName(className), type);
}

std::unique_ptr<TObject> NewWithSetType(std::string_view className, const std::string& type, std::string_view setType)
{
    return TClassCreators::Create<TSetTypeCreator>(TConvertSessionObjectFactory::QualifiedName(className), type,
                                                   std::string(setType));
}

std::unique_ptr<TObject> NewWithOptions(std::string_view className, const TConvertTypeOptions& options)
{
    return TClassCreators::Create<TConvertTypeCreator>(TConvertSessionObjectFactory::QualifiedName(className),
                                                       options);
}

// The two set destinations that get the null field-map controller and a PartUIPackage in place of
// the field-map page.
bool IsTableSetDest(const TConvertTypeOptions& options)
{
    return options.DestType() == "TableSet" || options.DestType() == "MongoCollectionSet";
}

}  // namespace

// Runs the concrete class's four hooks in this order. The maps overwrite entries on a repeated
// call, but AddExtension appends, so a second call doubles the extension list.
void TConvertSessionObjectFactory::Initialize()
{
    InitExtensions();
    InitSessionFileSettings();
    InitFormClasses();
    InitClassTables();
}

bool TConvertSessionObjectFactory::IsSessionFile(const std::string& fileName) const
{
    // std::filesystem returns the extension with its leading dot, or "" when there is none.
    // Registered extensions must be in that form, and they match case-sensitively.
    const std::string extension = std::filesystem::path(fileName).extension().string();
    for (const auto& [known, convertType] : m_extensions) {
        if (known == extension)
            return true;
    }
    return false;
}

std::unique_ptr<TConvertTypeOptions> TConvertSessionObjectFactory::LoadConvertTypeOptions(
    const std::string& fileName) const
{
    // Worked out first as the fallback kind. It is "" when the extension is not registered.
    const std::string extensionType = ConvertTypeFromExtension(std::filesystem::path(fileName).extension().string());
    // Null when the file has no recognised section or leaves either side empty. The options are
    // then rebuilt from the extension kind alone, so an unregistered extension leaves the kind and
    // both sides empty.
    auto options = TConvertTypeOptions::CreateFromSessionFile(fileName);
    if (!options)
        options = TConvertTypeOptions::CreateFromConvertType(extensionType);
    // The kind decides the section the models are read from, so it is settled before they are.
    if (options->ConvertType().empty())
        options->SetConvertType(extensionType);

    const std::string& destType = options->DestType();
    // A SelectFile destination is only a placeholder until the model file names its type. For
    // example, FileType "csv" under SelectFileSet becomes "TxtSet". The "Csv" test ignores case,
    // while "Tsv" and other types pass through as written.
    if (destType == kSelectFile || destType == kSelectFileSet) {
        const TMyIniFile ini(AbsoluteModelPath(fileName));
        std::string fileType = ini.ReadString(kUnloadSection, kFileTypeKey, "");
        if (EqualsIgnoreCase(fileType, "Csv"))
            fileType = "Txt";
        // An absent or empty FileType keeps the placeholder destination type unchanged.
        if (!fileType.empty())
            options->SetDestType(destType == kSelectFileSet ? fileType + "Set" : fileType);
    }
    return options;
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::LoadSession(const std::string& fileName)
{
    auto options = LoadConvertTypeOptions(fileName);
    // An unknown kind yields a setting with every field empty.
    TSessionFileSetting setting = GetSessionFileSetting(options->ConvertType());
    // A kind without a setting is read from the section its file actually holds.
    if (setting.sectionName.empty())
        setting.sectionName = DetectSection(fileName);
    // The session takes ownership of the options. The setting's section may still be "" when
    // DetectSection finds no known header.
    return TClassCreators::Create<TSessionCreator>(QualifiedName("ConvertSession"), std::move(options), setting,
                                                   fileName);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSession(std::unique_ptr<TConvertTypeOptions> options,
                                                                  const std::string& fileName)
{
    // Unlike LoadSession, this never fills an empty section name from a file.
    const TSessionFileSetting setting = GetSessionFileSetting(options->ConvertType());
    return TClassCreators::Create<TSessionCreator>(QualifiedName("ConvertSession"), std::move(options), setting,
                                                   fileName);
}

// The file name is ignored; each executor is created the same way.
std::unique_ptr<TObject> TConvertSessionObjectFactory::NewExecutor(const std::string& /*fileName*/)
{
    return CreateByClassName("ConvertSessionExecutor");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewOutputer(const std::string& sessionFileName,
                                                                   const std::string& logFileName)
{
    return TClassCreators::Create<TOutputerCreator>(QualifiedName("LogConvertOutputer"), sessionFileName,
                                                    logFileName);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewWizardDialog(const std::string& itemType,
                                                                       const std::string& dlgType)
{
    // Resolved through the virtual WizardDialogClass, so a subclass can add or replace rules
    // before the empty-name check below.
    const std::string className = WizardDialogClass(itemType, dlgType);
    if (className.empty())
        throw EConvertError("Error ItemType/DlgType: " + itemType + "/" + dlgType);
    return TRttiUtil::CreateComponentByName(QualifiedName(className));
}

std::string TConvertSessionObjectFactory::WizardDialogClass(const std::string& itemType,
                                                            const std::string& dlgType) const
{
    // Only the exact item type "Table" gets the preview summary. For "Convert", any item type
    // containing "Set" gets the all-items dialog, e.g. "TableSet" gives "OutputAllDlg". Any other
    // dialog type returns "".
    if (dlgType == "Summary")
        return itemType == "Table" ? "PreviewSummaryDlg" : "SimpleSummaryDlg";
    if (dlgType == "Convert")
        return IsSetType(itemType) ? "OutputAllDlg" : "OutputDlg";
    return {};
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewFieldMapController(const TConvertTypeOptions& options)
{
    // Only the two set destinations are handled here. Every other options value throws unless a
    // subclass overrides this virtual method.
    if (IsTableSetDest(options))
        return CreateByClassName("NullFieldMapController");
    ThrowConvertTypeError("NewFieldMapController", options);
}

void TConvertSessionObjectFactory::RegisterSourceClass(const std::string& sourceType, const std::string& role,
                                                       const std::string& className)
{
    // A second registration for the same role and type replaces the first.
    m_sourceClasses[role][sourceType] = className;
}

void TConvertSessionObjectFactory::RegisterDestClass(const std::string& destType, const std::string& role,
                                                     const std::string& className)
{
    m_destClasses[role][destType] = className;
}

std::string TConvertSessionObjectFactory::GetSourceTypeClass(const std::string& sourceType,
                                                             const std::string& role) const
{
    // Throws EConvertError rather than returning "" when the pair is unknown, so NewBySourceRole
    // and the role factories never create from an empty name.
    return TypeClass(m_sourceClasses, "Source", sourceType, role);
}

std::string TConvertSessionObjectFactory::GetDestTypeClass(const std::string& destType, const std::string& role) const
{
    return TypeClass(m_destClasses, "Dest", destType, role);
}

TSessionFileSetting TConvertSessionObjectFactory::GetSessionFileSetting(const std::string& convertType) const
{
    const auto found = m_sessionFileSettings.find(convertType);
    // Returns a copy, so callers may change it, as LoadSession does, without touching the table.
    return found == m_sessionFileSettings.end() ? TSessionFileSetting{} : found->second;
}

std::string TConvertSessionObjectFactory::ConvertTypeFromExtension(const std::string& extension) const
{
    // The list is scanned in registration order, so the first entry for a duplicated extension
    // wins.
    for (const auto& [known, convertType] : m_extensions) {
        if (known == extension)
            return convertType;
    }
    return {};
}

bool TConvertSessionObjectFactory::IsFileType(std::string_view type)
{
    // Exact, case-sensitive match on single types only, so "TxtSet" and "csv" are not file types.
    static constexpr std::string_view kFileTypes[] = {"Txt", "Csv", "Tsv", "Ini", "Excel", "Xml", "Json", "Rdf"};
    for (const auto fileType : kFileTypes) {
        if (type == fileType)
            return true;
    }
    return false;
}

std::string TConvertSessionObjectFactory::QualifiedName(std::string_view className)
{
    // E.g. "1ItemSourceSetOptions" becomes "U1ItemSourceSetOptions.T1ItemSourceSetOptions".
    return "U" + std::string(className) + ".T" + std::string(className);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::CreateByClassName(std::string_view className)
{
    return TRttiUtil::CreateByName(QualifiedName(className));
}

void TConvertSessionObjectFactory::ThrowConvertTypeError(std::string_view operation,
                                                         const TConvertTypeOptions& options)
{
    // E.g. "TConvertSessionObjectFactory.NewDestSetOptions Error ConvertTypeOptions: ConvertType:
    // ..., SourceType: ..., DestType: ..., SourceStoreType: ...".
    throw EConvertError(std::string(kFactoryName) + std::string(operation) +
                        " Error ConvertTypeOptions: " + options.GetDescription());
}

void TConvertSessionObjectFactory::AddExtension(const std::string& extension, const std::string& convertType)
{
    // Kept as an ordered list and not a map, so duplicates are stored and lookups take the first.
    m_extensions.emplace_back(extension, convertType);
}

void TConvertSessionObjectFactory::AddSessionFileSetting(const std::string& convertType, TSessionFileSetting setting)
{
    m_sessionFileSettings[convertType] = std::move(setting);
}

void TConvertSessionObjectFactory::AddFormClass(const std::string& name, const std::string& className)
{
    m_formClasses[name] = className;
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewConvertUIPackage(const TConvertTypeOptions& options)
{
    // Only N-to-N gets the batch package. One-to-one, N-to-1 and an unclassified combination all
    // get the single package.
    return CreateByClassName(options.IsNToN() ? "BatchConvertUIPackage" : "ConvertUIPackage");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewViewConfiguration(TObject& session, TObject& package)
{
    return TClassCreators::Create<TViewConfigurationCreator>(QualifiedName("ConvertSessionViewConfiguration"),
                                                             session, package);
}

// By role.

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewBySourceRole(const std::string& sourceType,
                                                                       const std::string& role)
{
    // Propagates the EConvertError from the class lookup when the role or type is not registered.
    return CreateByClassName(GetSourceTypeClass(sourceType, role));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewByDestRole(const std::string& destType,
                                                                     const std::string& role)
{
    return CreateByClassName(GetDestTypeClass(destType, role));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceUIPackage(const std::string& sourceType)
{
    const std::string className = GetSourceTypeClass(sourceType, "SourceUIPackage");
    // The ShowDataSource classes take the origin type in place of the source type. For example,
    // source "Table" creates UShowDataSourceUIPackage.TShowDataSourceUIPackage with
    // "Table_Origin".
    if (className == "ShowDataSourceUIPackage")
        return NewWithType(className, sourceType + std::string(kOriginSuffix));
    return CreateByClassName(className);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceOptions(const std::string& sourceType)
{
    return NewBySourceRole(sourceType, "SourceOptions");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceController(const std::string& sourceType)
{
    const std::string className = GetSourceTypeClass(sourceType, "SourceController");
    if (className == "ShowDataSourceController")
        return NewWithType(className, sourceType + std::string(kOriginSuffix));
    return CreateByClassName(className);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceSetChoiceUIPackage(const std::string& sourceType)
{
    return NewBySourceRole(sourceType, "SourceSetChoiceUIPackage");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceSetChoiceOptions(const std::string& sourceType)
{
    return NewBySourceRole(sourceType, "SourceSetChoiceOptions");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceSetChoiceController(const std::string& sourceType)
{
    return NewBySourceRole(sourceType, "SourceSetChoiceController");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestUIPackage(const std::string& destType)
{
    const std::string className = GetDestTypeClass(destType, "DestUIPackage");
    // The file destination package is the one destination class built with its type, e.g. "Txt" or
    // "Excel".
    if (className == "FileDestUIPackage")
        return NewWithType(className, destType);
    return CreateByClassName(className);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestOptions(const std::string& destType)
{
    return NewByDestRole(destType, "DestOptions");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestController(const std::string& destType)
{
    return NewByDestRole(destType, "DestController");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewFileExportUIPackage(const std::string& destType)
{
    return NewByDestRole(destType, "FileExportUIPackage");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewFileExportOptions(const std::string& destType)
{
    return NewByDestRole(destType, "FileExportOptions");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewFileExportController(const std::string& destType)
{
    return NewByDestRole(destType, "FileExportController");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestSetContainUIPackage(const std::string& destType)
{
    return NewByDestRole(destType, "DestSetContainUIPackage");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestSetContainOptions(const std::string& destType)
{
    return NewByDestRole(destType, "DestSetContainOptions");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestSetContainController(const std::string& destType)
{
    return NewByDestRole(destType, "DestSetContainController");
}

// By the cardinality of the convert type.

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceAreaUIPackage(const TConvertTypeOptions& options)
{
    // Cardinality comes from "Set" in the side type names. A single source with a set destination,
    // e.g. "Txt" to "TableSet", matches none of the three and reaches the throw.
    if (options.IsOneToOne())
        return NewSourceUIPackage(options.SourceType());
    // Both set cases share one class that receives the base type and the set type. For example,
    // "TableSet" is stripped to "Table" and passed with kSetTypeNTo1.
    if (options.IsNToOne())
        return NewWithSetType("NItemSourceSetUIPackage", SetBaseType(options.SourceType()), kSetTypeNTo1);
    if (options.IsNToN())
        return NewWithSetType("NItemSourceSetUIPackage", SetBaseType(options.SourceType()), kSetTypeNToN);
    ThrowConvertTypeError("NewSourceAreaUIPackage", options);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestAreaUIPackage(const TConvertTypeOptions& options)
{
    // An N-to-1 conversion still writes one destination item, so it uses the single destination
    // package.
    if (options.IsOneToOne() || options.IsNToOne())
        return NewDestUIPackage(options.DestType());
    if (options.IsNToN())
        return NewWithType("NItemDestSetUIPackage", SetBaseType(options.DestType()));
    ThrowConvertTypeError("NewDestAreaUIPackage", options);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceSetOptions(const TConvertTypeOptions& options)
{
    // A single source passes its full type, since there is no "Set" suffix to strip.
    if (options.IsOneToOne())
        return NewWithType("1ItemSourceSetOptions", options.SourceType());
    if (options.IsNToOne())
        return NewWithSetType("NItemSourceSetOptions", SetBaseType(options.SourceType()), kSetTypeNTo1);
    if (options.IsNToN())
        return NewWithSetType("NItemSourceSetOptions", SetBaseType(options.SourceType()), kSetTypeNToN);
    ThrowConvertTypeError("NewSourceSetOptions", options);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestSetOptions(const TConvertTypeOptions& options)
{
    if (options.IsOneToOne() || options.IsNToOne())
        return NewWithType("1ItemDestSetOptions", options.DestType());
    // Only the base type is passed, e.g. "TxtSet" becomes "Txt", because the set kind is implied.
    if (options.IsNToN())
        return NewWithType("NItemDestSetOptions", SetBaseType(options.DestType()));
    ThrowConvertTypeError("NewDestSetOptions", options);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceSetController(const TConvertTypeOptions& options)
{
    if (options.IsOneToOne())
        return NewWithType("1ItemSourceSetController", options.SourceType());
    if (options.IsNToOne())
        return NewWithSetType("NItemSourceSetController", SetBaseType(options.SourceType()), kSetTypeNTo1);
    if (options.IsNToN())
        return NewWithSetType("NItemSourceSetController", SetBaseType(options.SourceType()), kSetTypeNToN);
    ThrowConvertTypeError("NewSourceSetController", options);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestSetController(const TConvertTypeOptions& options)
{
    if (options.IsOneToOne() || options.IsNToOne())
        return NewWithType("1ItemDestSetController", options.DestType());
    if (options.IsNToN())
        return NewWithType("NItemDestSetController", SetBaseType(options.DestType()));
    ThrowConvertTypeError("NewDestSetController", options);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewExecuteUIPackage(const TConvertTypeOptions& options)
{
    if (options.IsOneToOne())
        return CreateByClassName("ConvertExecuteUIPackage");
    // Both N-source cardinalities share one execution page; only one-to-one differs.
    if (options.IsNToOne() || options.IsNToN())
        return CreateByClassName("NItemConvertExecuteUIPackage");
    ThrowConvertTypeError("NewExecuteUIPackage", options);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewExcuteController(const TConvertTypeOptions& options)
{
    if (options.IsOneToOne())
        return CreateByClassName("ConvertSessionExecuteController");
    if (options.IsNToOne() || options.IsNToN())
        return CreateByClassName("NItemConvertSessionExecuteController");
    ThrowConvertTypeError("NewExcuteController", options);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewItemMapUIPackage(const TConvertTypeOptions& options)
{
    if (options.IsOneToOne() || options.IsNToOne())
        return CreateByClassName("NullItemMapUIPackage");
    if (options.IsNToN())
        return CreateByClassName("ItemMapUIPackage");
    ThrowConvertTypeError("NewItemMapUIPackage", options);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewItemMapController(const TConvertTypeOptions& options)
{
    if (options.IsOneToOne() || options.IsNToOne())
        return CreateByClassName("NullItemMapController");
    // N-to-N controllers receive the options themselves to map items between the two sets. The
    // options are not owned.
    if (options.IsNToN())
        return NewWithOptions("NToNItemMapController", options);
    // Unlike its siblings, this returns null for an unclassified combination such as "Txt" to
    // "TableSet" instead of throwing. Callers get no object rather than an exception.
    return nullptr;
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewItemMapOptions(const TConvertTypeOptions& options)
{
    if (options.IsOneToOne())
        return CreateByClassName("1To1ItemMapOptions");
    if (options.IsNToOne())
        return CreateByClassName("NTo1ItemMapOptions");
    // Only the N-to-N options class is constructed with the convert type options; the other two
    // come from the registry.
    if (options.IsNToN())
        return NewWithOptions("NToNItemMapOptions", options);
    ThrowConvertTypeError("NewItemMapOptions", options);
}

// By the destination type.

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewPreviewUIPackage(const TConvertTypeOptions& options)
{
    // Only the exact type "Table" gets the grid preview, so "TableSet" and file destinations get a
    // PartUIPackage.
    return CreateByClassName(options.DestType() == "Table" ? "GridPreviewUIPackage" : "PartUIPackage");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewPreviewController(const TConvertTypeOptions& options)
{
    // Destinations other than exactly "Table" get the null preview controller.
    return CreateByClassName(options.DestType() == "Table" ? "GridPreviewController" : "NullPreviewController");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewFieldMapUIPackage(const TConvertTypeOptions& options)
{
    return CreateByClassName(IsTableSetDest(options) ? "PartUIPackage" : "FieldMapUIPackage");
}

}  // namespace corvantis
