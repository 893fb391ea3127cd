/*
 * An editable combo box that adds no typed entries and opens its list only when the gate allows.
 */
#include "db/ui/UDatabaseComboBox.h"

namespace corvantis {

TDatabaseComboBox::TDatabaseComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void TDatabaseComboBox::showPopup()
{
    if (!m_gate || m_gate())
        ShowListPopup();
}

}  // namespace corvantis
