// The logon dialog of a MySQL database, with a page for the SSH tunnel.
#pragma once

#include "db/ui/UDBLogonForm.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace corvantis {

class TMysqlLogonForm : public TDBLogonForm {
    Q_OBJECT
public:
    static constexpr int kDefaultPort = 3306;
    static constexpr int kDefaultSSHPort = 22;
    static constexpr int kMaxPort = 65535;

    explicit TMysqlLogonForm(QWidget* parent = nullptr);

protected:
    // Without a database, the first schema that is not one of the server's own becomes it.
    void Connect() override;
    void AfterConnected() override;
    bool ValidateInput() override;
    void OptionToForm(const TDBLogonOption& option) override;
    void FormToOption(TDBLogonOption& option) override;
    void SetFirstUseValues() override;
    std::vector<std::string> ListDatabases() override;

private:
    void BuildMysqlPage(class TLogonFormLayout& form);
    void BuildSSHPage(class TLogonFormLayout& form);
    void UpdateSSHControls();
    bool RequireSSHField(QLineEdit* edit, const QString& message);

    QTabWidget* m_pgc1 = nullptr;
    QWidget* m_tsSSH = nullptr;
    QLineEdit* m_edServer = nullptr;
    QLineEdit* m_edPort = nullptr;
    QLineEdit* m_edUsername = nullptr;
    QLineEdit* m_edPassword = nullptr;
    QCheckBox* m_chkSavePassword = nullptr;
    QCheckBox* m_chkUseUnicode = nullptr;
    QCheckBox* m_chkUseSSH = nullptr;
    QLineEdit* m_edSSHHost = nullptr;
    QSpinBox* m_seSSHPort = nullptr;
    QLineEdit* m_edSSHUserName = nullptr;
    QLineEdit* m_edSSHPassword = nullptr;
    QCheckBox* m_chkSSHSavePassword = nullptr;
};

}  // namespace corvantis
