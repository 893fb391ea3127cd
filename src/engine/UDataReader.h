// Readers serve the rows of one source strictly forward, every value as text.
#pragma once

#include "base/URttiUtil.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

class TDataReader : public TObject {
public:

    virtual long long RecordIndex() const { return m_recordIndex; }
    std::string PositionText() const { return " Row " + std::to_string(RecordIndex()); }
    virtual bool HasHeaderRow() const { return m_hasHeaderRow; }
    virtual std::string Describe() const;
    virtual std::string ClassName() const = 0;

    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void OpenFirst(int rows) { (void)rows; Open(); }
    virtual void GotoIndex(long long index) = 0;
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual std::string FieldName(int index) const = 0;
    virtual std::string FieldValue(int index) const = 0;
    virtual std::string FilteredValue(int index) const { return FieldValue(index); }
    // FilteredValue without a copy where the reader can: a view valid until Next, else a view of
    // `scratch`, which receives the text.
    virtual std::string_view FilteredView(int index, std::string& scratch) const
    {
        scratch = FilteredValue(index);
        return scratch;
    }
    // True when the value is a database NULL (its text is then empty); an empty string is not NULL.
    virtual bool FieldIsNull(int index) const { (void)index; return false; }
    // True when the column holds bytes rather than text (bytea, BLOB): its values are raw bytes.
    virtual bool FieldIsBinary(int index) const { (void)index; return false; }
    virtual long long RecordCount() const = 0;   // -1: unknown
    virtual int FieldCount() const = 0;
    virtual bool IsCountUnknown() const { return false; }
    virtual std::string SourceText() const = 0;
    virtual std::string BadFileName() const = 0;

protected:
    void SetRecordIndex(long long index) { m_recordIndex = index; }
    void SetHasHeaderRow(bool value) { m_hasHeaderRow = value; }

private:
    bool m_hasHeaderRow = false;
    long long m_recordIndex = 0;
};

// Forwards everything to an inner reader (non-owning).
class TFilterDataReader : public TDataReader {
public:
    explicit TFilterDataReader(TDataReader& inner) : m_inner(&inner) {}

    long long RecordIndex() const override { return m_inner->RecordIndex(); }
    bool HasHeaderRow() const override { return m_inner->HasHeaderRow(); }
    std::string Describe() const override;
    std::string ClassName() const override { return "TFilterDataReader"; }
    void Open() override { m_inner->Open(); }
    void Close() override { m_inner->Close(); }
    void OpenFirst(int /*rows*/) override { m_inner->Open(); }
    void GotoIndex(long long index) override { m_inner->GotoIndex(index); }
    bool HasNext() override { return m_inner->HasNext(); }
    void Next() override { m_inner->Next(); }
    std::string FieldName(int index) const override { return m_inner->FieldName(index); }
    std::string FieldValue(int index) const override { return m_inner->FieldValue(index); }
    std::string FilteredValue(int index) const override { return m_inner->FilteredValue(index); }
    std::string_view FilteredView(int index, std::string& scratch) const override
    {
        return m_inner->FilteredView(index, scratch);
    }
    bool FieldIsNull(int index) const override { return m_inner->FieldIsNull(index); }
    bool FieldIsBinary(int index) const override { return m_inner->FieldIsBinary(index); }
    long long RecordCount() const override { return m_inner->RecordCount(); }
    int FieldCount() const override { return m_inner->FieldCount(); }
    bool IsCountUnknown() const override { return false; }
    std::string SourceText() const override { return m_inner->SourceText(); }
    std::string BadFileName() const override { return m_inner->BadFileName(); }

protected:
    TDataReader& Inner() const { return *m_inner; }

private:
    TDataReader* m_inner;
};

// Narrows or reorders columns: output column i reads source column map[i]; -1 reads as empty.
class TPartColumnDataReader : public TFilterDataReader {
public:
    TPartColumnDataReader(TDataReader& inner, std::vector<std::string> columnMap);

    std::string ClassName() const override { return "TPartColumnDataReader"; }
    std::string FieldName(int index) const override;
    std::string FieldValue(int index) const override;
    std::string FilteredValue(int index) const override;
    std::string_view FilteredView(int index, std::string& scratch) const override;
    bool FieldIsNull(int index) const override;
    bool FieldIsBinary(int index) const override;
    int FieldCount() const override { return static_cast<int>(m_sourceIndexes.size()); }

private:
    int SourceIndex(int index) const;

    std::vector<int> m_sourceIndexes;
};

// Owns at most one column reader; asking for a new one frees the previous one.
class TPartColumnDataReaderAdapter {
public:
    TPartColumnDataReader& GetReader(TDataReader& inner, std::vector<std::string> columnMap);

private:
    std::unique_ptr<TPartColumnDataReader> m_reader;
};

// A window of rows: skip firstRow - 1 rows, then at most rowLimit rows.
// HasNext holds only inside the window (after GotoIndex(1) has skipped the first rows), so the
// limit also stands when the count is unknown (-1) and an empty window serves no row at all.
class TPartRowDataReader : public TFilterDataReader {
public:
    TPartRowDataReader(TDataReader& inner, long long firstRow, long long rowLimit);

    std::string ClassName() const override { return "TPartRowDataReader"; }
    long long RecordIndex() const override { return Inner().RecordIndex() - m_firstRow + 1; }
    void GotoIndex(long long index) override { Inner().GotoIndex(index + m_firstRow - 1); }
    bool HasNext() override;
    long long RecordCount() const override;

private:
    long long m_firstRow;
    long long m_rowLimit;
};

}  // namespace corvantis
