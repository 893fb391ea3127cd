// The main window's database tools: SQL windows of either side, a table's data, a new table and a
// table's structure in the create-table dialog, database information.
#include "mainui/UMainForm.h"

#include "base/UStrUtils.h"
#include "db/UUniConnection.h"
#include "dialect/UDBDictionary.h"
#include "dialect/UTableCreator.h"
#include "logon/UDBObjectFactory.h"
#include "mainui/UCreateTableCommand.h"
#include "mainui/UDBConvertFormManager.h"
#include "mainui/UDBInfoDlg.h"
#include "mainui/UDBObjectView.h"
#include "mainui/UNewTableCreator.h"
#include "mainui/USqlForm.h"
#include "periphery/UMessageDlg.h"
#include "periphery/UUiErrorHandler.h"

#include <QFileDialog>
#include <QFileInfo>

namespace corvantis {

// With a provider name P, this gives "Source P:" or "Target P:", so a query window is captioned
// "Source P: Query".
QString TMainForm::SidePrefix(TSide side) const
{
    return QString(side == TSide::Source ? "Source " : "Target ") + ProviderName(side) + ":";
}

TSqlForm* TMainForm::OpenSqlForm(TSide side, const QString& caption)
{
    // The form manager opens the window on the side's factory. It may return null, which every
    // caller checks.
    return m_formManager->OpenSqlForm(Factory(side), caption);
}

void TMainForm::OpenSqlQuery(TSide side) { OpenSqlForm(side, SidePrefix(side) + " Query"); }

// The dialog opens without blocking and deletes itself when closed. fileSelected fires only on
// accept, and ExistingFile allows only a file that exists. The new window's caption ends with the
// file's name, without its directory.
void TMainForm::OpenSqlFile(TSide side)
{
    auto* dialog = new QFileDialog(this, side == TSide::Source ? "Open Source Sql File" : "Open Target Sql File");
    dialog->setObjectName("dlgOpenSqlFile");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter("Sql File (*.sql)");
    dialog->setDefaultSuffix("sql");
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this, side](const QString& file) {
        RunGuarded(this, [&] {
            if (TSqlForm* form = OpenSqlForm(side, SidePrefix(side) + " " + QFileInfo(file).fileName()))
                form->LoadFile(file);
        });
    });
    dialog->open();
}

void TMainForm::ViewTableData(TSide side)
{
    TDBObjectView& objects = ObjectView(side);
    const std::string name = objects.SelectedObjectName();
    // Both a selected object and a dictionary are needed, because the SELECT text comes from the
    // dictionary.
    if (name.empty() || !objects.Dictionary()) {
        ShowMessageDlg(this, QMessageBox::Information, "Please select a " + ProviderName(side) + " table or view.");
        return;
    }
    const QString sql = QString::fromStdString(objects.Dictionary()->GetSelectAllSql(objects.CurrentSchema(), name));
    // The caption carries the whole SELECT text; the new window is filled with it and run at once.
    if (TSqlForm* form = OpenSqlForm(side, SidePrefix(side) + " " + sql)) {
        form->SetText(sql);
        form->Run();
    }
}

void TMainForm::CreateTable(TDBObjectView& objects)
{
    // The dialog lists schemas and creates on the tree's connection: not while the tree lists.
    TDBObjectFactory* factory = objects.ObjectFactory();
    if (!factory || objects.IsListing())
        return;
    // Replacing m_newTable frees the previous creator together with its command and dialog.
    m_newTable = std::make_unique<TNewTableCreator>(*factory, this);
    TNewTableCreator* creator = m_newTable.get();
    // After the dialog closes, the tree refreshes and selects the trimmed entered name, or nothing
    // when no table was created.
    creator->Execute([&objects, creator](bool created) {
        objects.RefreshAndSelect(created ? Trim(creator->GetEnteredTableName()) : std::string());
    });
}

void TMainForm::ViewTableStruct(TDBObjectView& objects, const TTableInfo& tableInfo)
{
    TDBObjectFactory* factory = objects.ObjectFactory();
    if (!factory)
        return;
    // The dialog of an earlier showing goes before the creator it shows with.
    m_structViewer.reset();
    // Built from the factory's type name only. It gets no SQL executor, and the dialog is
    // read-only.
    m_structCreator = TDBObjectFactory::CreateTableCreator<TTableCreator>(factory->GetTypeName());
    m_structViewer = std::make_unique<TCreateTableCommand>(this);
    m_structViewer->SetDictionary(objects.Dictionary());
    m_structViewer->SetTableCreator(m_structCreator.get());
    m_structViewer->Dialog().SetReadOnly(true);
    m_structViewer->ShowForTableInfo(tableInfo, {});
}

void TMainForm::ShowDatabaseInformation()
{
    // Shows information on both sides' factories; the dialog frees itself on close.
    auto* dialog = new TDBInfoDlg(m_sourceDB, m_targetDB, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace corvantis
