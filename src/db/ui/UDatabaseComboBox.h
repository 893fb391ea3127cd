// The database box of a logon dialog: an editable combo box whose list is filled from the server
// when it drops down, so the list may open only after a background listing has finished.
#pragma once

#include <QComboBox>

#include <functional>

namespace corvantis {

class TDatabaseComboBox : public QComboBox {
    Q_OBJECT
public:
    // Asked before the list opens: true opens it now, false leaves it closed (the gate opens it
    // later through ShowListPopup).
    using TPopupGate = std::function<bool()>;

    explicit TDatabaseComboBox(QWidget* parent = nullptr);

    void SetPopupGate(TPopupGate gate) { m_gate = std::move(gate); }
    void showPopup() override;
    // Opens the list without asking the gate.
    void ShowListPopup() { QComboBox::showPopup(); }

private:
    TPopupGate m_gate;
};

}  // namespace corvantis
