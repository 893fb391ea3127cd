#include "periphery/UGridChoiceDelegate.h"

#include <QComboBox>
#include <QLineEdit>

namespace corvantis {

TGridChoiceDelegate::TGridChoiceDelegate(bool editable, QObject* parent) : QStyledItemDelegate(parent), m_editable(editable)
{
}

void TGridChoiceDelegate::AddChoice(const QString& text)
{
    if (!m_choices.contains(text))
        m_choices.append(text);
}

QWidget* TGridChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    box->setObjectName("cellChoice");
    box->setEditable(m_editable);
    box->addItems(m_choices);
    // A choice picked from a fixed list ends the edit at once, as a user expects of a list column;
    // an open list ends its edit with Enter or by leaving the cell, like a text cell.
    if (!m_editable) {
        connect(box, &QComboBox::activated, this, [this, box] {
            auto* self = const_cast<TGridChoiceDelegate*>(this);
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
    }
    return box;
}

void TGridChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    const int found = box->findText(text);
    if (found >= 0)
        box->setCurrentIndex(found);
    else if (m_editable)
        box->setEditText(text);
    else
        box->setCurrentIndex(-1);
}

void TGridChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const QString text = m_editable ? box->currentText() : (box->currentIndex() >= 0 ? box->currentText() : QString());
    model->setData(index, text, Qt::EditRole);
}

}  // namespace corvantis
