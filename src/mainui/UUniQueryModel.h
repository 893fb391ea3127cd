// The rows of a query as a table model: read 50 at a time as the view scrolls, off the window
// thread, with edits of a one-table result posted to the database.
#pragma once

#include "db/UUniQuery.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QThread>
#include <QVariant>

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>



namespace corvantis {

class TUniCanceller;
class TUniConnection;

class TUniQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFetchRows = 50;

    // The connection (not owned) serves only this model while a statement is open; the canceller
    // (optional, not owned) is told of the connections a statement runs on.
    explicit TUniQueryModel(QObject* parent = nullptr);
    ~TUniQueryModel() override;

    struct TOpenOptions {
        bool countRecords = true;   // a count before the rows (RecordCount)
        bool editable = false;      // edits allowed when the result is one table with its whole key
        TUniCanceller* canceller = nullptr;   // told of the connections the statement runs on (not owned)
    };

    // Opens the statement on the connection off the window thread; opened() follows. A statement
    // without rows leaves an empty model.
    void Open(TUniConnection* connection, const std::string& sql, const TOpenOptions& options);
    // Ends reading (off the window thread when a statement is open); the model is empty afterwards.
    void Close();
    bool IsBusy() const { return m_worker != nullptr; }
    // Waits for the work under way (the owner is going).
    void WaitIdle();
    bool IsOpen() const { return m_open; }
    bool HasRows() const { return m_open && !m_columns.empty(); }
    // -1 when not counted.
    std::int64_t RecordCount() const { return m_recordCount; }
    std::int64_t RowsAffected() const { return m_rowsAffected; }
    bool AllFetched() const { return m_eof; }
    // Reads every remaining row, then calls done with the error text ("" when it ran through).
    void FetchAll(std::function<void(const QString& error)> done);

    // Edits are posted as UPDATE ... WHERE <key> = <the row's key values> when the result's columns
    // all come from one table whose primary key is among them.
    bool IsEditable() const { return !m_editTable.empty(); }
    // Why an editable result could not be edited ("" when it can, or editing was not asked for).
    const QString& ReadOnlyNote() const { return m_readOnlyNote; }
    const TUniColumnInfo& Column(int column) const { return m_columns[static_cast<std::size_t>(column)]; }
    // The text a cell copies and shows (binary values as hexadecimal), "" for NULL.
    QString CellText(int row, int column) const;
    bool CellIsNull(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The statement ran; error is its message ("" when it succeeded).
    void opened(const QString& error);
    // A block of rows arrived, or reading failed (error set).
    void fetched(const QString& error);
    // An edit was posted (error "" ) or refused by the server (the cell keeps its old value).
    void posted(const QString& error);

private:
    // One row: a value per column, nullopt for NULL.
    using TRow = std::vector<std::optional<std::string>>;
    // What a worker reads: the columns and the edit target (at open) and a block of rows.
    struct TBlock {
        std::vector<TUniColumnInfo> columns;
        std::vector<TRow> rows;
        std::int64_t recordCount = -1;
        bool eof = true;
        std::string editTable;
        std::vector<int> keyColumns;
        QString readOnlyNote;
    };

    static void ReadBlock(TUniQuery& query, TBlock& block, int maxRows);
    static void FindEditTarget(TUniQuery& query, TBlock& block);
    static void PostEdit(TUniConnection& connection, const std::string& sql, const std::string& value,
                         const std::vector<std::string>& keys);
    std::string UpdateSql(int column) const;
    TUniConnection& EditConnection();
    void AppendBlock(TBlock& block);
    void StartFetch(int maxRows, std::function<void(const QString&)> then);

    std::unique_ptr<TUniQuery> m_query;
    std::vector<TUniColumnInfo> m_columns;
    std::vector<TRow> m_rows;
    std::int64_t m_recordCount = -1;
    std::int64_t m_rowsAffected = -1;
    bool m_open = false;
    bool m_eof = true;
    QPointer<QThread> m_worker;
    // Counts Open and Close: the outcome of work started for an earlier result is not applied to
    // the rows of a later one (its queued ending may arrive after the next Open has begun).
    int m_generation = 0;
    std::string m_editTable;   // quoted, "" when read-only
    std::vector<int> m_keyColumns;
    QString m_readOnlyNote;
    // PostgreSQL reads inside a transaction of its own: edits go through a second session so that
    // they are committed when posted (created by the first edit, on the worker).
    std::unique_ptr<TUniConnection> m_editSession;
};

}  // namespace corvantis
