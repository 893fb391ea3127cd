// The logon dialog of a PostgreSQL database.
#pragma once

#include "db/ui/UDBLogonForm.h"

class QCheckBox;
class QLineEdit;

namespace corvantis {

// A one-page form: it adds no SSH page and keeps the base Connect.
class TPostgresLogonForm : public TDBLogonForm {
    Q_OBJECT
public:
    // Kept as text because the port edit and the option both hold the port as a string.
    static constexpr const char* kDefaultPort = "5432";
    static constexpr const char* kListingDatabase = "postgres";

    explicit TPostgresLogonForm(QWidget* parent = nullptr);

protected:
    bool ValidateInput() override;
    void OptionToForm(const TDBLogonOption& option) override;
    void FormToOption(TDBLogonOption& option) override;
    void SetFirstUseValues() override;
    // Returns kListingDatabase, the same "postgres" the constructor puts into the database box.
    std::string ListingDatabase() const override { return kListingDatabase; }
    std::vector<std::string> ListDatabases() override;

private:
    QLineEdit* m_edServer = nullptr;
    QLineEdit* m_edtPort = nullptr;
    QLineEdit* m_edUsername = nullptr;
    QLineEdit* m_edPassword = nullptr;
    QCheckBox* m_chkSavePassword = nullptr;
    QCheckBox* m_chkUseUnicode = nullptr;
};

}  // namespace corvantis
