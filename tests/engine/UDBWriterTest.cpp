// Writers without a server: strategy choice, refusals before the table is touched, SQL files.
#include "engine/UMysqlWriter.h"
#include "engine/UPostgresWriter.h"
#include "engine/USqlWriter.h"

#include "base/UAppConfig.h"
#include "base/UErrors.h"
#include "base/UStrUtils.h"
#include "engine/UTableStruct.h"
#include "engine/USendThread.h"
#include "engine/UWriteStrategies.h"
#include "support/UTempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>
#include <fstream>
#include <sstream>

namespace corvantis {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Builds a table t keyed on ID, with an int ID and a varchar(20) NAME, plus a blob DATA column
// when withBlob is set. Only SelectedColumnNames is filled, not ColumnNames.
std::unique_ptr<TTableStruct> MakeStruct(const std::string& dbType, const std::string& mode, bool withBlob)
{
    auto table = std::make_unique<TTableStruct>();
    table->SetDBType(dbType);
    table->TableName = "t";
    table->ImportMode = mode;
    table->KeyField = "ID";
    table->SelectedColumnNames = {"ID", "NAME"};
    table->ColumnDBTypes.SetValue("ID", "int");
    table->ColumnDBTypes.SetValue("NAME", "varchar(20)");
    table->FieldTypes = {{"ID", TFieldType::ftInteger}, {"NAME", TFieldType::ftWideString}};
    if (withBlob) {
        table->SelectedColumnNames.push_back("DATA");
        table->ColumnDBTypes.SetValue("DATA", "blob");
        table->FieldTypes["DATA"] = TFieldType::ftBlob;
    }
    return table;
}

TEST(DBWriter, WritersAreCreatedByNameAndChooseTheirStrategy)
{
    struct TCase {
        std::string className, mode;
        bool blob;
        std::string configMode, expected;
    };
    // With no connection set, MySQL append and replace (in any letter case) default to the values
    // array. A blob column, Update and Upsert go one by one. A configured loader is followed only
    // for append and replace, and the PostgreSQL writer goes one by one whatever is configured.
    const TCase cases[] = {
        {"UMysqlWriter.TMysqlWriter", "Append", false, "", "values_array"},
        {"UMysqlWriter.TMysqlWriter", "replace", false, "", "values_array"},
        {"UMysqlWriter.TMysqlWriter", "Append", true, "", "one_by_one"},
        {"UMysqlWriter.TMysqlWriter", "Update", false, "", "one_by_one"},
        {"UMysqlWriter.TMysqlWriter", "Upsert", false, "", "one_by_one"},
        {"UMysqlWriter.TMysqlWriter", "Append", false, "loader", "loader"},
        {"UMysqlWriter.TMysqlWriter", "Replace", false, "loader", "loader"},
        {"UMysqlWriter.TMysqlWriter", "Upsert", false, "loader", "one_by_one"},
        {"UPostgresWriter.TPostgresWriter", "Append", false, "", "one_by_one"},
        {"UPostgresWriter.TPostgresWriter", "Replace", false, "loader", "one_by_one"},
    };
    const TAppConfig saved = AppConfig();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.className + " " + c.mode + (c.blob ? " blob " : " ") + c.configMode);
        TAppConfig config = saved;
        config.mysqlWriteMode = c.configMode;
        SetAppConfig(config);
        auto table = MakeStruct(ContainsText(c.className, "Mysql") ? "Mysql" : "Postgres", c.mode, c.blob);
        // Built by registered name and cast to TDBWriter. The strategy choice lives on
        // TUniDBWriter, hence the second cast.
        auto writer = TRttiUtil::CreateAs<TDBWriter>(c.className, "TDBWriter");
        auto* uniWriter = dynamic_cast<TUniDBWriter*>(writer.get());
        ASSERT_NE(uniWriter, nullptr);
        uniWriter->SetTableStruct(table.get());
        uniWriter->SqlCreator().PrepareStatement();
        uniWriter->ChooseWriteMode();
        EXPECT_EQ(uniWriter->WriteMode(), c.expected);
    }
    SetAppConfig(saved);
}

TEST(DBWriter, RefusesBeforeTouchingTheTable)
{
    // No connection is set: reaching the table would fail with another message.
    auto empty = MakeStruct("Mysql", "Replace", false);
    // With no selected columns, BeforeWork refuses before anything else.
    empty->SelectedColumnNames.clear();
    TMysqlWriter writer;
    writer.SetTableStruct(empty.get());
    EXPECT_THAT([&] { writer.BeforeWork(); }, ThrowsMessage<EConvertError>(StrEq("FieldNames is not init.")));

    auto noKey = MakeStruct("Mysql", "Update", false);
    // CODE is not among the selected columns, so Update has no usable key, and the message names
    // the table.
    noKey->KeyField = "CODE";
    writer.SetTableStruct(noKey.get());
    EXPECT_THAT([&] { writer.BeforeWork(); },
                ThrowsMessage<EConvertError>(StrEq("Import mode Update needs a key field among the destination "
                                                   "columns, but CODE is not a column written to `t`.")));
    EXPECT_EQ(writer.TargetText(), "To Table: `t`");
}

TEST(DBWriter, NeedsTheSourceSampleOnlyForAutoDetectedDates)
{
    auto table = MakeStruct("Mysql", "Append", false);
    TMysqlWriter writer;
    writer.SetTableStruct(table.get());
    EXPECT_FALSE(writer.NeedSourceSample());
    // Only the Auto Detect date format asks for a source sample; a struct without date formats
    // needs none.
    table->DateFormats.SetValue("NAME", "Auto Detect");
    EXPECT_TRUE(writer.NeedSourceSample());
}

TEST(DBWriter, LearnsWhereItsValuesComeFromFromTheSourceStructure)
{
    auto table = MakeStruct("Mysql", "Append", false);
    TMysqlWriter writer;
    writer.SetTableStruct(table.get());
    ASSERT_TRUE(writer.NeedInitBySourceTableStruct());
    TTableStruct source;
    source.SetDBType("Postgres");
    source.ColumnNames = {"a", "b"};
    source.FieldTypes = {{"a", TFieldType::ftTime}, {"b", TFieldType::ftWideString}};
    // Records the source's database type and field types in the destination struct.
    writer.InitBySourceTableStruct(source);
    EXPECT_EQ(table->SourceDBType, "Postgres");
    // SourceIndexes maps destination positions to source columns. Position 0 reads source column 1
    // (b, a wide string), position 1 reads column 0 (a, a time), and position 2 has no source, so
    // it gives ftUnknown.
    table->SourceIndexes = {1, 0};
    EXPECT_EQ(table->SourceFieldTypeOf(0), TFieldType::ftWideString);
    EXPECT_EQ(table->SourceFieldTypeOf(1), TFieldType::ftTime);
    EXPECT_EQ(table->SourceFieldTypeOf(2), TFieldType::ftUnknown);
}

std::string ReadFile(const std::string& name)
{
    // Opened in binary so the \r\n line ends and the BOM arrive unchanged. A missing file gives an
    // empty string.
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SqlWriter, WritesTheStatementsOfTheImportMode)
{
    test::TTempDir dir;
    struct TCase {
        std::string mode, expected;
    };
    // Replace writes a delete before the inserts, and Update writes one update per row keyed on
    // ID. A quote is escaped with a backslash, and NULL is written as null.
    const TCase cases[] = {
        {"Replace", "delete from `t`;\r\n"
                    "insert into `t` (`ID`,`NAME`) \r\n  values (1,'O\\'Brien') ;\r\n"
                    "insert into `t` (`ID`,`NAME`) \r\n  values (2,null) ;\r\n"},
        {"Update", "update `t` set `NAME`='O\\'Brien'\r\nwhere `ID`=1 ;\r\n"
                   "update `t` set `NAME`=null\r\nwhere `ID`=2 ;\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mode);
        auto table = MakeStruct("Mysql", c.mode, false);
        TSqlWriter writer;
        writer.SetTableStruct(table.get());
        writer.SetFileName(dir.File("out.sql"));
        writer.SetEncoding("UTF-8");
        writer.BeforeWork();
        writer.BeginRecord();
        writer.SetValue(0, "1");
        writer.SetValue(1, "O'Brien");
        writer.Write();
        writer.BeginRecord();
        writer.SetValue(0, "2");
        writer.SetNull(1);
        writer.Write();
        // Checked on the value itself: ID is an int column, so a non-number raises at SetValue,
        // and the file keeps only the two rows already written.
        EXPECT_THAT([&] { writer.SetValue(0, "x1"); },
                    ThrowsMessage<EConvertError>(StrEq("TSqlWriter.SetValue ID\r\n'x1' is not a number")));
        writer.AfterWork();
        EXPECT_EQ(ReadFile(dir.File("out.sql")), c.expected);
    }
}

TEST(SqlWriter, KeepsTheEarlierFileAsBakAndExpandsDatePlaceholders)
{
    test::TTempDir dir;
    auto table = MakeStruct("Mysql", "Append", false);
    int id = 0;
    // Each run writes one row with the next id to the given name and returns the file name after
    // its placeholders are expanded.
    const auto run = [&](const std::string& name) {
        TSqlWriter writer;
        writer.SetTableStruct(table.get());
        writer.SetFileName(dir.File(name));
        writer.SetEncoding("UTF-8 + BOM");
        writer.BeforeWork();
        writer.BeginRecord();
        writer.SetValue(0, std::to_string(++id));
        writer.SetValue(1, "x");
        writer.Write();
        writer.AfterWork();
        return writer.ExpandedFileName();
    };
    run("a.sql");
    const std::string first = ReadFile(dir.File("a.sql"));
    EXPECT_EQ(first, "\xEF\xBB\xBFinsert into `t` (`ID`,`NAME`) \r\n  values (1,'x') ;\r\n");
    // The second run to the same name keeps the first file as a.sql.bak and writes the new one in
    // its place.
    run("a.sql");
    EXPECT_EQ(ReadFile(dir.File("a.sql.bak")), first);
    EXPECT_EQ(ReadFile(dir.File("a.sql")), "\xEF\xBB\xBFinsert into `t` (`ID`,`NAME`) \r\n  values (2,'x') ;\r\n");

    const std::time_t now = std::time(nullptr);
    char year[8];
    // #yyyy# expands to the four-digit local year, which the test computes here the same way.
    std::strftime(year, sizeof year, "%Y", std::localtime(&now));
    EXPECT_EQ(run("out_#yyyy#.sql"), dir.File(std::string("out_") + year + ".sql"));
}

TEST(SendThread, RunsOneJobAtATimeAndHandsBackItsError)
{
    // Wait returns the last job's error, or nullptr when no job was started or the job ended
    // normally.
    TSendThread sender;
    EXPECT_EQ(sender.Wait(), nullptr);   // nothing started
    std::vector<int> order;
    std::mutex mutex;
    for (int job = 0; job < 5; ++job) {
        // Every Start is followed by Wait, so jobs run one after another, and the order stays 0 to
        // 4 despite the varying sleeps.
        sender.Start([&order, &mutex, job] {
            std::this_thread::sleep_for(std::chrono::milliseconds(job % 2));
            std::lock_guard lock(mutex);
            order.push_back(job);
        });
        EXPECT_TRUE(sender.Busy());
        EXPECT_EQ(sender.Wait(), nullptr);
        EXPECT_FALSE(sender.Busy());
    }
    EXPECT_THAT(order, ::testing::ElementsAre(0, 1, 2, 3, 4));

    sender.Start([] { throw EDatabaseError("lost connection"); });
    // The job's exception comes back from Wait as an exception_ptr instead of being raised on the
    // worker thread.
    std::exception_ptr error = sender.Wait();
    ASSERT_NE(error, nullptr);
    EXPECT_THAT([&] { std::rethrow_exception(error); }, ThrowsMessage<EDatabaseError>(StrEq("lost connection")));

    // Run does the job on the caller's thread, with the same hand-back.
    const auto caller = std::this_thread::get_id();
    std::thread::id ranOn;
    // Run executes on the caller's thread, and its error is handed back by the next Wait. A second
    // Wait finds nothing, so each error is handed back once.
    sender.Run([&ranOn] { ranOn = std::this_thread::get_id(); throw EConvertError("bad"); });
    EXPECT_EQ(ranOn, caller);
    EXPECT_NE(sender.Wait(), nullptr);
    EXPECT_EQ(sender.Wait(), nullptr);
}

TEST(SendThread, EndingWaitsForTheRunningJob)
{
    bool done = false;
    {
        TSendThread sender;
        // Leaving the scope destroys the sender, which must wait for this 20 ms job, so done is
        // true afterwards.
        sender.Start([&done] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            done = true;
        });
    }
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace corvantis
