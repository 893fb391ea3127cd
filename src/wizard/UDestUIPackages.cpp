#include "wizard/UDestUIPackages.h"

#include "base/UClassCreators.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UProcessObjects.h"
#include "wizard/URadioGroup.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UTableDestUIPackage, TTableDestUIPackage);
CORVANTIS_REGISTER_CLASS(USchemaContainUIPackage, TSchemaContainUIPackage);

namespace {

const TClassCreatorRegistration kNItemDestSetPackage(
    "UNItemDestSetUIPackage.TNItemDestSetUIPackage", TTypeCreator([](const std::string& type) {
        return std::unique_ptr<TObject>(std::make_unique<TNItemDestSetUIPackage>(type));
    }));

}  // namespace

void TDestSchemaUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    lblDestSchema = Mandatory<QLabel>(form, "lblDestSchema");
    cbbDestSchema = Mandatory<QComboBox>(form, "cbbDestSchema");
    grdTableList = Optional<QTableWidget>(form, "grdTableList");
}

void TDestTableUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    cbbDestTable = Mandatory<QComboBox>(form, "cbbDestTable");
    btnNewTable = Mandatory<QAbstractButton>(form, "btnNewTable");
    btnRefreshTables = Mandatory<QAbstractButton>(form, "btnRefreshTables");
    cbbLoadType = Mandatory<QComboBox>(form, "cbbLoadType");
    lblUpdateKey = Mandatory<QLabel>(form, "lblUpdateKey");
    cbbUpdateKey = Mandatory<QComboBox>(form, "cbbUpdateKey");
    btnShowTableData = Optional<QAbstractButton>(form, "btnShowTableData");
    btnShowTableCount = Optional<QAbstractButton>(form, "btnShowTableCount");
}

void TTableDestUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    Schema.Bind(form);
    Table.Bind(form);
}

void TDestBatchDBUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    rgConvertType = Mandatory<TRadioGroup>(form, "rgConvertType");
}

void TSchemaContainUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    Schema.Bind(form);
    Batch.Bind(form);
}

TNItemDestSetUIPackage::TNItemDestSetUIPackage(const std::string& type)
    : m_contain(CheckedCast<TUIPackage>(SessionObjectFactory().NewDestSetContainUIPackage(type), type, "TUIPackage"))
{
}

TNItemDestSetUIPackage::~TNItemDestSetUIPackage() = default;

void TNItemDestSetUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    m_contain->Bind(form);
}

}  // namespace corvantis
