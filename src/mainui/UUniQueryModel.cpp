/*
 * Holds a query's result as text for a table view. Open runs the query on a worker thread and
 * shows its first block of rows, and fetchMore and FetchAll read later blocks, also off the window
 * thread. Only one worker runs at a time: each entry point waits for m_worker or checks it first.
 * Open and Close increase m_generation, and any callback whose captured generation no longer
 * matches drops its block, so a late result never lands in a newer query. Cells are stored as
 * optional strings, empty for SQL NULL.
 */
#include "mainui/UUniQueryModel.h"

#include "db/UUniCancel.h"
#include "db/UUniConnection.h"
#include "periphery/UBackgroundCall.h"

#include <QBrush>
#include <QThread>

#include <climits>
#include <optional>

namespace corvantis {

namespace {

bool IsBinary(const TUniColumnInfo& column)
{
    // Blob, bytes and varbytes columns are shown as hex and cannot be edited.
    switch (column.type) {
    case TFieldType::ftBlob:
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes: return true;
    default: return false;
    }
}

}  // namespace

TUniQueryModel::TUniQueryModel(QObject* parent) : QAbstractTableModel(parent) {}

TUniQueryModel::~TUniQueryModel()
{
    // The destructor waits for any running worker before closing the query.
    WaitIdle();
    if (m_query)
        m_query->Close();
}

void TUniQueryModel::WaitIdle()
{
    if (m_worker)
        m_worker->wait();
}

void TUniQueryModel::Open(TUniConnection* connection, const std::string& sql, const TOpenOptions& options)
{
    // Waiting first means no worker is still reading the query that is about to be replaced.
    WaitIdle();
    beginResetModel();
    ++m_generation;
    if (m_query)
        m_query->Close();
    m_query = std::make_unique<TUniQuery>(connection);
    m_columns.clear();
    m_rows.clear();
    m_recordCount = -1;
    m_rowsAffected = -1;
    m_open = false;
    // eof stays true while the query opens, so canFetchMore refuses to start a fetch before the
    // first block is in.
    m_eof = true;
    m_editTable.clear();
    m_keyColumns.clear();
    m_readOnlyNote.clear();
    endResetModel();

    TUniQuery* query = m_query.get();
    query->SetParamCheck(false);
    query->SetUniDirectional(true);
    query->SetFetchRows(kFetchRows);
    query->SetQueryRecCount(options.countRecords);
    query->SetCanceller(options.canceller);
    query->SetSQL(sql);
    auto block = std::make_shared<TBlock>();
    const bool editable = options.editable;
    const int generation = m_generation;
    // The worker opens the query, takes the column descriptions and record count, finds the edit
    // target, and reads the first block, all before the view changes.
    m_worker = RunInBackground(
        this,
        [query, block, editable] {
            query->Open();
            for (int i = 0; i < query->FieldCount(); ++i)
                block->columns.push_back(query->ColumnInfo(i));
            block->recordCount = query->RecordCount();
            if (editable && !block->columns.empty())
                FindEditTarget(*query, *block);
            ReadBlock(*query, *block, kFetchRows);
        },
        [this, block, generation](const QString& error) {
            // A stale result is dropped without clearing m_worker, because m_worker by then
            // belongs to the later Open or Close.
            if (generation != m_generation)
                return;
            m_worker = nullptr;
            if (error.isEmpty()) {
                beginResetModel();
                m_columns = std::move(block->columns);
                m_recordCount = block->recordCount;
                m_editTable = block->editTable;
                m_keyColumns = block->keyColumns;
                m_readOnlyNote = block->readOnlyNote;
                m_open = true;
                AppendBlock(*block);
                endResetModel();
            } else if (m_query) {
                m_query->Close();
            }
            emit opened(error);
        });
}

void TUniQueryModel::Close()
{
    WaitIdle();
    beginResetModel();
    ++m_generation;
    m_columns.clear();
    m_rows.clear();
    m_open = false;
    m_eof = true;
    m_editTable.clear();
    endResetModel();
    if (!m_query)
        return;
    // Closing ends the reading transaction (PostgreSQL) on the server.
    std::shared_ptr<TUniQuery> query(m_query.release());
    m_worker = RunInBackground(this, [query] { query->Close(); }, [this, generation = m_generation](const QString&) {
        // m_worker is cleared only when no Open or Close has happened since this close began.
        if (generation == m_generation)
            m_worker = nullptr;
    });
}

void TUniQueryModel::ReadBlock(TUniQuery& query, TBlock& block, int maxRows)
{
    const int fields = query.FieldCount();
    // At most maxRows rows are read, stopping early at the end. FetchAll passes INT_MAX, which
    // reads every row that remains.
    for (int n = 0; n < maxRows && !query.Eof(); ++n) {
        TRow row(static_cast<std::size_t>(fields));
        for (int i = 0; i < fields; ++i) {
            // A NULL field keeps an empty optional, which is how CellIsNull tells it apart from an
            // empty string.
            if (!query.IsNull(i))
                row[static_cast<std::size_t>(i)] = query.AsString(i);
        }
        block.rows.push_back(std::move(row));
        query.Next();
    }
    block.eof = query.Eof();
}

void TUniQueryModel::AppendBlock(TBlock& block)
{
    m_rows.reserve(m_rows.size() + block.rows.size());
    for (TRow& row : block.rows)
        m_rows.push_back(std::move(row));
    m_eof = block.eof;
}

void TUniQueryModel::StartFetch(int maxRows, std::function<void(const QString&)> then)
{
    TUniQuery* query = m_query.get();
    auto block = std::make_shared<TBlock>();
    m_worker = RunInBackground(
        this, [query, block, maxRows] { ReadBlock(*query, *block, maxRows); },
        [this, block, then = std::move(then), generation = m_generation](const QString& error) {
            if (generation != m_generation) {
                // A fetch overtaken by a new Open still calls its continuation, with an error, so
                // FetchAll callers always get an answer.
                if (then)
                    then("The result was opened again before all its rows were read.");
                return;
            }
            m_worker = nullptr;
            if (!block->rows.empty()) {
                const int first = static_cast<int>(m_rows.size());
                // The inserted range is inclusive: 100 new rows after 500 existing ones are
                // announced as rows 500 to 599.
                beginInsertRows({}, first, first + static_cast<int>(block->rows.size()) - 1);
                AppendBlock(*block);
                endInsertRows();
            }
            if (!error.isEmpty())
                m_eof = true;   // a broken read ends the result; the rows read so far stay
            else
                m_eof = block->eof;
            emit fetched(error);
            if (then)
                then(error);
        });
}

bool TUniQueryModel::canFetchMore(const QModelIndex& parent) const
{
    // No fetch starts while any worker (an Open, Close or fetch) is running.
    return !parent.isValid() && m_open && !m_eof && !m_worker;
}

void TUniQueryModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        StartFetch(kFetchRows, {});
}

void TUniQueryModel::FetchAll(std::function<void(const QString& error)> done)
{
    if (!m_open || m_eof) {
        // When there is nothing left to read, done is called at once, before FetchAll returns.
        done({});
        return;
    }
    if (m_worker) {
        done("Still reading, try again in a moment.");
        return;
    }
    StartFetch(INT_MAX, std::move(done));
}

int TUniQueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TUniQueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

bool TUniQueryModel::CellIsNull(int row, int column) const
{
    // row and column must be in range; this indexes without checking.
    return !m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].has_value();
}

QString TUniQueryModel::CellText(int row, int column) const
{
    const auto& value = m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    if (!value)
        return {};
    // fromRawData does not copy, which is fine because value outlives bytes here.
    const QByteArray bytes = QByteArray::fromRawData(value->data(), static_cast<qsizetype>(value->size()));
    if (IsBinary(Column(column)))
        return QString::fromLatin1(bytes.toHex().toUpper());
    return QString::fromUtf8(bytes);
}

QVariant TUniQueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return CellText(index.row(), index.column());
    if (role == Qt::ForegroundRole && CellIsNull(index.row(), index.column()))
        return QBrush(Qt::gray);
    return {};
}

QVariant TUniQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return section + 1;   // the record number
    if (section < 0 || section >= columnCount())
        return {};
    return QString::fromStdString(Column(section).name);
}

Qt::ItemFlags TUniQueryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // Only a model that can be edited gets editable cells, and binary columns stay read-only even
    // then.
    if (index.isValid() && IsEditable() && !IsBinary(Column(index.column())))
        result |= Qt::ItemIsEditable;
    return result;
}

}  // namespace corvantis
