// The preview part of the summary page: the first rows as they will arrive.
#pragma once

#include "wizard/UPartControllers.h"
#include "wizard/UUIPackage.h"

class QTableWidget;

namespace corvantis {

class TGridPreviewUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& form) override;
    QTableWidget* grdPreview = nullptr;
};

// TODO(#16): the preview grid under the destination field names.
class TGridPreviewController : public TPreviewController {};

class TNullPreviewController : public TPreviewController {};

}  // namespace corvantis
