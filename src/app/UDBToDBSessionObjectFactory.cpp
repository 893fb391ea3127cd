/*
 * Configures the session object factory for database-to-database conversions. It maps session file
 * extensions to the four conversion kinds, registers each kind's file dialog settings, and fills
 * the class tables that choose the source and destination UI package, options and controller class
 * names. It answers wizard dialog class requests from its own rule table before falling back to
 * the base factory. Item-map column objects and the field map controller are created by class
 * name, and a "TableSet" type is refused for the column objects.
 */
#include "app/UDBToDBSessionObjectFactory.h"

#include "base/UErrors.h"

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UDBToDBSessionObjectFactory, TDBToDBSessionObjectFactory);

namespace {

constexpr std::string_view kTableSet = "TableSet";

// Table item-map column classes; a table set has no per-column item map.
std::unique_ptr<TObject> NewTableItemMapColumnObject(std::string_view operation, std::string_view side,
                                                     const std::string& type, std::string_view className)
{
    // For example, NewItemMapSourceColumnOptions("TableSet") raises
    // "TDBToDBSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: TableSet". The
    // side and "Type: " are joined without a space.
    if (type == kTableSet) {
        throw EConvertError("TDBToDBSessionObjectFactory." + std::string(operation) + " Error " + std::string(side) +
                            "Type: " + type);
    }
    return TRttiUtil::CreateByName(TConvertSessionObjectFactory::QualifiedName(className));
}

}  // namespace

TDBToDBSessionObjectFactory::TDBToDBSessionObjectFactory()
{
    // Called from this class's own constructor, so any virtual call made during it dispatches to
    // this class's overrides, not the base ones.
    Initialize();
}

void TDBToDBSessionObjectFactory::InitExtensions()
{
    // Each extension, dot included, names the conversion kind whose session file carries it.
    AddExtension(".uld", std::string(kTableToTable));
    AddExtension(".ulq", std::string(kQueryToTable));
    AddExtension(".uls", std::string(kTableSetToTable));
    AddExtension(".ula", std::string(kTableSetToTableSet));
}

void TDBToDBSessionObjectFactory::InitSessionFileSettings()
{
    // Each entry gives a group name, a file filter as "description|pattern", the extension without
    // its dot, and "Load".
    AddSessionFileSetting(std::string(kTableToTable),
                          {"TableSessions", "Import From Table Session(*.uld)|*.uld", "uld", "Load"});
    AddSessionFileSetting(std::string(kQueryToTable),
                          {"QuerySessions", "Import From Query Session(*.ulq)|*.ulq", "ulq", "Load"});
    AddSessionFileSetting(std::string(kTableSetToTableSet),
                          {"AllSessions", "Batch Table Import Session(*.ula)|*.ula", "ula", "Load"});
    AddSessionFileSetting(std::string(kTableSetToTable),
                          {"SimilarTablesSessions", "Similar Tables To 1 Table Import Session(*.uls)|*.uls", "uls",
                           "Load"});
}

void TDBToDBSessionObjectFactory::InitClassTables()
{
    // A Table or Query source page shows the data of its origin page, whose classes are the plain ones.
    struct TSourceRow {
        const char* type;
        const char* uiPackage;
        const char* options;
        const char* controller;
    };
    // Every row registers three classes for its source type: UI package, options and controller.
    // "Table" and "Query" reuse the options class of their origin row but take the show-data UI
    // package and controller.
    static constexpr TSourceRow kSources[] = {
        {"Table_Origin", "TableSourceUIPackage", "TableSourceOptions", "TableSourceController"},
        {"Query_Origin", "QuerySourceUIPackage", "QuerySourceOptions", "QuerySourceController"},
        {"Table", "ShowDataSourceUIPackage", "TableSourceOptions", "ShowDataSourceController"},
        {"Query", "ShowDataSourceUIPackage", "QuerySourceOptions", "ShowDataSourceController"},
    };
    for (const auto& row : kSources) {
        RegisterSourceClass(row.type, "SourceUIPackage", row.uiPackage);
        RegisterSourceClass(row.type, "SourceOptions", row.options);
        RegisterSourceClass(row.type, "SourceController", row.controller);
    }
    // Only a "Table" source has a set-choice trio, the schema choice used for a table set. "Query"
    // has none.
    RegisterSourceClass("Table", "SourceSetChoiceUIPackage", "SchemaChoiceUIPackage");
    RegisterSourceClass("Table", "SourceSetChoiceOptions", "SchemaChoiceOptions");
    RegisterSourceClass("Table", "SourceSetChoiceController", "SchemaChoiceController");

    // "Table" is the only destination type, together with its set-contain classes for a schema.
    RegisterDestClass("Table", "DestUIPackage", "TableDestUIPackage");
    RegisterDestClass("Table", "DestOptions", "TableDestOptions");
    RegisterDestClass("Table", "DestController", "TableDestController");
    RegisterDestClass("Table", "DestSetContainUIPackage", "SchemaContainUIPackage");
    RegisterDestClass("Table", "DestSetContainOptions", "SchemaContainOptions");
    RegisterDestClass("Table", "DestSetContainController", "SchemaContainController");
}

std::string TDBToDBSessionObjectFactory::WizardDialogClass(const std::string& itemType,
                                                           const std::string& dlgType) const
{
    struct TDialogRule {
        std::string_view dlgType, itemType, className;
    };
    static constexpr TDialogRule kRules[] = {
        {"Source", "Table", "OpenTableDlg"},
        {"Source", "Query", "OpenQueryDlg"},
        {"SourceSet", "TableSet", "SelectSourceDBSchemaDlg"},
        {"Dest", "Table", "SetTableDlg"},
        {"DestSet", "TableSet", "SelectDestDBSchemaDlg"},
    };
    // The first rule matching both dlgType and itemType wins. For example, ("Query", "Source")
    // gives "OpenQueryDlg". ("Query", "Dest") matches no rule and goes to the base factory.
    // itemType comes first in the arguments but second in each rule.
    for (const auto& rule : kRules) {
        if (rule.dlgType == dlgType && rule.itemType == itemType)
            return std::string(rule.className);
    }
    return TConvertSessionObjectFactory::WizardDialogClass(itemType, dlgType);
}

std::unique_ptr<TObject> TDBToDBSessionObjectFactory::NewItemMapSourceColumnOptions(const std::string& sourceType)
{
    return NewTableItemMapColumnObject("NewItemMapSourceColumnOptions", "Source", sourceType,
                                       "TableItemMapSourceColumnOptions");
}

std::unique_ptr<TObject> TDBToDBSessionObjectFactory::NewItemMapDestColumnOptions(const std::string& destType)
{
    return NewTableItemMapColumnObject("NewItemMapDestColumnOptions", "Dest", destType,
                                       "TableItemMapDestColumnOptions");
}

std::unique_ptr<TObject> TDBToDBSessionObjectFactory::NewItemMapSourceColumnController(const std::string& sourceType)
{
    return NewTableItemMapColumnObject("NewItemMapSourceColumnController", "Source", sourceType,
                                       "TableItemMapSourceColumnController");
}

std::unique_ptr<TObject> TDBToDBSessionObjectFactory::NewItemMapDestColumnController(const std::string& destType)
{
    return NewTableItemMapColumnObject("NewItemMapDestColumnController", "Dest", destType,
                                       "TableItemMapDestColumnController");
}

std::unique_ptr<TObject> TDBToDBSessionObjectFactory::NewItemMapFiledsConfigColumnController(
    const std::string& destType)
{
    return NewTableItemMapColumnObject("NewItemMapFiledsConfigColumnController", "Dest", destType,
                                       "TableItemMapFiledsConfigColumnController");
}

std::unique_ptr<TObject> TDBToDBSessionObjectFactory::NewFieldMapController(const TConvertTypeOptions& options)
{
    // The comparison is exact and case-sensitive, so "table" falls through to the base factory.
    if (options.DestType() == "Table")
        return CreateByClassName("TableFieldMapController");
    return TConvertSessionObjectFactory::NewFieldMapController(options);
}

}  // namespace corvantis
