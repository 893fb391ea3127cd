// Dialect helper: every small answer whose SQL text differs between database types, plus the
// shared field-type groups, value tests and time texts of the same family.
#pragma once

#include "base/URttiUtil.h"
#include "db/UFieldTypes.h"
#include "dialect/UTableInfo.h"

#include <cstdint>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

namespace corvantis {

class TUniConnection;
class TUniParam;

// A stateless table of answers for one SQL dialect; any number of instances may exist.
// Created by name ("UPostgresDBHelper.TPostgresDBHelper", "UMysqlDBHelper.TMysqlDBHelper").
class TDBHelper : public TObject {
public:
    virtual std::string ClassName() const { return "TDBHelper"; }

    virtual std::string QuoteName(const std::string& name) const;
    // The text with single quotes doubled, ready to go between single quotes.
    virtual std::string EscapeString(const std::string& text) const;
    virtual bool UsesTransactions() const;
    virtual int CommitInterval() const;
    // fieldNames and valueExpressions are parallel lists; keyField identifies a row.
    virtual std::string BuildUpsert(const std::string& schema, const std::string& table,
                                    const std::vector<std::string>& valueExpressions,
                                    const std::vector<std::string>& fieldNames,
                                    const std::string& keyField) const = 0;
    virtual std::string ParamExpression(const std::string& paramName, const std::string& typeText) const;
    virtual std::string LobParamExpression(const std::string& paramName, const std::string& typeText) const;
    virtual std::string CurrentDateExpression() const;
    virtual bool HasStringToDateFunction() const = 0;
    virtual std::string GetStringToDateFunction(TFieldType fieldType) const;
    virtual std::string GetTestQuery() const;
    virtual std::string AddLimit(const std::string& sqlText, long long n) const;
    virtual std::string GetBlobTypeName() const;
    virtual std::string GetClobTypeName() const;
    virtual bool CanUseRecordCount(const TUniConnection* connection, const std::string& sqlText) const;
    // Adjusts a list of column name = type text before a CREATE TABLE is generated.
    virtual void AdjustFieldTypes(TNameValueList& fieldTypes) const;

    // Writing rows into a table of this database.
    // Makes the session refuse a bad value instead of coercing it with a warning.
    virtual void UseStrictMode(TUniConnection& connection) const;
    // The statement that lists the warnings of the last statement; "" where the server keeps none.
    virtual std::string WarningsQuery() const;
    // Appended to a multi-row insert so that rows duplicating an existing key are skipped (and show
    // in the affected-row count) while every other error surfaces; "" where there is no such clause.
    // quotedColumn: any column of the table, quoted.
    virtual std::string SkipDuplicatesClause(const std::string& quotedColumn) const;
    // The server refused that clause for want of the UPDATE privilege on the table.
    virtual bool IsSkipDuplicatesRefused(const std::exception& error) const;
    // An insert met an existing primary or unique key.
    virtual bool IsDuplicateKeyError(const std::exception& error) const;
    // A group of rows (multi-row insert or bulk load) is a statement of its own, so it may be sent
    // from another thread while the next group is gathered; false where the bulk loader streams its
    // rows over the one connection as they come.
    virtual bool SendsGroupsWhileGathering() const;
    // A bulk load keeps bad values and duplicate keys as warnings: each load then runs in a
    // transaction that is undone when the server warned, and its rows are sent again one by one.
    virtual bool BulkLoadWarnsInsteadOfFailing() const;
    // A bound boolean parameter in the form the server takes.
    virtual void BindBoolean(TUniParam& param, bool value) const;
    // A failing statement spoils the rest of the open transaction unless a savepoint guards it.
    virtual bool StatementErrorAbortsTransaction() const;

    // Faults of the destination connection while rows are written.
    // The connection is gone (server down or restarted, session killed, network cut): nothing more
    // can be sent on it, and what was not committed is not in the table. The base answer asks the
    // connection whether it is still open.
    virtual bool IsConnectionLost(const std::exception& error, const TUniConnection& connection) const;
    // The server undid the whole open transaction (a deadlock), not only the failing statement.
    virtual bool IsTransactionRolledBack(const std::exception& error) const;
    // The most bytes one statement (with its values) may carry to this server; 0 for no limit the
    // program needs to mind. Read from the open connection; 0 when it cannot be read.
    virtual std::int64_t MaxStatementBytes(TUniConnection& connection) const;
    // Why a row of `bytes` bytes is not sent to a server that takes `limit`, naming the setting.
    virtual std::string StatementTooLargeMessage(std::int64_t bytes, std::int64_t limit) const;
    // Whether the table's rows are written in transactions (false for table kinds that keep every
    // statement's rows at once, whatever follows). Empty schema: the connection's database.
    virtual bool IsTransactionalTable(TUniConnection& connection, const std::string& schema,
                                      const std::string& table) const;
    // Whether the table has a primary or unique key.
    virtual bool HasUniqueKey(TUniConnection& connection, const std::string& schema, const std::string& table) const;

    // Escapes through the client library of an open connection (which knows the session's
    // character set and quoting rules); without one, EscapeString's rule applies.
    std::string EscapeStringWith(const TUniConnection* connection, const std::string& text) const;
    // The quoted trimmed table name, prefixed by the quoted trimmed schema and "." when there is one.
    std::string FullTableName(const std::string& schema, const std::string& table) const;
    // QuoteName of every name, joined with "," (no blanks).
    std::string QuotedNameList(const std::vector<std::string>& names) const;

protected:
    // The pieces both upsert forms share, built in one pass over the columns.
    struct TUpsertParts {
        std::string columnList;
        std::string valueList;
        std::string assignmentList;
    };
    TUpsertParts BuildUpsertParts(const std::vector<std::string>& valueExpressions,
                                  const std::vector<std::string>& fieldNames, const std::string& keyField) const;
    // Encloses the name in the quote character with inner quote characters doubled; a name that
    // is already one quoted identifier is taken as it is.
    static std::string QuoteNameWith(const std::string& name, char quote);
};

// Field-type groups.
bool IsBlobFieldType(TFieldType fieldType);       // VarBytes, Blob, Graphic, OraBlob
bool IsMemoFieldType(TFieldType fieldType);       // Memo, FmtMemo, OraClob, WideMemo
bool IsLobFieldType(TFieldType fieldType);
bool IsDateTimeFieldType(TFieldType fieldType);   // Date, Time, DateTime, TimeStamp, TimeStampOffset
bool IsNumberFieldType(TFieldType fieldType);     // Smallint, Integer, Word, Float, Currency, BCD, AutoInc, Largeint, Shortint

// The type text holds "varchar", "(" and ")".
bool IsSizedVarchar(const std::string& typeText);
// Exactly "null" or "(null)".
bool IsNullText(std::string_view text);
// Empty, "-", "--" or "N/A" (any letter case).
bool IsBlankValueText(std::string_view text);
// The base parameter name of a column: "p_" + the name with unsafe characters made "_", cut at the
// first "/", at most 28 characters, then "_0". Telling duplicates apart is the caller's business.
std::string ParamNameFor(const std::string& fieldName);

// Replaces #yyyy#, #mm#, #dd#, #hh#, #mi#, #ss# (any letter case) by the current local time.
std::string ExpandDatePlaceholders(const std::string& text);
std::string ExpandDatePlaceholders(const std::string& text, const std::tm& now);
// "hh:mm:ss" (hours may have more digits); seconds rounded, halves to the even neighbour.
std::string ElapsedTimeText(std::int64_t milliseconds);
// The time still needed at the rate so far, in the unit of elapsed; 0 when nothing is known yet.
std::int64_t EstimateRemaining(std::int64_t done, std::int64_t total, std::int64_t elapsed);

}  // namespace corvantis
