// The main window's database tools: SQL windows of either side, a table's data, database information.
#include "mainui/UMainForm.h"

#include "db/UUniConnection.h"
#include "dialect/UDBDictionary.h"
#include "logon/UDBObjectFactory.h"
#include "mainui/UDBConvertFormManager.h"
#include "mainui/UDBInfoDlg.h"
#include "mainui/UDBObjectView.h"
#include "mainui/USqlForm.h"
#include "periphery/UMessageDlg.h"
#include "periphery/UUiErrorHandler.h"

#include <QFileDialog>
#include <QFileInfo>

namespace corvantis {

QString TMainForm::SidePrefix(TSide side) const
{
    return QString(side == TSide::Source ? "Source " : "Target ") + ProviderName(side) + ":";
}

TSqlForm* TMainForm::OpenSqlForm(TSide side, const QString& caption)
{
    return m_formManager->OpenSqlForm(Factory(side), caption);
}

void TMainForm::OpenSqlQuery(TSide side) { OpenSqlForm(side, SidePrefix(side) + " Query"); }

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
    if (name.empty() || !objects.Dictionary()) {
        ShowMessageDlg(this, QMessageBox::Information, "Please select a " + ProviderName(side) + " table or view.");
        return;
    }
    const QString sql = QString::fromStdString(objects.Dictionary()->GetSelectAllSql(objects.CurrentSchema(), name));
    if (TSqlForm* form = OpenSqlForm(side, SidePrefix(side) + " " + sql)) {
        form->SetText(sql);
        form->Run();
    }
}

// TODO(#16): the create-table dialog for a new table of that side, then the tree refreshed.
void TMainForm::CreateTable(TDBObjectView& /*objects*/) { ShowNotAvailable("Create Table"); }

// TODO(#16): the table's structure in the create-table dialog, read-only.
void TMainForm::ViewTableStruct(TDBObjectView& /*objects*/) { ShowNotAvailable("View Table Struct"); }

void TMainForm::ShowDatabaseInformation()
{
    auto* dialog = new TDBInfoDlg(m_sourceDB, m_targetDB, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace corvantis
