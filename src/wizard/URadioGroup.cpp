/*
 * Builds one radio button per item text and gives each the id of its index, so the ids, the
 * indices and m_items always agree. The group's checked id is the chosen index, and it is -1 when
 * nothing is checked.
 */
#include "wizard/URadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvantis {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), m_items(items), m_group(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        m_group->addButton(button, i);
        layout->addWidget(button);
    }
    // Only the button that becomes checked is reported, so a change of choice emits once rather
    // than a second time for the button that was unchecked.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit itemChanged(id);
    });
}

int TRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* button = m_group->button(index)) {
        button->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = m_group->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that one step; an index with no button therefore clears the choice.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

QString TRadioGroup::ItemText() const
{
    const int index = ItemIndex();
    return index < 0 ? QString() : m_items[index];
}

int TRadioGroup::IndexOf(const QString& text) const
{
    return static_cast<int>(m_items.indexOf(text));
}

}  // namespace corvantis
