#include "wizard/UFieldMapParts.h"

#include <QAbstractButton>
#include <QTableWidget>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UFieldMapUIPackage, TFieldMapUIPackage);
CORVANTIS_REGISTER_CLASS(UTableFieldMapController, TTableFieldMapController);
CORVANTIS_REGISTER_CLASS(UNullFieldMapController, TNullFieldMapController);

void TFieldMapUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    grdFields = Mandatory<QTableWidget>(form, "grdFields");
    btnSelectAll = Mandatory<QAbstractButton>(form, "btnSelectAll");
    btnSelectNone = Mandatory<QAbstractButton>(form, "btnSelectNone");
}

}  // namespace corvantis
