#include "wizard/UItemMapParts.h"

#include "base/UClassCreators.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/USourceSetOptions.h"

#include <QAbstractButton>
#include <QTableWidget>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UItemMapUIPackage, TItemMapUIPackage);
CORVANTIS_REGISTER_CLASS(UNullItemMapUIPackage, TNullItemMapUIPackage);
CORVANTIS_REGISTER_CLASS(UNullItemMapController, TNullItemMapController);

namespace {

const TClassCreatorRegistration kNToNItemMapController(
    "UNToNItemMapController.TNToNItemMapController", TConvertTypeCreator([](const TConvertTypeOptions&) {
        return std::unique_ptr<TObject>(std::make_unique<TNToNItemMapController>());
    }));

enum TColumn { kInclude, kSource, kDest };

}  // namespace

void TItemMapUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    grdTables = Mandatory<QTableWidget>(form, "grdTables");
    btnSelectAll = Mandatory<QAbstractButton>(form, "btnSelectAll");
    btnSelectNone = Mandatory<QAbstractButton>(form, "btnSelectNone");
}

std::unique_ptr<TDataConvertView> TNToNItemMapController::CreateView()
{
    auto& package = PackageAs<TItemMapUIPackage>("TItemMapUIPackage");
    auto view = std::make_unique<TDataConvertView>(package.Form());
    QTableWidget* grid = package.grdTables;
    auto checkAll = [grid](bool on) {
        for (int r = 0; r < grid->rowCount(); ++r)
            grid->item(r, kInclude)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    QObject::connect(package.btnSelectAll, &QAbstractButton::clicked, grid, [checkAll] { checkAll(true); });
    QObject::connect(package.btnSelectNone, &QAbstractButton::clicked, grid, [checkAll] { checkAll(false); });
    return view;
}

void TNToNItemMapController::RefreshSourceColumn()
{
    auto& options = ModelAs<TNToNItemMapOptions>();
    auto* sourceSet = dynamic_cast<TNItemSourceSetOptions*>(options.SourceSetLink());
    auto* destSet = dynamic_cast<TNItemDestSetOptions*>(options.DestSetLink());
    if (!sourceSet || !destSet)
        return;
    options.SetItemsFromNames(sourceSet->Items());
    for (auto& item : options.Items) {
        const std::string name = destSet->Contain().CleanName(item.SourceItem);
        item.DestItem = destSet->Contain().IsNewItem(name) ? kToBeCreated : name;
    }
    FillGrid();
}

void TNToNItemMapController::RefreshDestColumn()
{
    RefreshSourceColumn();
}

void TNToNItemMapController::FillGrid()
{
    QTableWidget* grid = PackageAs<TItemMapUIPackage>("TItemMapUIPackage").grdTables;
    const auto& items = ModelAs<TNToNItemMapOptions>().Items;
    grid->setRowCount(0);
    grid->setRowCount(static_cast<int>(items.size()));
    for (int r = 0; r < static_cast<int>(items.size()); ++r) {
        auto* include = new QTableWidgetItem;
        include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        include->setCheckState(items[r].Selected ? Qt::Checked : Qt::Unchecked);
        grid->setItem(r, kInclude, include);
        grid->setItem(r, kSource, new QTableWidgetItem(QString::fromStdString(items[r].SourceItem)));
        grid->setItem(r, kDest, new QTableWidgetItem(QString::fromStdString(items[r].DestItem)));
    }
}

void TNToNItemMapController::SaveSessionOptions()
{
    QTableWidget* grid = PackageAs<TItemMapUIPackage>("TItemMapUIPackage").grdTables;
    auto& items = ModelAs<TNToNItemMapOptions>().Items;
    for (int r = 0; r < grid->rowCount() && r < static_cast<int>(items.size()); ++r)
        items[r].Selected = grid->item(r, kInclude)->checkState() == Qt::Checked;
}

void TNToNItemMapController::LoadSessionOptions()
{
    FillGrid();
}

}  // namespace corvantis
