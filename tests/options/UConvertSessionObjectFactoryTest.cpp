/*
 * Checks how TDBToDBSessionObjectFactory turns a source or destination type plus a role into a
 * registered class name. It also checks how the source and destination cardinality of a convert
 * kind chooses the session, wizard and item-map classes, and how session files are recognized and
 * loaded. TCreatorOverride installs test creators under qualified class names, and the helpers
 * below make probes whose text records the class and its constructor arguments. Outcome turns each
 * factory call into one string: the created class name, a probe's text, or the error message. Each
 * expectation therefore compares plain strings.
 */
#include "app/UDBToDBSessionObjectFactory.h"

#include "app/UFactoryTestSupport.h"
#include "base/UMyIniFile.h"
#include "support/UTempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvantis::test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Wraps the ProbeText of the class name and its arguments in a TProbe, so a test creator can
// return it as a TObject. The expected strings show the text as "TName(arg1,arg2)".
std::unique_ptr<TObject> Probe(const std::string& className, const std::vector<std::string>& args)
{
    return std::make_unique<TProbe>(ProbeText(className, args));
}

TCreatorOverride TypeProbe(const std::string& bare)
{
    // Replaces the creator registered under the qualified name for bare with one that records the
    // single type argument. For example, TypeProbe("1ItemDestSetOptions") called for Table yields
    // "T1ItemDestSetOptions(Table)".
    return TCreatorOverride(TConvertSessionObjectFactory::QualifiedName(bare),
                            TTypeCreator([bare](const std::string& type) { return Probe("T" + bare, {type}); }));
}

TCreatorOverride SetTypeProbe(const std::string& bare)
{
    // Records both the type and the set type, as in "TNItemSourceSetOptions(Table,SetTypeNTo1)".
    return TCreatorOverride(TConvertSessionObjectFactory::QualifiedName(bare),
                            TSetTypeCreator([bare](const std::string& type, const std::string& setType) {
                                return Probe("T" + bare, {type, setType});
                            }));
}

TCreatorOverride OptionsProbe(const std::string& bare)
{
    // Records only the ConvertType of the options it receives, as in
    // "TNToNItemMapOptions(TableSetToTableSet)".
    return TCreatorOverride(TConvertSessionObjectFactory::QualifiedName(bare),
                            TConvertTypeCreator([bare](const TConvertTypeOptions& options) {
                                return Probe("T" + bare, {options.ConvertType()});
                            }));
}

TEST(ConvertSessionObjectFactory, ClassTablesAnswerTheRegisteredNameOrNameTheFailedLookup)
{
    struct Case {
        bool source;
        std::string type, role, expected;
    };
    // The lookups return bare class names without the T prefix. A plain "Table" source gets
    // ShowDataSourceUIPackage, while "Table_Origin" names the page itself. The failing cases show
    // two messages. "TryGetValue False" appears for roles such as NoSuchRole. "Result Empty"
    // appears where that role resolves for another type but not for this one, as with
    // Query/SourceSetChoiceOptions and TableSet/DestOptions.
    const Case cases[] = {
        {true, "Table_Origin", "SourceUIPackage", "TableSourceUIPackage"},
        {true, "Query_Origin", "SourceController", "QuerySourceController"},
        {true, "Table", "SourceUIPackage", "ShowDataSourceUIPackage"},
        {true, "Query", "SourceOptions", "QuerySourceOptions"},
        {true, "Table", "SourceSetChoiceOptions", "SchemaChoiceOptions"},
        {false, "Table", "DestOptions", "TableDestOptions"},
        {false, "Table", "DestSetContainController", "SchemaContainController"},
        {true, "Table", "NoSuchRole",
         "TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error SourceType/ClassType: "
         "Table/NoSuchRole"},
        {true, "Query", "SourceSetChoiceOptions",
         "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error SourceType/ClassType: "
         "Query/SourceSetChoiceOptions"},
        {false, "TableSet", "DestOptions",
         "TConvertSessionObjectFactory.GetDestTypeClass Result Empty Error DestType/ClassType: TableSet/DestOptions"},
        {false, "Table", "FileExportOptions",
         "TConvertSessionObjectFactory.GetDestTypeClass TryGetValue False Error DestType/ClassType: "
         "Table/FileExportOptions"},
    };
    // A const factory is enough here, since these calls only look up class names.
    const TDBToDBSessionObjectFactory factory;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + "/" + c.role);
        std::string answer;
        try {
            // Catching EConvertError turns a failed lookup into its message, so successful and
            // failing cases are compared in the same way.
            answer = c.source ? factory.GetSourceTypeClass(c.type, c.role) : factory.GetDestTypeClass(c.type, c.role);
        } catch (const EConvertError& error) {
            answer = error.what();
        }
        EXPECT_EQ(answer, c.expected);
    }
}

TEST(ConvertSessionObjectFactory, CsvAndTsvSourcesUseTheTxtClasses)
{
    TDBToDBSessionObjectFactory factory;
    // Registers a class for "Txt" only. Csv and Tsv sources then resolve through the Txt entry.
    factory.RegisterSourceClass("Txt", "SourceOptions", "TxtSourceOptions");
    EXPECT_EQ(factory.GetSourceTypeClass("Csv", "SourceOptions"), "TxtSourceOptions");
    EXPECT_EQ(factory.GetSourceTypeClass("Tsv", "SourceOptions"), "TxtSourceOptions");
    EXPECT_EQ(Outcome([&] { return factory.NewSourceOptions("Csv"); }), "TTxtSourceOptions");
    // The Csv mapping is case-sensitive: "csv" is not mapped, and nothing is registered under it,
    // so the lookup reports Result Empty.
    EXPECT_THAT([&] { (void)factory.GetSourceTypeClass("csv", "SourceOptions"); },
                ThrowsMessage<EConvertError>(StrEq("TConvertSessionObjectFactory.GetSourceTypeClass Result Empty "
                                                   "Error SourceType/ClassType: csv/SourceOptions")));
}

TEST(ConvertSessionObjectFactory, ExtensionsAndSessionFileSettings)
{
    const TDBToDBSessionObjectFactory factory;
    // Only a lower-case .uld, .ulq, .uls or .ula at the very end of the name counts as a session
    // file. Upper case, a suffix after the extension, or the bare word without a dot all fail.
    const std::pair<std::string, bool> files[] = {{"/data/a.uld", true}, {"b.ulq", true}, {"c.uls", true},
                                                  {"d.ula", true},       {"a.ULD", false}, {"a.uld.bak", false},
                                                  {"a.txt", false},      {"uld", false}};
    for (const auto& [file, isSession] : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(factory.IsSessionFile(file), isSession);
    }
    // ConvertTypeFromExtension takes the dotted form, is case-sensitive, and returns "" for an
    // extension it does not know.
    EXPECT_EQ(factory.ConvertTypeFromExtension(".ula"), "TableSetToTableSet");
    EXPECT_EQ(factory.ConvertTypeFromExtension(".ULA"), "");

    struct Case {
        std::string kind, mru, filter, ext;
    };
    // Each known kind has its own MRU sub-key, open-dialog filter and default extension. Every
    // known kind uses the "Load" section. An unknown kind gets empty strings in all four fields.
    const Case settings[] = {
        {"TableToTable", "TableSessions", "Import From Table Session(*.uld)|*.uld", "uld"},
        {"QueryToTable", "QuerySessions", "Import From Query Session(*.ulq)|*.ulq", "ulq"},
        {"TableSetToTableSet", "AllSessions", "Batch Table Import Session(*.ula)|*.ula", "ula"},
        {"TableSetToTable", "SimilarTablesSessions", "Similar Tables To 1 Table Import Session(*.uls)|*.uls", "uls"},
        {"Unknown", "", "", ""},
    };
    for (const auto& c : settings) {
        SCOPED_TRACE(c.kind);
        const TSessionFileSetting setting = factory.GetSessionFileSetting(c.kind);
        EXPECT_EQ(setting.mruSubKey, c.mru);
        EXPECT_EQ(setting.filter, c.filter);
        EXPECT_EQ(setting.defaultExt, c.ext);
        EXPECT_EQ(setting.sectionName, c.kind == "Unknown" ? "" : "Load");
    }

    EXPECT_TRUE(TConvertSessionObjectFactory::IsFileType("Csv"));
    EXPECT_TRUE(TConvertSessionObjectFactory::IsFileType("Rdf"));
    EXPECT_FALSE(TConvertSessionObjectFactory::IsFileType("Table"));
    // "Csv" and "Rdf" count as file types and "Table" does not. ItemsWord gives the plural word
    // used for items of a set type.
    EXPECT_EQ(TConvertSessionObjectFactory::ItemsWord("TableSet"), "tables");
}

TEST(ConvertSessionObjectFactory, TheKindsCardinalityChoosesTheSessionClasses)
{
    // Replaces the set-level creators with probes so their constructor arguments appear in the
    // results. Creators that are not overridden show their real class names.
    const TCreatorOverride overrides[] = {
        TypeProbe("1ItemSourceSetOptions"),    SetTypeProbe("NItemSourceSetOptions"),
        TypeProbe("1ItemDestSetOptions"),      TypeProbe("NItemDestSetOptions"),
        TypeProbe("1ItemSourceSetController"), SetTypeProbe("NItemSourceSetController"),
        TypeProbe("1ItemDestSetController"),   TypeProbe("NItemDestSetController"),
        SetTypeProbe("NItemSourceSetUIPackage"), TypeProbe("NItemDestSetUIPackage"),
        TypeProbe("ShowDataSourceUIPackage"),  OptionsProbe("NToNItemMapOptions"),
        OptionsProbe("NToNItemMapController"),
    };
    struct Case {
        std::string kind;
        std::vector<std::string> expected;   // in the order of the operations below
    };
    // TableToTable and QueryToTable use the 1Item classes, the null item map and 1To1 map options.
    // Their source area shows the "_Origin" type. TableSetToTable pairs an NItem source using
    // SetTypeNTo1 with a 1Item destination and NTo1 map options. TableSetToTableSet is N on both
    // sides, uses SetTypeNToN and the real item-map classes, and gets the batch convert package.
    const Case cases[] = {
        {"TableToTable",
         {"T1ItemSourceSetOptions(Table)", "T1ItemDestSetOptions(Table)", "T1ItemSourceSetController(Table)",
          "T1ItemDestSetController(Table)", "TShowDataSourceUIPackage(Table_Origin)", "TTableDestUIPackage",
          "TConvertExecuteUIPackage", "TConvertSessionExecuteController", "TNullItemMapUIPackage",
          "TNullItemMapController", "T1To1ItemMapOptions", "TConvertUIPackage"}},
        {"QueryToTable",
         {"T1ItemSourceSetOptions(Query)", "T1ItemDestSetOptions(Table)", "T1ItemSourceSetController(Query)",
          "T1ItemDestSetController(Table)", "TShowDataSourceUIPackage(Query_Origin)", "TTableDestUIPackage",
          "TConvertExecuteUIPackage", "TConvertSessionExecuteController", "TNullItemMapUIPackage",
          "TNullItemMapController", "T1To1ItemMapOptions", "TConvertUIPackage"}},
        {"TableSetToTable",
         {"TNItemSourceSetOptions(Table,SetTypeNTo1)", "T1ItemDestSetOptions(Table)",
          "TNItemSourceSetController(Table,SetTypeNTo1)", "T1ItemDestSetController(Table)",
          "TNItemSourceSetUIPackage(Table,SetTypeNTo1)", "TTableDestUIPackage", "TNItemConvertExecuteUIPackage",
          "TNItemConvertSessionExecuteController", "TNullItemMapUIPackage", "TNullItemMapController",
          "TNTo1ItemMapOptions", "TConvertUIPackage"}},
        {"TableSetToTableSet",
         {"TNItemSourceSetOptions(Table,SetTypeNToN)", "TNItemDestSetOptions(Table)",
          "TNItemSourceSetController(Table,SetTypeNToN)", "TNItemDestSetController(Table)",
          "TNItemSourceSetUIPackage(Table,SetTypeNToN)", "TNItemDestSetUIPackage(Table)",
          "TNItemConvertExecuteUIPackage", "TNItemConvertSessionExecuteController", "TItemMapUIPackage",
          "TNToNItemMapController(TableSetToTableSet)", "TNToNItemMapOptions(TableSetToTableSet)",
          "TBatchConvertUIPackage"}},
    };
    TDBToDBSessionObjectFactory factory;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto options = TConvertTypeOptions::CreateFromConvertType(c.kind);
        // Each expected vector lists the results in the order of these twelve calls.
        const std::vector<std::string> answers = {
            Outcome([&] { return factory.NewSourceSetOptions(*options); }),
            Outcome([&] { return factory.NewDestSetOptions(*options); }),
            Outcome([&] { return factory.NewSourceSetController(*options); }),
            Outcome([&] { return factory.NewDestSetController(*options); }),
            Outcome([&] { return factory.NewSourceAreaUIPackage(*options); }),
            Outcome([&] { return factory.NewDestAreaUIPackage(*options); }),
            Outcome([&] { return factory.NewExecuteUIPackage(*options); }),
            Outcome([&] { return factory.NewExcuteController(*options); }),
            Outcome([&] { return factory.NewItemMapUIPackage(*options); }),
            Outcome([&] { return factory.NewItemMapController(*options); }),
            Outcome([&] { return factory.NewItemMapOptions(*options); }),
            Outcome([&] { return factory.NewConvertUIPackage(*options); }),
        };
        EXPECT_EQ(answers, c.expected);
    }
}

TEST(ConvertSessionObjectFactory, ASingleSourceIntoASetFitsNoCardinality)
{
    using TOperation = std::unique_ptr<TObject> (TConvertSessionObjectFactory::*)(const TConvertTypeOptions&);
    // TableToTableSet, a single source into a set, fits no cardinality. Each listed operation
    // throws an EConvertError that names the operation and describes the options.
    const std::pair<std::string, TOperation> operations[] = {
        {"NewSourceAreaUIPackage", &TConvertSessionObjectFactory::NewSourceAreaUIPackage},
        {"NewDestAreaUIPackage", &TConvertSessionObjectFactory::NewDestAreaUIPackage},
        {"NewSourceSetOptions", &TConvertSessionObjectFactory::NewSourceSetOptions},
        {"NewDestSetOptions", &TConvertSessionObjectFactory::NewDestSetOptions},
        {"NewSourceSetController", &TConvertSessionObjectFactory::NewSourceSetController},
        {"NewDestSetController", &TConvertSessionObjectFactory::NewDestSetController},
        {"NewExecuteUIPackage", &TConvertSessionObjectFactory::NewExecuteUIPackage},
        {"NewExcuteController", &TConvertSessionObjectFactory::NewExcuteController},
        {"NewItemMapUIPackage", &TConvertSessionObjectFactory::NewItemMapUIPackage},
        {"NewItemMapOptions", &TConvertSessionObjectFactory::NewItemMapOptions},
    };
    TDBToDBSessionObjectFactory factory;
    const auto options = TConvertTypeOptions::CreateFromConvertType("TableToTableSet");
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        EXPECT_THAT([&] { (void)(factory.*operation)(*options); },
                    ThrowsMessage<EConvertError>(StrEq("TConvertSessionObjectFactory." + name +
                                                       " Error ConvertTypeOptions: ConvertType: TableToTableSet, "
                                                       "SourceType: Table, DestType: TableSet, SourceStoreType: ")));
    }
    // Unlike the listed operations, NewItemMapController returns null for this kind instead of
    // throwing.
    EXPECT_EQ(factory.NewItemMapController(*options), nullptr);
}

TEST(ConvertSessionObjectFactory, TheDestinationTypeChoosesPreviewAndFieldMapClasses)
{
    struct Case {
        std::string destType, previewPackage, previewController, fieldMapPackage, fieldMapController;
    };
    // A Table destination gets a grid preview and a table field map. The set destinations get part
    // packages and null controllers. A Txt destination gets a part preview and a field-map
    // package, but its controller throws. ConvertType is empty because only the source and
    // destination types are set.
    const Case cases[] = {
        {"Table", "TGridPreviewUIPackage", "TGridPreviewController", "TFieldMapUIPackage", "TTableFieldMapController"},
        {"TableSet", "TPartUIPackage", "TNullPreviewController", "TPartUIPackage", "TNullFieldMapController"},
        {"MongoCollectionSet", "TPartUIPackage", "TNullPreviewController", "TPartUIPackage",
         "TNullFieldMapController"},
        {"Txt", "TPartUIPackage", "TNullPreviewController", "TFieldMapUIPackage",
         "TConvertSessionObjectFactory.NewFieldMapController Error ConvertTypeOptions: ConvertType: , "
         "SourceType: Table, DestType: Txt, SourceStoreType: "},
    };
    TDBToDBSessionObjectFactory factory;
    // This factory does not show all field-map columns.
    EXPECT_FALSE(factory.ShowsAllFieldMapColumns());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destType);
        TConvertTypeOptions options;
        options.SetSourceType("Table");
        options.SetDestType(c.destType);
        EXPECT_EQ(Outcome([&] { return factory.NewPreviewUIPackage(options); }), c.previewPackage);
        EXPECT_EQ(Outcome([&] { return factory.NewPreviewController(options); }), c.previewController);
        EXPECT_EQ(Outcome([&] { return factory.NewFieldMapUIPackage(options); }), c.fieldMapPackage);
        EXPECT_EQ(Outcome([&] { return factory.NewFieldMapController(options); }), c.fieldMapController);
    }
}

TEST(ConvertSessionObjectFactory, WizardDialogsByItemAndDialogType)
{
    struct Case {
        std::string itemType, dlgType, expected;
    };
    // The dialog depends on both the item type and the dialog type, so Summary differs for Table
    // and TableSet. A pair with no dialog yields "Error ItemType/DlgType: <item>/<dlg>".
    const Case cases[] = {
        {"Table", "Source", "TOpenTableDlg"},
        {"Query", "Source", "TOpenQueryDlg"},
        {"TableSet", "SourceSet", "TSelectSourceDBSchemaDlg"},
        {"Table", "Dest", "TSetTableDlg"},
        {"TableSet", "DestSet", "TSelectDestDBSchemaDlg"},
        {"Table", "Summary", "TPreviewSummaryDlg"},
        {"TableSet", "Summary", "TSimpleSummaryDlg"},
        {"TableSet", "Convert", "TOutputAllDlg"},
        {"Query", "Convert", "TOutputDlg"},
        {"Query", "Dest", "Error ItemType/DlgType: Query/Dest"},
        {"Table", "Nothing", "Error ItemType/DlgType: Table/Nothing"},
    };
    TDBToDBSessionObjectFactory factory;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.itemType + "/" + c.dlgType);
        EXPECT_EQ(Outcome([&] { return factory.NewWizardDialog(c.itemType, c.dlgType); }), c.expected);
    }
}

TEST(ConvertSessionObjectFactory, ItemMapColumnObjectsExistOnlyForSingleTypes)
{
    using TOperation = std::unique_ptr<TObject> (TConvertSessionObjectFactory::*)(const std::string&);
    struct Case {
        std::string name;
        TOperation operation;
        std::string className, side;
    };
    // Each operation builds a Table column class. For TableSet the error names
    // TDBToDBSessionObjectFactory and the side that was checked.
    const Case cases[] = {
        {"NewItemMapSourceColumnOptions", &TConvertSessionObjectFactory::NewItemMapSourceColumnOptions,
         "TTableItemMapSourceColumnOptions", "SourceType"},
        {"NewItemMapDestColumnOptions", &TConvertSessionObjectFactory::NewItemMapDestColumnOptions,
         "TTableItemMapDestColumnOptions", "DestType"},
        {"NewItemMapSourceColumnController", &TConvertSessionObjectFactory::NewItemMapSourceColumnController,
         "TTableItemMapSourceColumnController", "SourceType"},
        {"NewItemMapDestColumnController", &TConvertSessionObjectFactory::NewItemMapDestColumnController,
         "TTableItemMapDestColumnController", "DestType"},
        {"NewItemMapFiledsConfigColumnController",
         &TConvertSessionObjectFactory::NewItemMapFiledsConfigColumnController,
         "TTableItemMapFiledsConfigColumnController", "DestType"},
    };
    TDBToDBSessionObjectFactory factory;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Outcome([&] { return (factory.*c.operation)("Table"); }), c.className);
        EXPECT_EQ(Outcome([&] { return (factory.*c.operation)("TableSet"); }),
                  "TDBToDBSessionObjectFactory." + c.name + " Error " + c.side + ": TableSet");
    }
}

TEST(ConvertSessionObjectFactory, RolesCreateTheRegisteredClassesAndWrapTheOriginPage)
{
    // With the ShowData probes in place, a plain type creates the wrapper around its "_Origin"
    // type, while an "_Origin" type creates the real page class.
    const TCreatorOverride overrides[] = {TypeProbe("ShowDataSourceUIPackage"), TypeProbe("ShowDataSourceController")};
    TDBToDBSessionObjectFactory factory;
    EXPECT_EQ(Outcome([&] { return factory.NewSourceUIPackage("Table"); }), "TShowDataSourceUIPackage(Table_Origin)");
    EXPECT_EQ(Outcome([&] { return factory.NewSourceUIPackage("Table_Origin"); }), "TTableSourceUIPackage");
    EXPECT_EQ(Outcome([&] { return factory.NewSourceController("Query"); }), "TShowDataSourceController(Query_Origin)");
    EXPECT_EQ(Outcome([&] { return factory.NewSourceController("Query_Origin"); }), "TQuerySourceController");
    EXPECT_EQ(Outcome([&] { return factory.NewSourceOptions("Table"); }), "TTableSourceOptions");
    EXPECT_EQ(Outcome([&] { return factory.NewSourceSetChoiceUIPackage("Table"); }), "TSchemaChoiceUIPackage");
    EXPECT_EQ(Outcome([&] { return factory.NewDestOptions("Table"); }), "TTableDestOptions");
    EXPECT_EQ(Outcome([&] { return factory.NewDestSetContainOptions("Table"); }), "TSchemaContainOptions");
    // FileExportController has no entry for a Table destination, so the lookup reports TryGetValue
    // False.
    EXPECT_EQ(Outcome([&] { return factory.NewFileExportController("Table"); }),
              "TConvertSessionObjectFactory.GetDestTypeClass TryGetValue False Error DestType/ClassType: "
              "Table/FileExportController");
}

// Replaces the TConvertSession creator with a probe that records the options description, the MRU
// sub-key, the section name and the file name. Each test can then read what LoadSession or
// NewSession derived from a file.
class SessionLoading : public ::testing::Test {
protected:
    SessionLoading()
        : m_session("UConvertSession.TConvertSession",
                    TSessionCreator([](std::unique_ptr<TConvertTypeOptions> options, const TSessionFileSetting& setting,
                                       const std::string& fileName) {
                        return Probe("TConvertSession", {options->GetDescription(), setting.mruSubKey,
                                                         setting.sectionName, fileName});
                    }))
    {
    }

    // Writes the text to a file in the temporary folder and returns the outcome of loading a
    // session from it.
    std::string Load(const std::string& name, const std::string& text)
    {
        const std::string path = m_dir.File(name);
        WriteFileAtomically(path, text);
        return Outcome([&] { return m_factory.LoadSession(path); });
    }
    // Builds the probe text the session creator would produce for a file in the same temporary
    // folder, using the full path.
    std::string Expected(const std::string& description, const std::string& mru, const std::string& section,
                         const std::string& name)
    {
        return ProbeText("TConvertSession", {description, mru, section, m_dir.File(name)});
    }

    TTempDir m_dir;
    TDBToDBSessionObjectFactory m_factory;
    TCreatorOverride m_session;
};

TEST_F(SessionLoading, TheKindComesFromTheFileElseFromItsExtension)
{
    // When the file has a section with a ConvertType, that kind is used whatever the extension is.
    const std::string load = "[Load]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\n";
    EXPECT_EQ(Load("a.uld", load),
              Expected("ConvertType: QueryToTable, SourceType: Query, DestType: Table, SourceStoreType: ",
                       "QuerySessions", "Load", "a.uld"));
    // A file without a section takes its kind from the .uls extension, and the source and
    // destination types are filled in from that kind.
    EXPECT_EQ(Load("b.uls", "\r\n"),
              Expected("ConvertType: TableSetToTable, SourceType: TableSet, DestType: Table, SourceStoreType: ",
                       "SimilarTablesSessions", "Load", "b.uls"));
    // An empty ConvertType also falls back to the extension, here .ula, which gives
    // TableSetToTableSet.
    EXPECT_EQ(Load("c.ula", "[Load]\r\nConvertType=\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"),
              Expected("ConvertType: TableSetToTableSet, SourceType: TableSet, DestType: TableSet, SourceStoreType: ",
                       "AllSessions", "Load", "c.ula"));
    // A .txt name is not a session extension, but the Load section in the file still supplies the
    // kind.
    EXPECT_EQ(Load("d.txt", load),
              Expected("ConvertType: QueryToTable, SourceType: Query, DestType: Table, SourceStoreType: ",
                       "QuerySessions", "Load", "d.txt"));
    // The section name comes from the file, here "Convert". The MRU sub-key stays empty because
    // "Other" is not a known kind.
    EXPECT_EQ(Load("e.txt", "[Convert]\r\nConvertType=Other\r\nSourceType=Table\r\nDestType=Table\r\n"),
              Expected("ConvertType: Other, SourceType: Table, DestType: Table, SourceStoreType: ", "", "Convert",
                       "e.txt"));
    // An empty file with an unknown extension leaves every field empty.
    EXPECT_EQ(Load("f.xyz", ""), Expected("ConvertType: , SourceType: , DestType: , SourceStoreType: ", "", "", "f.xyz"));
}

TEST_F(SessionLoading, ASelectFileDestinationTakesTheFileTypeOfTheUnloadSection)
{
    // A SelectFile destination is replaced by the file type from the Unload section, so CSV gives
    // Txt. ConvertType keeps the value written in the file.
    EXPECT_EQ(Load("a.txt", "[Load]\r\nConvertType=TableToSelectFile\r\nSourceType=Table\r\nDestType=SelectFile\r\n"
                            "[Unload]\r\nFileType=CSV\r\n"),
              Expected("ConvertType: TableToSelectFile, SourceType: Table, DestType: Txt, SourceStoreType: ", "",
                       "Load", "a.txt"));
    // For a SelectFileSet destination, the Xml file type gives XmlSet.
    EXPECT_EQ(Load("b.txt", "[Load]\r\nConvertType=X\r\nSourceType=TableSet\r\nDestType=SelectFileSet\r\n"
                            "[Unload]\r\nFileType=Xml\r\n"),
              Expected("ConvertType: X, SourceType: TableSet, DestType: XmlSet, SourceStoreType: ", "", "Load",
                       "b.txt"));
}

TEST_F(SessionLoading, NewSessionsGetTheKindsSettingAndRunsTheirExecutorAndOutputer)
{
    // A new session gets the settings of its kind and an empty file name.
    EXPECT_EQ(Outcome([&] { return m_factory.NewSession(TConvertTypeOptions::CreateFromConvertType("TableToTable")); }),
              ProbeText("TConvertSession",
                        {"ConvertType: TableToTable, SourceType: Table, DestType: Table, SourceStoreType: ",
                         "TableSessions", "Load", ""}));
    // The outputer creator receives the session path and the log path in that order.
    const TCreatorOverride outputer(
        "ULogConvertOutputer.TLogConvertOutputer",
        TOutputerCreator([](const std::string& session, const std::string& log) {
            return Probe("TLogConvertOutputer", {session, log});
        }));
    EXPECT_EQ(Outcome([&] { return m_factory.NewOutputer("/s/a.uld", "/l/run.log"); }),
              "TLogConvertOutputer(/s/a.uld,/l/run.log)");
    // No override is installed for the executor, so the real class name is returned.
    EXPECT_EQ(Outcome([&] { return m_factory.NewExecutor("/s/a.uld"); }), "TConvertSessionExecutor");
}

}  // namespace
}  // namespace corvantis::test
