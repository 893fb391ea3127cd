/*
 * Registers the destination UI packages with the class creator and lists, in each constructor, the
 * widget fields the package binds and the names they are looked up by, either mandatory or
 * optional. Composite packages such as the table destination and the schema container do not list
 * widgets of their own. Instead they join their sub-packages through Contains. The N-item
 * destination-set package asks the session object factory for a container package of its type,
 * owns it and joins it the same way.
 */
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

// Registered with a creator that passes the requested type string to the constructor, because the
// package picks its container package by that type.
const TClassCreatorRegistration kNItemDestSetPackage(
    "UNItemDestSetUIPackage.TNItemDestSetUIPackage", TTypeCreator([](const std::string& type) {
        return std::unique_ptr<TObject>(std::make_unique<TNItemDestSetUIPackage>(type));
    }));

}  // namespace

TDestSchemaUIPackage::TDestSchemaUIPackage()
{
    Mandatory(lblDestSchema, "lblDestSchema");
    Mandatory(cbbDestSchema, "cbbDestSchema");
    // Optional because only the table-set page has a grid of the schema's tables; the single-table
    // "Dest" page shows the schema combo alone.
    Optional(grdTableList, "grdTableList");
}

TDestTableUIPackage::TDestTableUIPackage()
{
    Mandatory(cbbDestTable, "cbbDestTable");
    Mandatory(btnNewTable, "btnNewTable");
    Mandatory(btnRefreshTables, "btnRefreshTables");
    Mandatory(cbbLoadType, "cbbLoadType");
    Mandatory(lblUpdateKey, "lblUpdateKey");
    Mandatory(cbbUpdateKey, "cbbUpdateKey");
    // These two buttons may be absent from the page, so their pointers can stay null.
    Optional(btnShowTableData, "btnShowTableData");
    Optional(btnShowTableCount, "btnShowTableCount");
}

TTableDestUIPackage::TTableDestUIPackage()
{
    // Joins the schema and table parts, so one package binds the whole "Dest" page.
    Contains(Schema);
    Contains(Table);
}

TDestBatchDBUIPackage::TDestBatchDBUIPackage() { Mandatory(rgConvertType, "rgConvertType"); }

TSchemaContainUIPackage::TSchemaContainUIPackage()
{
    Contains(Schema);
    Contains(Batch);
}

// The factory builds the container for the type, and CheckedCast checks that it is a TUIPackage
// before the unique_ptr takes ownership. The type and the expected class name are passed along,
// presumably for a failure message.
TNItemDestSetUIPackage::TNItemDestSetUIPackage(const std::string& type)
    : m_contain(CheckedCast<TUIPackage>(SessionObjectFactory().NewDestSetContainUIPackage(type), type, "TUIPackage"))
{
    // m_contain is set by the initializer list before this body runs, so the dereference here
    // always sees the created container.
    Contains(*m_contain);
}

TNItemDestSetUIPackage::~TNItemDestSetUIPackage() = default;

}  // namespace corvantis
