// The field-map part of the destination page: which source column goes into which destination field.
#pragma once

#include "wizard/UPartControllers.h"
#include "wizard/UUIPackage.h"

class QAbstractButton;
class QTableWidget;

namespace corvantis {

class TFieldMapUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& form) override;
    QTableWidget* grdFields = nullptr;
    QAbstractButton* btnSelectAll = nullptr;
    QAbstractButton* btnSelectNone = nullptr;
};

// TODO(#16): the grid of the field map, auto-map and its validation texts. Until then the
// destination gets its default fields (every column by name) when the session runs.
class TTableFieldMapController : public TFieldMapController {};

// A destination without a field map (a schema).
class TNullFieldMapController : public TFieldMapController {};

}  // namespace corvantis
