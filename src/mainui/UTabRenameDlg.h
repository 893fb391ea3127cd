// The dialog that renames a tab of the child-window strip ("Rename Tab Name").
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace corvantis {

class TTabRenameDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTabRenameDlg(QWidget* parent = nullptr);

    // Shows the current name, which is also the new name to start from; resets the result.
    void SetCurrentName(const QString& name);
    // The new name as typed, blanks included.
    QString NewName() const;
    // True after OK, false after Cancel.
    bool Result() const { return m_result; }

    void accept() override;
    void reject() override;

private:
    QLabel* m_lblCurrentName = nullptr;
    QLineEdit* m_edtNewName = nullptr;
    bool m_result = false;
};

}  // namespace corvantis
