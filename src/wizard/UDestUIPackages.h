// The UI packages of the destination pages: schema, table with load type and key, import type.
#pragma once

#include "wizard/UUIPackage.h"

#include <memory>
#include <string>

// Forward declarations are enough because the packages only hold pointers to these widgets.
class QAbstractButton;
class QComboBox;
class QLabel;
class QTableWidget;

namespace corvantis {

class TRadioGroup;

// The schema part: the label and combo of the destination schema and, on the table-set page, the
// grid of the schema's tables. Both composite packages below embed it.
class TDestSchemaUIPackage : public TPartUIPackage {
public:
    TDestSchemaUIPackage();
    QLabel* lblDestSchema = nullptr;
    QComboBox* cbbDestSchema = nullptr;
    QTableWidget* grdTableList = nullptr;   // optional
};

// The table part: the table combo with its new and refresh buttons, the load type, and the
// update-key label and combo that the table view shows only for the Update and Upsert load types.
class TDestTableUIPackage : public TPartUIPackage {
public:
    TDestTableUIPackage();
    QComboBox* cbbDestTable = nullptr;
    QAbstractButton* btnNewTable = nullptr;
    QAbstractButton* btnRefreshTables = nullptr;
    QComboBox* cbbLoadType = nullptr;
    QLabel* lblUpdateKey = nullptr;
    QComboBox* cbbUpdateKey = nullptr;
    QAbstractButton* btnShowTableData = nullptr;    // optional
    QAbstractButton* btnShowTableCount = nullptr;   // optional
};

class TTableDestUIPackage : public TPartUIPackage {
public:
    TTableDestUIPackage();
    // The parts are held by value, so their widget pointers live exactly as long as this package.
    TDestSchemaUIPackage Schema;
    TDestTableUIPackage Table;
};

class TDestBatchDBUIPackage : public TPartUIPackage {
public:
    TDestBatchDBUIPackage();
    // The "Import Type" radio group of the table-set page, whose item text the batch view reads as
    // the load type.
    TRadioGroup* rgConvertType = nullptr;
};

class TSchemaContainUIPackage : public TPartUIPackage {
public:
    TSchemaContainUIPackage();
    TDestSchemaUIPackage Schema;
    TDestBatchDBUIPackage Batch;
};

// The destination-set container package of the element type (for "Table": TSchemaContainUIPackage).
class TNItemDestSetUIPackage : public TPartUIPackage {
public:
    explicit TNItemDestSetUIPackage(const std::string& type);
    ~TNItemDestSetUIPackage() override;
    TUIPackage& Contain() const { return *m_contain; }

private:
    // Owned and created in the constructor. Contain() dereferences it without a check.
    std::unique_ptr<TUIPackage> m_contain;
};

}  // namespace corvantis
