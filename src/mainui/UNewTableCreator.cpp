/*
 * Each Execute builds a fresh command, helper and table creator. The creator runs SQL through the
 * factory's executor, and the command uses the factory's dictionary. An empty design is then
 * shown, and its closing callback records the entered name before passing the result on.
 */
#include "mainui/UNewTableCreator.h"

#include "db/UUniSqlExecutor.h"
#include "dialect/UTableCreateHelper.h"
#include "dialect/UTableCreator.h"
#include "logon/UDBObjectFactory.h"

namespace corvantis {

TNewTableCreator::TNewTableCreator(TDBObjectFactory& factory, QWidget* parent) : m_factory(factory), m_parent(parent) {}

TNewTableCreator::~TNewTableCreator() = default;

void TNewTableCreator::Execute(TDone done)
{
    m_command = std::make_unique<TCreateTableCommand>(m_parent);
    m_helper = std::make_unique<TTableCreateHelper>();
    m_creator = TDBObjectFactory::CreateTableCreator<TTableCreator>(m_factory.GetTypeName());
    m_creator->SetExecutor(&m_factory.GetSqlExecutor());
    m_command->SetDictionary(m_factory.GetDictionary());
    m_command->SetHelper(m_helper.get());
    m_command->SetTableCreator(m_creator.get());
    m_helper->DestTableName.clear();
    m_enteredTableName.clear();
    // The name is stored before done runs, so done can already read it through
    // GetEnteredTableName.
    m_command->ShowForFields([this, done = std::move(done)](bool created) {
        m_enteredTableName = m_command->GetEnteredTableName();
        if (done)
            done(created);
    });
}

}  // namespace corvantis
