#include "wizard/UPreviewParts.h"

#include <QTableWidget>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UGridPreviewUIPackage, TGridPreviewUIPackage);
CORVANTIS_REGISTER_CLASS(UGridPreviewController, TGridPreviewController);
CORVANTIS_REGISTER_CLASS(UNullPreviewController, TNullPreviewController);

void TGridPreviewUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    grdPreview = Mandatory<QTableWidget>(form, "grdPreview");
}

}  // namespace corvantis
