// "Create New Table" of the destination page: proposes the destination table from the source (a
// table's mapped description, or the mapped columns of a query's result) in the create-table dialog.
#pragma once

#include "mainui/UCreateTableCommand.h"
#include "dialect/UTableCreateHelper.h"

#include <memory>
#include <string>

class QWidget;

namespace corvantis {

class TDBObjectFactory;
class TSourceOptions;
class TTableCreator;

class TDestTableCreator {
public:
    using TDone = TCreateTableCommand::TDone;

    // source and target: the database object factories of both sides (not owned); the dialog opens
    // modal to parent's window.
    TDestTableCreator(TDBObjectFactory& source, TDBObjectFactory& target, QWidget* parent);
    ~TDestTableCreator();
    TDestTableCreator(const TDestTableCreator&) = delete;
    TDestTableCreator& operator=(const TDestTableCreator&) = delete;

    void SetSourceOptions(TSourceOptions* options) { m_sourceOptions = options; }   // not owned
    void SetDestSchema(const std::string& schema) { m_destSchema = schema; }

    // Reads and maps the source off the window thread, then shows the dialog; done gets whether a
    // table was created. A source that cannot be read is reported and done is not called.
    void Execute(TDone done);
    std::string GetEnteredTableName() const { return m_command.GetEnteredTableName(); }
    TCreateTableCommand& Command() { return m_command; }

private:
    void ExecuteForTable(TDone done);
    void ExecuteForQuery(TDone done);

    TDBObjectFactory& m_source;
    TDBObjectFactory& m_target;
    QWidget* m_parent;
    std::string m_targetTypeName;
    std::string m_destSchema;
    TSourceOptions* m_sourceOptions = nullptr;   // not owned
    TCreateTableCommand m_command;
    std::unique_ptr<TTableCreator> m_creator;
    TTableCreateHelper m_helper;
};

}  // namespace corvantis
