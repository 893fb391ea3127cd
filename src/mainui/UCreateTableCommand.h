// Shows the create-table dialog for a proposed table: the columns of a query's result, or the
// description of a source table mapped to the target; the schemas are listed off the window thread.
#pragma once

#include "dialect/UTableInfo.h"
#include "mainui/UCreateTableDlg.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace corvantis {

class TDBDictionary;
class TTableCreateHelper;
class TTableCreator;

class TCreateTableCommand {
public:
    using TDone = std::function<void(bool created)>;

    // The dialog opens modal to parent's window.
    explicit TCreateTableCommand(QWidget* parent);
    ~TCreateTableCommand();
    TCreateTableCommand(const TCreateTableCommand&) = delete;
    TCreateTableCommand& operator=(const TCreateTableCommand&) = delete;

    void SetDictionary(TDBDictionary* dictionary) { m_dictionary = dictionary; }   // not owned
    void SetTableCreator(TTableCreator* creator);                                  // not owned
    void SetHelper(TTableCreateHelper* helper) { m_helper = helper; }              // not owned

    // Lists the schemas, fills the dialog from the description, shows it; done gets the result.
    void ShowForTableInfo(const TTableInfo& tableInfo, TDone done);
    // Shows the dialog for the helper's table name and its mapped fields (or its plain field names
    // with the creator's default type); done gets the result.
    void ShowForFields(TDone done);
    // The table name typed in the dialog, as typed.
    std::string GetEnteredTableName() const;

    TCreateTableDlg& Dialog() const { return *m_dialog; }

private:
    // Lists the schemas of the dictionary off the window thread, fills the dialog's box, then fill.
    void FillSchemasThen(const std::string& schema, std::function<void()> fill);
    TCreateTableDlg::TColumnProposal ProposedColumns() const;

    QPointer<TCreateTableDlg> m_dialog;
    TDBDictionary* m_dictionary = nullptr;    // not owned
    TTableCreator* m_creator = nullptr;       // not owned
    TTableCreateHelper* m_helper = nullptr;   // not owned
};

// Plain field names made into proposed columns: an empty name becomes "Field_" + its position (from
// 0); a name already used gets "_2", "_3", ... (the first unused).
TCreateTableDlg::TColumnProposal ProposePlainFields(const std::vector<std::string>& names, const std::string& type);

}  // namespace corvantis
