/*
 * Declares which named widgets each source-page package binds, and how packages nest. Leaf
 * packages list their widgets with Mandatory or Optional, using the object names the page layouts
 * set. Composite packages take in child packages through Contains. Two packages are built at run
 * time from a type string: the show-data package asks the session factory for the origin type's
 * source package, and the source-set package asks it for the choice package. Each owns the result
 * after CheckedCast turns it into a TUIPackage.
 */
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
    // The requested type is passed along as what, together with the expected class name.
    return CheckedCast<TUIPackage>(std::move(object), what, "TUIPackage");
}

}  // namespace

TSourceSchemaUIPackage::TSourceSchemaUIPackage()
{
    Mandatory(lblSourceSchema, "lblSourceSchema");
    Mandatory(cbbSourceSchema, "cbbSourceSchema");
    Mandatory(chkShowViews, "chkShowViews");
}

TSourceTableUIPackage::TSourceTableUIPackage()
{
    Mandatory(lblSourceTable, "lblSourceTable");
    Mandatory(cbbSourceTable, "cbbSourceTable");
    // Optional because the table page layout builds no such button.
    Optional(btnShowSourceTableData, "btnShowSourceTableData");
}

TTableSourceUIPackage::TTableSourceUIPackage()
{
    Contains(Schema);
    Contains(Table);
}

TSourceQueryUIPackage::TSourceQueryUIPackage()
{
    Mandatory(edtSql, "edtSql");
    // The query page builds btnGetFields but no btnRun, so binding must not require either one.
    Optional(btnGetFields, "btnGetFields");
    Optional(btnRun, "btnRun");
}

TQuerySourceUIPackage::TQuerySourceUIPackage() { Contains(Query); }

TShowDataSourceUIPackage::TShowDataSourceUIPackage(const std::string& originType)
    : m_origin(AsPackage(SessionObjectFactory().NewSourceUIPackage(originType), originType))
{
    Contains(*m_origin);
    Optional(grdData, "grdData");
}

TShowDataSourceUIPackage::~TShowDataSourceUIPackage() = default;

TSourceItemsUIPackage::TSourceItemsUIPackage()
{
    Mandatory(btnSelectAll, "btnSelectAll");
    Mandatory(btnSelectNone, "btnSelectNone");
}

void TSourceItemsUIPackage::Bind(QWidget& form)
{
    // The list of a kind's items goes by either name.
    grdTableList = form.findChild<QTableWidget*>("grdTableList");
    // Plain findChild lets a missing grdTableList fall through to grdCollectionList, which goes
    // through FindControl instead. The base Bind runs afterwards for the buttons declared in the
    // constructor.
    if (!grdTableList)
        grdTableList = FindControl<QTableWidget>(form, "grdCollectionList");
    TPartUIPackage::Bind(form);
}

TSchemaChoiceUIPackage::TSchemaChoiceUIPackage()
{
    Contains(Schema);
    Contains(Items);
}

TNItemSourceSetUIPackage::TNItemSourceSetUIPackage(const std::string& type, const std::string& setType)
    : m_choice(AsPackage(SessionObjectFactory().NewSourceSetChoiceUIPackage(type), type)), m_setType(setType)
{
    Contains(*m_choice);
}

TNItemSourceSetUIPackage::~TNItemSourceSetUIPackage() = default;

}  // namespace corvantis
