/*
 * Prepares the create-table dialog for a conversion's destination: the source's table or query is
 * read and mapped to the target's types on a worker thread, then the dialog command opens with
 * that proposal. The command, helper and table creator are set up once in the constructor and all
 * act on the target database. The file also registers two hooks when its static objects are
 * initialized: creating a destination table from the destination page, and viewing source rows
 * from the item-map page.
 */
#include "mainui/UDestTableCreator.h"

#include "db/UUniConnection.h"
#include "db/UUniSqlExecutor.h"
#include "dialect/UTableCreator.h"
#include "dialect/UTableInfoMapper.h"
#include "logon/UDBObjectFactory.h"
#include "options/USourceOptions.h"
#include "options/UTableSourceOptions.h"
#include "periphery/UBackgroundCall.h"
#include "periphery/UUiErrorHandler.h"

#include "base/UStrUtils.h"
#include "options/UProcessObjects.h"
#include "mainui/UViewDataForm.h"
#include "wizard/UDestViews.h"
#include "wizard/UItemMapParts.h"

#include <QApplication>
#include <QTimer>

namespace corvantis {

TDestTableCreator::TDestTableCreator(TDBObjectFactory& source, TDBObjectFactory& target, QWidget* parent)
    : m_source(source), m_target(target), m_parent(parent), m_targetTypeName(target.GetTypeName()), m_command(parent)
{
    // The command works on the target's dictionary and executes through a creator made for the
    // target's type name.
    m_command.SetDictionary(target.GetDictionary());
    m_command.SetHelper(&m_helper);
    m_creator = TDBObjectFactory::CreateTableCreator<TTableCreator>(m_targetTypeName);
    m_creator->SetExecutor(&target.GetSqlExecutor());
    m_command.SetTableCreator(m_creator.get());
}

TDestTableCreator::~TDestTableCreator() = default;

void TDestTableCreator::Execute(TDone done)
{
    // Any source that is not a table source, null included, takes the query path.
    if (dynamic_cast<TTableSourceOptions*>(m_sourceOptions))
        ExecuteForTable(std::move(done));
    else
        ExecuteForQuery(std::move(done));
}

void TDestTableCreator::ExecuteForTable(TDone done)
{
    auto& table = dynamic_cast<TTableSourceOptions&>(*m_sourceOptions);
    auto mapped = std::make_shared<std::unique_ptr<TTableInfo>>();
    TDBObjectFactory* source = &m_source;
    TDBObjectFactory* target = &m_target;
    // Everything the worker needs is copied here, on the window thread, so the worker never reads
    // the options object.
    const std::string schema = table.Schema();
    const std::string sourceTable = table.TableName();
    const std::string destTable = table.DestItemName;
    const std::string destSchema = m_destSchema;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // On an error only the message is shown: done is not called and the dialog does not open.
    RunInBackground(
        &m_command.Dialog(),
        [=] {
            TTableInfoMapper mapper(source->GetDictionary());
            *mapped = mapper.Map(source->GetConnection().ProviderName(), schema, destTable, destSchema,
                                 target->GetConnection().ProviderName(), sourceTable);
        },
        [this, mapped, done = std::move(done)](const QString& error) mutable {
            QApplication::restoreOverrideCursor();
            if (!error.isEmpty()) {
                HandleUiError(m_parent, error);
                return;
            }
            m_command.ShowForTableInfo(**mapped, std::move(done));
        });
}

void TDestTableCreator::ExecuteForQuery(TDone done)
{
    // The destination name and schema are set before the worker starts; without source options the
    // worker only clears the fields and the dialog opens with none.
    m_helper.DestSchema = m_destSchema;
    m_helper.DestTableName = m_sourceOptions ? m_sourceOptions->DestItemName : std::string();
    TSourceOptions* options = m_sourceOptions;
    TTableCreateHelper* helper = &m_helper;
    const std::string targetType = m_target.GetConnection().ProviderName();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunInBackground(
        &m_command.Dialog(),
        [options, helper, targetType] {
            helper->MappedFields.Clear();
            helper->PlainFieldNames.clear();
            if (!options)
                return;
            options->FillTableStruct();
            const TTableStruct& columns = options->TableStruct();
            // Names made unique first, so that two result columns of one name both become columns.
            const auto proposal = ProposePlainFields(columns.ColumnNames, {});
            TNameValueList fieldTypes;
            // The i-th proposed name takes the type of the i-th result column, looked up by that
            // column's original name.
            for (std::size_t i = 0; i < proposal.size(); ++i)
                fieldTypes.SetValue(proposal[i].first, std::string(FieldTypeName(columns.FieldTypeOf(columns.ColumnNames[i]))));
            for (const auto& column : proposal)
                helper->PlainFieldNames.push_back(column.first);
            helper->MapQueryFields(fieldTypes, targetType);
        },
        [this, done = std::move(done)](const QString& error) mutable {
            QApplication::restoreOverrideCursor();
            if (!error.isEmpty()) {
                HandleUiError(m_parent, error);
                return;
            }
            m_command.ShowForFields(std::move(done));
        });
}

namespace {

// "Create New Table" of the destination page: the dialog proposes the table from the page's source;
// the page then lists the tables again and selects the new one.
void CreateNewDestTable(QWidget* page, const std::string& schema, TSourceOptions* source, TNewDestTableDone done)
{
    auto creator = std::make_shared<TDestTableCreator>(SourceDBObjectFactory(), TargetDBObjectFactory(), page);
    creator->SetSourceOptions(source);
    creator->SetDestSchema(schema);
    // The creator lives until its dialog has closed.
    creator->Execute([creator, done = std::move(done)](bool created) {
        if (done)
            done(created ? Trim(creator->GetEnteredTableName()) : std::string());
        // A copy outlives this callback until the event loop's next turn, so the creator is not
        // destroyed while its own callback is running.
        QTimer::singleShot(0, [keep = creator] {});
    });
}

// Registers the hook while the static objects are initialized; the flag itself is not read.
const bool kNewDestTableHookInstalled = [] {
    SetNewDestTableHook(CreateNewDestTable);
    return true;
}();

// The "..." of a source table on the item-map page: its rows in the data viewer, which goes when closed.
void ViewSourceData(QWidget* parent, const std::string& sql)
{
    auto* viewer = new TViewDataForm(parent);
    // Deleted when closed; bound to the source factory so the statement runs on the source
    // database.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->Bind(SourceDBObjectFactory());
    viewer->ShowStatement(sql);
}

const bool kViewSourceDataHookInstalled = [] {
    SetViewSourceDataHook(ViewSourceData);
    return true;
}();

}  // namespace

}  // namespace corvantis
