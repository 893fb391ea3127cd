// The logon dialog of both databases: the source's and the target's logon dialogs on two pages; it
// closes with Ok only when both are connected.
#pragma once

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace corvantis {

class TDBLogonForm;
class TDBObjectFactory;

class TDBToDBLogonForm : public QDialog {
    Q_OBJECT
public:
    // The factories' logon dialogs are embedded (they stay owned by their logon procedures).
    TDBToDBLogonForm(TDBObjectFactory& source, TDBObjectFactory& target, QWidget* parent = nullptr);
    ~TDBToDBLogonForm() override;

    TDBLogonForm& SourceForm() const { return *m_sourceForm; }
    TDBLogonForm& TargetForm() const { return *m_targetForm; }
    bool BothConnected() const;

    // "Ok": closes only when both sides are connected, else names the side still to log on.
    void accept() override;
    // Cancel and Escape wait while a logon is under way on either side.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TDBLogonForm* EmbedSide(TDBObjectFactory& factory, QWidget* page, const char* side);
    void UpdateButtons();
    bool Busy() const;

    TDBObjectFactory& m_source;
    TDBObjectFactory& m_target;
    TDBLogonForm* m_sourceForm = nullptr;   // owned by the source's logon procedure
    TDBLogonForm* m_targetForm = nullptr;   // owned by the target's logon procedure
    QTabWidget* m_pgcDB = nullptr;
    QPushButton* m_btConnect = nullptr;
    QPushButton* m_btCancel = nullptr;
    QPushButton* m_btnHelp = nullptr;
};

}  // namespace corvantis
