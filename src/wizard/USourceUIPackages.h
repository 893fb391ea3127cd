// The UI packages of the source pages: schema, table, query, sample grid and the many-item choice.
#pragma once

#include "wizard/UUIPackage.h"

#include <memory>
#include <string>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class QsciScintilla;

namespace corvantis {

class TSourceSchemaUIPackage : public TPartUIPackage {
public:
    TSourceSchemaUIPackage();
    QLabel* lblSourceSchema = nullptr;
    QComboBox* cbbSourceSchema = nullptr;
    QCheckBox* chkShowViews = nullptr;
};

class TSourceTableUIPackage : public TPartUIPackage {
public:
    TSourceTableUIPackage();
    QLabel* lblSourceTable = nullptr;
    QComboBox* cbbSourceTable = nullptr;
    QAbstractButton* btnShowSourceTableData = nullptr;   // optional
};

class TTableSourceUIPackage : public TPartUIPackage {
public:
    TTableSourceUIPackage();
    TSourceSchemaUIPackage Schema;
    TSourceTableUIPackage Table;
};

class TSourceQueryUIPackage : public TPartUIPackage {
public:
    TSourceQueryUIPackage();
    QsciScintilla* edtSql = nullptr;
    QAbstractButton* btnGetFields = nullptr;   // optional
    QAbstractButton* btnRun = nullptr;         // optional
};

class TQuerySourceUIPackage : public TPartUIPackage {
public:
    TQuerySourceUIPackage();
    TSourceQueryUIPackage Query;
};

// The package of the origin type (type + "_Origin") and the optional sample grid.
class TShowDataSourceUIPackage : public TPartUIPackage {
public:
    explicit TShowDataSourceUIPackage(const std::string& originType);
    ~TShowDataSourceUIPackage() override;
    TUIPackage& Origin() const { return *m_origin; }
    QTableWidget* grdData = nullptr;   // optional

private:
    std::unique_ptr<TUIPackage> m_origin;
};

class TSourceItemsUIPackage : public TPartUIPackage {
public:
    TSourceItemsUIPackage();
    void Bind(QWidget& form) override;
    QTableWidget* grdTableList = nullptr;   // "grdTableList", else "grdCollectionList"
    QAbstractButton* btnSelectAll = nullptr;
    QAbstractButton* btnSelectNone = nullptr;
};

class TSchemaChoiceUIPackage : public TPartUIPackage {
public:
    TSchemaChoiceUIPackage();
    TSourceSchemaUIPackage Schema;
    TSourceItemsUIPackage Items;
};

// The source-set choice package of the element type (for "Table": TSchemaChoiceUIPackage).
class TNItemSourceSetUIPackage : public TPartUIPackage {
public:
    TNItemSourceSetUIPackage(const std::string& type, const std::string& setType);
    ~TNItemSourceSetUIPackage() override;
    TUIPackage& Choice() const { return *m_choice; }
    const std::string& SetType() const { return m_setType; }

private:
    std::unique_ptr<TUIPackage> m_choice;
    std::string m_setType;
};

}  // namespace corvantis
