// "Create Table" of the object tree: an empty design in the create-table dialog, created on the
// database of one side.
#pragma once

#include "mainui/UCreateTableCommand.h"

#include <memory>
#include <string>

class QWidget;

namespace corvantis {

class TDBObjectFactory;
class TTableCreateHelper;
class TTableCreator;

class TNewTableCreator {
public:
    using TDone = TCreateTableCommand::TDone;

    // factory: the side the table is created on (not owned); the dialog opens modal to parent's window.
    TNewTableCreator(TDBObjectFactory& factory, QWidget* parent);
    ~TNewTableCreator();
    TNewTableCreator(const TNewTableCreator&) = delete;
    TNewTableCreator& operator=(const TNewTableCreator&) = delete;

    // Shows an empty design; done gets whether a table was created. The command, helper and
    // creator of one call are freed when the next call starts or this object goes.
    void Execute(TDone done);
    // The table name of the last dialog, kept once it has closed.
    const std::string& GetEnteredTableName() const { return m_enteredTableName; }
    TCreateTableCommand* Command() const { return m_command.get(); }

private:
    TDBObjectFactory& m_factory;
    QWidget* m_parent;
    std::unique_ptr<TCreateTableCommand> m_command;
    std::unique_ptr<TTableCreateHelper> m_helper;
    std::unique_ptr<TTableCreator> m_creator;
    std::string m_enteredTableName;
};

}  // namespace corvantis
