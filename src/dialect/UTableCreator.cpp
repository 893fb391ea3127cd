/*
 * Turns a TTableInfo into one create table statement and one statement per index, then runs them
 * through a data-access connection or a plain SQL executor. Build runs four steps in order: NOT
 * NULL flags, the column names used in the new table, the create table text, and the index texts.
 * The later steps read m_fieldNameList, which maps each source column to its written name by
 * position. Subclasses supply the dialect through virtual clauses, name limits and the TDBHelper
 * made in Initialize. The file also cleans and checks names, writes default literals, and counts
 * and cuts UTF-8 text by character.
 */
#include "dialect/UTableCreator.h"

#include "base/UAppConfig.h"
#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "db/UUniSqlExecutor.h"
#include "dialect/UTableInfoMapper.h"

#include <algorithm>
#include <regex>
#include <set>

namespace corvantis {

namespace {

constexpr int kIndexSuffixRange = 100;   // duplicate index names get "_0" ... "_99"

bool ContainsIgnoreCase(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return EqualsIgnoreCase(n, name); });
}

bool EndsWithText(const std::string& text, const std::string& suffix)
{
    // The tail is compared without letter case. A suffix longer than the text never matches.
    return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

bool IsNumberText(const std::string& text)
{
    // Accepts an optional sign, digits with an optional point or a leading point, and an optional
    // exponent: "12", "-.5", "1." and "1e3" pass, while "1e" and "abc" do not.
    static const std::regex kNumber(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)");
    return std::regex_match(text, kNumber);
}

bool IsBitLiteral(const std::string& text)
{
    // Matches b'0101', B'1' and also b'' with no digits.
    static const std::regex kBits(R"(^[bB]'[01]*'$)");
    return std::regex_match(text, kBits);
}

bool IsNumericType(const std::string& lowerType)
{
    // This is a substring match, so "tinyint", "bigserial" and "smallmoney" count as numeric, and
    // "bit" also covers "bit varying".
    static const char* const kNumeric[] = {"int", "decimal", "numeric", "float", "double", "real",
                                           "bit", "bool", "year", "serial", "money"};
    return std::any_of(std::begin(kNumeric), std::end(kNumeric),
                       [&](const char* part) { return lowerType.find(part) != std::string::npos; });
}

bool IsBooleanType(const std::string& lowerType)
{
    // This is a prefix match: "boolean", "bit(1)" and "tinyint(1)" accept true and false, but
    // "smallint" does not.
    return lowerType.rfind("bool", 0) == 0 || lowerType.rfind("bit", 0) == 0 || lowerType.rfind("tinyint", 0) == 0;
}

}  // namespace

std::size_t Utf8Length(const std::string& text)
{
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "café" in
    // UTF-8 is 5 bytes and 4 characters.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string Utf8Left(const std::string& text, std::size_t maxChars)
{
    std::size_t chars = 0;
    // Counts lead bytes and cuts just before the one that would exceed maxChars, so a multi-byte
    // character is never split. With "abc" and 2 it returns "ab". With maxChars 0 it returns
    // empty.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == maxChars)
                return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

// m_wideReplacedChars holds two three-byte UTF-8 sequences, which NormalizeName turns into "_"
// like the ASCII separators.
TTableCreator::TTableCreator()
    : m_quoteChars{"\"", "[", "]"},
      m_removedChars{"(", ")", "'", "#", "$"},
      m_replacedChars{" ", "\t", "|", "/", ".", ",", ";", ":", "-", "+", "<br/>", "<br>"},
      m_wideReplacedChars{"\xEF\xBC\x88", "\xEF\xBC\x89"}
{
}

TTableCreator::~TTableCreator() = default;

// The virtual calls here reach the subclass only once its constructor is running. The type lists
// are filled first, then the helper is made, and the configured default type replaces
// "varchar(255)" only when it is non-empty.
void TTableCreator::Initialize()
{
    FillDataTypes();
    FillNoKeyTypes();
    m_helper = CreateHelper();
    if (!AppConfig().defaultFieldType.empty())
        m_defaultFieldType = AppConfig().defaultFieldType;
}

const TTableInfo& TTableCreator::BoundTableInfo() const
{
    // Every public path into the build steps goes through this check.
    if (m_tableInfo == nullptr)
        throw EConvertError(ClassName() + ".Build Error: no table information");
    return *m_tableInfo;
}

std::string TTableCreator::GetTableName() const
{
    const TTableInfo& info = BoundTableInfo();
    // The dialect helper joins and quotes the schema and table, so it decides how an empty schema
    // is written.
    return m_helper->FullTableName(info.SchemaName, info.TableName);
}

void TTableCreator::Build()
{
    // Called only for its throw, since the steps below dereference m_tableInfo directly. The order
    // matters: BuildCreateTableSql and BuildIndexSqls both read m_fieldNameList, which
    // BuildFieldNameList fills.
    BoundTableInfo();
    PrepareNotNull();
    BuildFieldNameList();
    BuildCreateTableSql();
    BuildIndexSqls();
}

void TTableCreator::PrepareNotNull()
{
    // Rebuilds FieldNotNull from FieldNames alone, so a primary-key column becomes "-1" even when
    // the source allowed NULL. Entries for names not in FieldNames disappear.
    TTableInfo& info = *m_tableInfo;
    // A unique index accepts any number of NULLs on both servers, so it makes no column NOT NULL:
    // that would refuse the rows of a nullable source column that hold NULL.
    TNameValueList notNull;
    for (const auto& column : info.FieldNames)
        notNull.SetValue(column, BoolEntryText(info.IsNotNull(column) || info.IsPrimaryKey(column)));
    info.FieldNotNull = notNull;
}

void TTableCreator::BuildFieldNameList()
{
    const auto maxLength = static_cast<std::size_t>(MaxFieldNameLength());
    m_fieldNameList.clear();
    for (const auto& column : m_tableInfo->FieldNames) {
        // Each name is first cut to the dialect's limit. A cut can make two long names equal, and
        // that clash is handled like a case clash.
        std::string name = Utf8Left(column, maxLength);
        // Column names compare without letter case on the servers, so "Name" and "name" collide.
        if (ContainsIgnoreCase(m_fieldNameList, name)) {
            // At full length the name drops two characters before its suffix is added. Suffixes
            // start at 2 and rise until a free name is found: "Name", "name" and "NAME" become
            // Name, name_2 and NAME_3, because NAME_2 clashes with name_2.
            if (Utf8Length(name) == maxLength)
                name = Utf8Left(name, maxLength - 2);
            for (int suffix = 2;; ++suffix) {
                const std::string candidate = name + "_" + std::to_string(suffix);
                if (!ContainsIgnoreCase(m_fieldNameList, candidate)) {
                    name = candidate;
                    break;
                }
            }
            LogTableNote(ClassName() + ": column " + column + " of " + m_tableInfo->TableName + " is written as " +
                         name + ": the server compares column names without letter case, and " +
                         "the name (cut to " + std::to_string(maxLength) + " characters) is taken");
        }
        // m_fieldNameList stays parallel to FieldNames: entry i is the written name of source
        // column i.
        m_fieldNameList.push_back(name);
    }
}

void TTableCreator::BuildCreateTableSql()
{
    const TTableInfo& info = *m_tableInfo;
    const std::string crLf(kCrLf);
    std::string sql = "create table " + GetTableName() + " (" + crLf;
    std::string keyList;
    // Collects the columns of every unique index, so IsUniqueKeyPart is set for the clause methods
    // of subclasses.
    std::set<std::string> uniqueKeyColumns;
    for (const auto& index : info.IndexNames()) {
        if (info.IndexKinds.Value(index) != kUniqueIndex)
            continue;
        for (const auto& column : Split(info.IndexColumns.Value(index), ','))
            uniqueKeyColumns.insert(column);
    }
    for (std::size_t i = 0; i < info.FieldNames.size(); ++i) {
        // Types, flags and defaults belong to the source column, whatever name it is written under.
        const std::string& column = info.FieldNames[i];
        // m_fieldInfo is shared state that the virtual clause methods below read through
        // FieldInfo, so every field must be set before they are called.
        m_fieldInfo.Name = m_fieldNameList[i];
        m_fieldInfo.FieldType = info.FieldTypes.Value(column);
        // A blank or whitespace-only type falls back to m_defaultFieldType.
        if (Trim(m_fieldInfo.FieldType).empty())
            m_fieldInfo.FieldType = m_defaultFieldType;
        m_fieldInfo.NotNull = info.IsNotNull(column);
        m_fieldInfo.IsPrimaryKey = info.IsPrimaryKey(column);
        m_fieldInfo.IsAutoIncrement = info.IsAutoIncrement(column);
        m_fieldInfo.IsUniqueKeyPart = uniqueKeyColumns.count(column) != 0;
        m_fieldInfo.DefaultValue = Trim(info.DefaultValues.Value(column));

        std::string line = m_helper->QuoteName(m_fieldInfo.Name) + " " + GetFieldTypeText(m_fieldInfo.FieldType) +
                           GetCollateClause();
        // The default clause is requested only when the trimmed source default is non-empty.
        if (!m_fieldInfo.DefaultValue.empty())
            line += GetDefaultClause();
        if (m_fieldInfo.NotNull)
            line += " not null ";
        if (m_fieldInfo.IsAutoIncrement)
            line += GetAutoIncrementClause();
        sql += line + "," + crLf;
        // Key columns are collected in table order, quoted under their written names.
        if (m_fieldInfo.IsPrimaryKey)
            keyList += m_helper->QuoteName(m_fieldInfo.Name) + ",";
    }
    // A table-level key is added only when no clause already wrote PRIMARY KEY; the search ignores
    // case and covers the whole statement so far. pop_back removes the last comma of keyList,
    // while the last column line keeps its comma because the constraint follows it.
    if (!keyList.empty() && UpperCase(sql).find("PRIMARY KEY") == std::string::npos) {
        keyList.pop_back();
        // The constraint name is "pk_" plus the table name with spaces removed and "-" turned into
        // "_", cut to the field-name limit. For example, table "my-orders x" gives pk_my_ordersx.
        const std::string name = Utf8Left(
            "pk_" + ReplaceAll(ReplaceAll(info.TableName, " ", ""), "-", "_"), static_cast<std::size_t>(MaxFieldNameLength()));
        sql += "CONSTRAINT " + m_helper->QuoteName(name) + " PRIMARY KEY(" + keyList + ")";
    } else {
        // With no constraint, trimming removes the trailing CR LF, so rfind finds the comma of the
        // last column line and it is erased.
        sql = Trim(sql);
        if (const auto comma = sql.rfind(','); comma != std::string::npos)
            sql.erase(comma, 1);
    }
    m_createTableSql = sql + crLf + ")" + GetTableOptions();
}

std::string TTableCreator::IndexColumnText(const std::string& quotedName, const std::string& /*type*/) const
{
    // The base dialect writes the quoted name alone and ignores the type.
    return quotedName;
}

void TTableCreator::BuildIndexSqls()
{
    const TTableInfo& info = *m_tableInfo;
    m_indexSqls.clear();
    std::vector<std::string> usedNames;
    // Iterates IndexColumns, so an index with no kind entry is written as non-unique.
    for (const auto& [index, columnText] : info.IndexColumns) {
        const std::vector<std::string> columns = Split(columnText, ',');
        // Any index that includes at least one primary-key column is left out, not only an index
        // that matches the key exactly.
        if (std::any_of(columns.begin(), columns.end(), [&](const std::string& c) { return info.IsPrimaryKey(c); }))
            continue;
        std::string name = index;
        // When names must be unique per schema, the table name is appended unless the name already
        // ends with it (ignoring case). For example, "ix_name" on users becomes "ix_name_users".
        if (!KeepIndexNames() && !EndsWithText(name, info.TableName))
            name += "_" + info.TableName;
        // Spaces are removed before the cut to the field-name limit, and dots become "_" after it.
        name = ReplaceAll(Utf8Left(ReplaceAll(name, " ", ""), static_cast<std::size_t>(MaxFieldNameLength())), ".", "_");
        // A clash with an earlier index name of this table replaces the last three characters with
        // "_" and a number counting up from 0, taking the first free one. For example, a second
        // "ix_name_users" becomes "ix_name_us_0". Names of three characters or fewer are not
        // renamed.
        if (Utf8Length(name) > 3 && ContainsIgnoreCase(usedNames, name)) {
            const std::string stem = Utf8Left(name, Utf8Length(name) - 3) + "_";
            for (int number = 0; number < kIndexSuffixRange && ContainsIgnoreCase(usedNames, name); ++number)
                name = stem + std::to_string(number);
        }
        usedNames.push_back(name);

        std::vector<TIndexColumn> written;
        for (const auto& column : columns) {
            // Each index column is mapped to its written name by its position in FieldNames, and a
            // name not among the columns is written as it stands. The type always comes from the
            // source's FieldTypes.
            const auto position = std::find(info.FieldNames.begin(), info.FieldNames.end(), column);
            written.push_back({position == info.FieldNames.end()
                                   ? column
                                   : m_fieldNameList[static_cast<std::size_t>(position - info.FieldNames.begin())],
                               info.FieldTypes.Value(column)});
        }
        // A subclass's IndexSql can return empty to leave the index out of m_indexSqls.
        std::string sql = IndexSql(name, info.IndexKinds.Value(index) == kUniqueIndex, written);
        if (!sql.empty())
            m_indexSqls.push_back(std::move(sql));
    }
}

std::string TTableCreator::IndexSql(const std::string& name, bool unique, const std::vector<TIndexColumn>& columns) const
{
    std::vector<std::string> quoted;
    for (const auto& column : columns)
        quoted.push_back(IndexColumnText(m_helper->QuoteName(column.name), column.type));
    return "create " + std::string(unique ? "unique " : "") + "index " + m_helper->QuoteName(name) + " on " +
           GetTableName() + " (" + Join(quoted, ",") + ")";
}

void TTableCreator::SetExecutor(TSqlExecutor* executor)
{
    // m_executor is kept even when a connection is taken. An executor that is not a data-access
    // executor leaves any earlier connection in place, and a later SetConnection replaces it.
    m_executor = executor;
    // Generated statements are not handed to the script splitter: with the executor's own
    // connection at hand, each one is sent as it is.
    if (const auto* uniExecutor = dynamic_cast<const TUniSqlExecutor*>(executor))
        m_connection = uniExecutor->Connection();
}

void TTableCreator::ExecuteStatement(const std::string& sql) const
{
    // Either target is enough; with both set, the connection is used.
    if (m_connection == nullptr && m_executor == nullptr)
        throw EConvertError(ClassName() + ".Execute Error: no executor");
    if (m_connection == nullptr) {
        m_executor->Execute(sql);
        return;
    }
    // Only the connection path logs the statement here.
    LogDebug(sql);
    try {
        m_connection->ExecSQL(sql);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(sql + std::string(kCrLf) + e.what());
    }
}

bool TTableCreator::BuildAndExecute()
{
    // Build runs again on each call, so changes to the table info are picked up. An exception from
    // any statement skips the remaining statements and AfterExecute. Otherwise the result is
    // always true.
    Build();
    BeforeExecute();
    ExecuteStatement(m_createTableSql);
    ExecuteIndexes();
    AfterExecute();
    return true;
}

bool TTableCreator::ExecuteCreateTable()
{
    // Same as BuildAndExecute without the index statements. m_indexSqls is still built, so
    // ExecuteIndexes can run them later.
    Build();
    BeforeExecute();
    ExecuteStatement(m_createTableSql);
    AfterExecute();
    return true;
}

void TTableCreator::ExecuteIndexes()
{
    for (const auto& sql : m_indexSqls)
        ExecuteStatement(sql);
}

std::string TTableCreator::GetSqlText() const
{
    // Each statement is followed by CR LF and none carries a terminator.
    std::string text = m_createTableSql + std::string(kCrLf);
    for (const auto& sql : m_indexSqls)
        text += sql + std::string(kCrLf);
    return text;
}

std::string TTableCreator::NormalizeName(const std::string& name, int maxLength) const
{
    // Quote and removed characters go first, separators become "_", and then the result is cut and
    // its case normalized. For example, " (Name (x)).y" gives "Name_x_y". The cut comes after
    // replacement, so "<br/>" counts as one character.
    std::string result = Trim(name);
    for (const auto& c : m_quoteChars)
        result = ReplaceAll(result, c, "");
    for (const auto& c : m_removedChars)
        result = ReplaceAll(result, c, "");
    for (const auto& c : m_replacedChars)
        result = ReplaceAll(result, c, "_");
    for (const auto& c : m_wideReplacedChars)
        result = ReplaceAll(result, c, "_");
    return NormalizeCase(Utf8Left(result, static_cast<std::size_t>(maxLength)));
}

std::string TTableCreator::NormalizeTableName(const std::string& name) const
{
    return NormalizeName(name, MaxTableNameLength());
}

std::string TTableCreator::NormalizeFieldName(const std::string& name) const
{
    return NormalizeName(name, MaxFieldNameLength());
}

std::string TTableCreator::ValidateName(const std::string& name, const std::string& label, int maxLength) const
{
    // Length is checked first and alone, so an over-long name with bad characters reports only the
    // length.
    if (Utf8Length(name) > static_cast<std::size_t>(maxLength))
        return label + " length can not > " + std::to_string(maxLength) + ".";
    std::string offending;
    // Only the removed and replaced characters are checked; quote characters and the wide
    // characters are not. Each character present is listed once, followed by a space, and an empty
    // result means the name passes.
    for (const auto* list : {&m_removedChars, &m_replacedChars}) {
        for (const auto& c : *list) {
            if (name.find(c) != std::string::npos)
                offending += c + " ";
        }
    }
    if (offending.empty())
        return {};
    return label + " can not contain char \" " + offending + " \".";
}

std::string TTableCreator::ValidateTableName(const std::string& name) const
{
    return ValidateName(name, "Table Name", MaxTableNameLength());
}

std::string TTableCreator::ValidateFieldName(const std::string& name) const
{
    return ValidateName(name, "Field Name", MaxFieldNameLength());
}

std::string TTableCreator::ValidateIndexName(const std::string& name) const
{
    // Index names share the field-name length limit.
    return ValidateName(name, "Index Name", MaxFieldNameLength());
}

std::string TTableCreator::DefaultLiteral(const std::string& value, const std::string& lowerType) const
{
    // The checks run in order: null in any case gives NULL, bit literals only for types starting
    // with bit, true and false (lower-cased) only for boolean-like types, and numbers only for
    // numeric types. Anything else is quoted through the helper: 42 on int stays 42, but 42 on
    // varchar(10) becomes '42'.
    if (EqualsIgnoreCase(value, "null"))
        return "NULL";
    if (IsBitLiteral(value) && lowerType.rfind("bit", 0) == 0)
        return value;
    if ((EqualsIgnoreCase(value, "true") || EqualsIgnoreCase(value, "false")) && IsBooleanType(lowerType))
        return LowerCase(value);
    if (IsNumberText(value) && IsNumericType(lowerType))
        return value;
    return "'" + m_helper->EscapeString(value) + "'";
}

}  // namespace corvantis
