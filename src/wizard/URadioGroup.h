// A captioned group of radio buttons chosen by index, as the pages offer a choice of a few texts.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace corvantis {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const;             // -1 when none is chosen
    void SetItemIndex(int index);      // -1 clears the choice
    QString ItemText() const;          // "" when none is chosen
    int IndexOf(const QString& text) const;
    QStringList Items() const { return m_items; }

signals:
    // The user (or SetItemIndex) chose another item.
    void itemChanged(int index);

private:
    QStringList m_items;
    QButtonGroup* m_group;
};

}  // namespace corvantis
