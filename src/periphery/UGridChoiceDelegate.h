// A grid column whose cells are edited through a drop-down of choices (a list column), optionally
// open to typed text.
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace corvantis {

class TGridChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // editable: the user may type a text that is not among the choices.
    TGridChoiceDelegate(bool editable, QObject* parent);

    void SetChoices(const QStringList& choices) { m_choices = choices; }
    const QStringList& Choices() const { return m_choices; }
    // Adds the text to the choices when it is not there yet.
    void AddChoice(const QString& text);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    bool m_editable;
    QStringList m_choices;
};

}  // namespace corvantis
