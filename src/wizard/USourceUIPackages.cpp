#include "wizard/USourceUIPackages.h"

#include "base/UClassCreators.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UProcessObjects.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

#include <Qsci/qsciscintilla.h>

namespace corvantis {

CORVANTIS_REGISTER_CLASS(UTableSourceUIPackage, TTableSourceUIPackage);
CORVANTIS_REGISTER_CLASS(UQuerySourceUIPackage, TQuerySourceUIPackage);
CORVANTIS_REGISTER_CLASS(USchemaChoiceUIPackage, TSchemaChoiceUIPackage);

namespace {

const TClassCreatorRegistration kShowDataPackage(
    "UShowDataSourceUIPackage.TShowDataSourceUIPackage", TTypeCreator([](const std::string& type) {
        return std::unique_ptr<TObject>(std::make_unique<TShowDataSourceUIPackage>(type));
    }));
const TClassCreatorRegistration kNItemSourceSetPackage(
    "UNItemSourceSetUIPackage.TNItemSourceSetUIPackage",
    TSetTypeCreator([](const std::string& type, const std::string& setType) {
        return std::unique_ptr<TObject>(std::make_unique<TNItemSourceSetUIPackage>(type, setType));
    }));

std::unique_ptr<TUIPackage> AsPackage(std::unique_ptr<TObject> object, std::string_view what)
{
    return CheckedCast<TUIPackage>(std::move(object), what, "TUIPackage");
}

}  // namespace

void TSourceSchemaUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    lblSourceSchema = Mandatory<QLabel>(form, "lblSourceSchema");
    cbbSourceSchema = Mandatory<QComboBox>(form, "cbbSourceSchema");
    chkShowViews = Mandatory<QCheckBox>(form, "chkShowViews");
}

void TSourceTableUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    lblSourceTable = Mandatory<QLabel>(form, "lblSourceTable");
    cbbSourceTable = Mandatory<QComboBox>(form, "cbbSourceTable");
    btnShowSourceTableData = Optional<QAbstractButton>(form, "btnShowSourceTableData");
}

void TTableSourceUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    Schema.Bind(form);
    Table.Bind(form);
}

void TSourceQueryUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    edtSql = Mandatory<QsciScintilla>(form, "edtSql");
    btnGetFields = Optional<QAbstractButton>(form, "btnGetFields");
    btnRun = Optional<QAbstractButton>(form, "btnRun");
}

void TQuerySourceUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    Query.Bind(form);
}

TShowDataSourceUIPackage::TShowDataSourceUIPackage(const std::string& originType)
    : m_origin(AsPackage(SessionObjectFactory().NewSourceUIPackage(originType), originType))
{
}

TShowDataSourceUIPackage::~TShowDataSourceUIPackage() = default;

void TShowDataSourceUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    m_origin->Bind(form);
    grdData = Optional<QTableWidget>(form, "grdData");
}

void TSourceItemsUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    grdTableList = Optional<QTableWidget>(form, "grdTableList");
    if (!grdTableList)
        grdTableList = Mandatory<QTableWidget>(form, "grdCollectionList");
    btnSelectAll = Mandatory<QAbstractButton>(form, "btnSelectAll");
    btnSelectNone = Mandatory<QAbstractButton>(form, "btnSelectNone");
}

void TSchemaChoiceUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    Schema.Bind(form);
    Items.Bind(form);
}

TNItemSourceSetUIPackage::TNItemSourceSetUIPackage(const std::string& type, const std::string& setType)
    : m_choice(AsPackage(SessionObjectFactory().NewSourceSetChoiceUIPackage(type), type)), m_setType(setType)
{
}

TNItemSourceSetUIPackage::~TNItemSourceSetUIPackage() = default;

void TNItemSourceSetUIPackage::Bind(QWidget& form)
{
    TPartUIPackage::Bind(form);
    m_choice->Bind(form);
}

}  // namespace corvantis
