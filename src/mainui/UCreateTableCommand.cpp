/*
 * Drives the create-table dialog. Before the dialog is shown, the schema list is read from the
 * dictionary in a background call under a wait cursor. When that call completes, the dialog is
 * filled, the caller's fill step runs, and the dialog is shown modally with the completion
 * callback. Proposed columns come from an existing table's info, from the helper's mapped fields,
 * or from plain field names made unique with numeric suffixes.
 */
#include "mainui/UCreateTableCommand.h"

#include "base/UStrUtils.h"
#include "dialect/UDBDictionary.h"
#include "dialect/UTableCreateHelper.h"
#include "dialect/UTableCreator.h"
#include "periphery/UBackgroundCall.h"
#include "periphery/UUiErrorHandler.h"

#include <QApplication>

#include <algorithm>

namespace corvantis {

namespace {

struct TSchemaList {
    bool serverDatabase = false;
    std::vector<std::string> names;
    std::string current;
};

// The comparison ignores case, so "ID" and "id" count as the same column.
bool NameUsed(const TCreateTableDlg::TColumnProposal& columns, const std::string& name)
{
    return std::any_of(columns.begin(), columns.end(), [&](const auto& column) { return EqualsIgnoreCase(column.first, name); });
}

}  // namespace

TCreateTableDlg::TColumnProposal ProposePlainFields(const std::vector<std::string>& names, const std::string& type)
{
    TCreateTableDlg::TColumnProposal columns;
    for (std::size_t index = 0; index < names.size(); ++index) {
        // An empty name takes its position: an empty third name becomes Field_2.
        std::string name = names[index].empty() ? "Field_" + std::to_string(index) : names[index];
        // On a clash, the first free suffix from 2 upwards is added. For example, the names a, A,
        // a become a, A_2, a_3, because a_2 already matches A_2.
        if (NameUsed(columns, name)) {
            int suffix = 2;
            while (NameUsed(columns, name + "_" + std::to_string(suffix)))
                ++suffix;
            name += "_" + std::to_string(suffix);
        }
        columns.emplace_back(name, type);
    }
    return columns;
}

TCreateTableCommand::TCreateTableCommand(QWidget* parent) : m_dialog(new TCreateTableDlg(parent)) {}

TCreateTableCommand::~TCreateTableCommand()
{
    // Destruction of the dialog is deferred to the Qt event loop rather than done at once.
    if (m_dialog)
        m_dialog->deleteLater();
}

void TCreateTableCommand::SetTableCreator(TTableCreator* creator)
{
    m_creator = creator;
    m_dialog->SetCreator(creator);
}

void TCreateTableCommand::FillSchemasThen(const std::string& schema, std::function<void()> fill)
{
    auto list = std::make_shared<TSchemaList>();
    // The background work captures this pointer copy and the shared list, not this object.
    TDBDictionary* dictionary = m_dictionary;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunInBackground(
        m_dialog,
        [dictionary, list] {
            // Without a dictionary, or for a database that is not a server database, the list
            // stays empty and serverDatabase stays false.
            if (!dictionary)
                return;
            list->serverDatabase = dictionary->IsServerDatabase();
            if (!list->serverDatabase)
                return;
            list->names = dictionary->GetSchemaNames();
            // An empty current schema falls back to the dictionary's default schema.
            list->current = dictionary->CurrentSchema().empty() ? dictionary->GetDefaultSchema() : dictionary->CurrentSchema();
        },
        [this, list, schema, fill = std::move(fill)](const QString& error) {
            // The cursor is restored before the error check, so it is restored on failure too.
            QApplication::restoreOverrideCursor();
            if (!error.isEmpty()) {
                // On error the dialog is not filled and fill is never called, so the dialog is not
                // shown and done does not run.
                HandleUiError(m_dialog->parentWidget(), error);
                return;
            }
            // A schema passed in by the caller takes precedence over the schema the dictionary
            // reports.
            m_dialog->FillSchemas(list->serverDatabase, list->names, schema.empty() ? list->current : schema);
            fill();
        });
}

void TCreateTableCommand::ShowForTableInfo(const TTableInfo& tableInfo, TDone done)
{
    // The table info is copied into the callback because the callback runs only after the
    // background call completes.
    FillSchemasThen(tableInfo.SchemaName, [this, tableInfo, done = std::move(done)]() mutable {
        m_dialog->FillFromTableInfo(tableInfo);
        m_dialog->ShowModal(std::move(done));
    });
}

TCreateTableDlg::TColumnProposal TCreateTableCommand::ProposedColumns() const
{
    if (!m_helper)
        return {};
    // Mapped fields take precedence over plain field names.
    if (!m_helper->MappedFields.Empty())
        return {m_helper->MappedFields.begin(), m_helper->MappedFields.end()};
    // This path dereferences m_creator for the default field type, so SetTableCreator must have
    // been called first.
    return ProposePlainFields(m_helper->PlainFieldNames, m_creator->DefaultFieldType());
}

void TCreateTableCommand::ShowForFields(TDone done)
{
    // The helper's destination schema preselects the schema; without a helper, the schema the
    // dictionary reports is used.
    const std::string schema = m_helper ? m_helper->DestSchema : std::string();
    FillSchemasThen(schema, [this, done = std::move(done)]() mutable {
        m_dialog->SetTableName(m_helper ? m_helper->DestTableName : std::string());
        m_dialog->SetProposedColumns(ProposedColumns());
        m_dialog->ShowModal(std::move(done));
    });
}

std::string TCreateTableCommand::GetEnteredTableName() const { return m_dialog->TableName(); }

}  // namespace corvantis
