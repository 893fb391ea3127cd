// The item-map part of the many-to-many wizard: source tables and the destination table of each.
#pragma once

#include "wizard/UPartControllers.h"
#include "wizard/UUIPackage.h"

#include <string>

class QAbstractButton;
class QTableWidget;

namespace corvantis {

class TItemMapUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& form) override;
    QTableWidget* grdTables = nullptr;
    QAbstractButton* btnSelectAll = nullptr;
    QAbstractButton* btnSelectNone = nullptr;
};

// The empty item-map package of the kinds without an item-map page.
class TNullItemMapUIPackage : public TPartUIPackage {};

// Lists the chosen source tables with their destination: the table of the same name when the
// destination schema has one, else "To Be Created". TODO(#16): the destination choices, the
// fields dialog, the validation texts and the result columns.
class TNToNItemMapController : public TItemMapController {
public:
    std::unique_ptr<TDataConvertView> CreateView() override;
    void SaveSessionOptions() override;
    void LoadSessionOptions() override;
    void RefreshSourceColumn() override;
    void RefreshDestColumn() override;

private:
    void FillGrid();
};

class TNullItemMapController : public TItemMapController {};

}  // namespace corvantis
