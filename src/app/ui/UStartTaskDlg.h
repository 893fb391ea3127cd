// The start dialog ("Start a task"): begin a new conversion of one of the four kinds, or reopen a
// session file of a kind from its list of recent files.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QToolButton;
class QVBoxLayout;

namespace corvantis {

class TConvertSessionObjectFactory;
class TSettingsStore;

class TStartTaskDlg : public QDialog {
    Q_OBJECT
public:
    // The four kinds in the dialog's order: table, query, all tables, similar tables.
    static const std::vector<std::string>& Kinds();

    // The recent-file lists are read now, from the store's lists named by the session factory.
    TStartTaskDlg(TSettingsStore& store, const TConvertSessionObjectFactory& sessions, QWidget* parent = nullptr);

signals:
    // A wizard link: a new conversion of this convert type ("TableToTable", ...).
    void newConversion(const QString& convertType);
    // An open-session link (fileName "": ask for the file) or an entry of a recent list.
    void openSession(const QString& convertType, const QString& fileName);

private:
    QGroupBox* BuildWizardGroup();
    QGroupBox* BuildSessionGroup(const TConvertSessionObjectFactory& sessions);
    QToolButton* BuildRecentButton(const std::string& kind, const std::string& objectName,
                                   const std::vector<std::string>& files);

    TSettingsStore& m_store;
    QCheckBox* m_chkNotShowOnStart = nullptr;
};

}  // namespace corvantis
