// The database reader: the rows of a table or query on the source connection, strictly forward.
#pragma once

#include "engine/UDataReader.h"

#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class TDBHelper;
class TUniConnection;
class TUniQuery;
class TUniScript;

class TDBReader : public TDataReader {
public:
    std::string SourceKind;   // "Table" or "Query"
    std::string Statement;
    std::string SchemaName;
    std::string TableName;

    long long RecordCount() const override { return m_recordCount; }
    int FieldCount() const override { return static_cast<int>(m_fieldNames.size()); }
    std::string SourceText() const override;
    // Documents folder + "Corvantis/" + the table name (made safe) + "_bad.csv".
    std::string BadFileName() const override;
    virtual void SetFetchRows(int rows) = 0;
    virtual int FetchRows() const = 0;

protected:
    void SetRecordCountValue(long long count) { m_recordCount = count; }
    std::vector<std::string>& FieldNameList() { return m_fieldNames; }
    const std::vector<std::string>& FieldNameList() const { return m_fieldNames; }

private:
    long long m_recordCount = 0;
    std::vector<std::string> m_fieldNames;
};

// Reads through the data-access query. Values are the query's texts: ISO dates and times with
// their exact fraction of a second, "True"/"False", numbers as the server writes them, and binary
// columns as their raw bytes, so that they reach a binary destination byte for byte. A NULL is
// told apart from the empty text by FieldIsNull.
// Any failure while opening the source statement raises: a failing source never reads as empty.
class TUniDBReader : public TDBReader {
public:
    TUniDBReader();
    ~TUniDBReader() override;

    std::string ClassName() const override { return "TUniDBReader"; }
    // Binds the reader to the source connection (not owned) and its dialect helper.
    virtual void SetConnection(TUniConnection* connection);
    TUniConnection* Connection() const { return m_connection; }   // non-owning
    void SetFetchRows(int rows) override;
    int FetchRows() const override { return m_fetchRows; }

    void Open() override;
    void OpenFirst(int rows) override;
    void Close() override;
    void GotoIndex(long long index) override;
    bool HasNext() override;
    void Next() override;
    std::string FieldName(int index) const override;
    std::string FieldValue(int index) const override;
    std::string_view FilteredView(int index, std::string& scratch) const override;
    bool FieldIsNull(int index) const override;
    bool FieldIsBinary(int index) const override;
    virtual void CountRecords();

    // The statement OpenFirst ran ("" before).
    const std::string& LimitedStatement() const { return m_limitedStatement; }
    // Whether the last open streamed forward only, and whether it let the data-access layer count.
    bool OpenedUniDirectional() const;
    bool OpenedWithRecordCount() const;

private:
    void NewQuery();
    void RunScript(const std::string& sql);
    void FillFieldNames();

    std::unique_ptr<TUniQuery> m_query;
    std::unique_ptr<TUniScript> m_script;
    std::unique_ptr<TDBHelper> m_helper;
    TUniConnection* m_connection = nullptr;   // non-owning
    int m_fetchRows = 50;
    std::string m_limitedStatement;
    std::string m_openedStatement;   // the statement of the last open, counted by CountRecords
};

}  // namespace corvantis
