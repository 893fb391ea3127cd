/*
 * Builds the start dialog, which offers every conversion kind twice: as a link that starts a new
 * wizard and as a link that opens a saved session. Next to each session link sits a Recent button
 * that lists the kind's most recent session files. A click closes the dialog and then emits
 * newConversion or openSession with the kind. The "Do not show on start" box writes the program
 * setting as soon as it is clicked.
 */
#include "app/ui/UStartTaskDlg.h"

#include "app/UMruList.h"
#include "app/UProgramSettings.h"
#include "base/USettingsStore.h"
#include "options/UConvertSessionObjectFactory.h"
#include "options/UConvertTypeOptions.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvantis {

namespace {

// One row per conversion kind: the kind plus the object names and texts of its wizard link, its
// session link and its Recent button.
struct TKindLinks {
    std::string_view kind;
    const char* wizardName;
    const char* wizardText;
    const char* wizardDescription;
    const char* sessionName;
    const char* sessionText;
    const char* sessionDescription;
    const char* recentName;
};

// The order of this table sets the order of the links in both groups and of Kinds().
constexpr TKindLinks kLinks[] = {
    {kTableToTable, "lnkImportFromTable", "Import From Table", "One source table into one destination table",
     "lnkTableSession", "Table", "A table session file (.uld)", "btnRecentTableSessions"},
    {kQueryToTable, "lnkImportFromQuery", "Import From Query", "The result of an SQL query into one table",
     "lnkQuerySession", "Query", "A query session file (.ulq)", "btnRecentQuerySessions"},
    {kTableSetToTableSet, "lnkImportAllTables", "Import All Tables", "Every table of a schema, each into its own table",
     "lnkAllTablesSession", "All Tables", "An all-tables session file (.ula)", "btnRecentAllTablesSessions"},
    {kTableSetToTable, "lnkImportSimilarTables", "Import Similar Tables", "Several tables of one shape into one table",
     "lnkSimilarTablesSession", "Similar Tables", "A similar-tables session file (.uls)",
     "btnRecentSimilarTablesSessions"},
};

// Minimum width of each link, in pixels.
constexpr int kLinkWidth = 250;

QCommandLinkButton* NewLink(QWidget* parent, const char* name, const char* text, const char* description)
{
    auto* link = new QCommandLinkButton(text, description, parent);
    link->setObjectName(name);
    // Without auto-default, a focused link does not become the dialog's default button for Enter.
    link->setAutoDefault(false);
    link->setMinimumWidth(kLinkWidth);
    return link;
}

}  // namespace

// Built once from kLinks, so it lists the kinds in table order.
const std::vector<std::string>& TStartTaskDlg::Kinds()
{
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> list;
        for (const auto& links : kLinks)
            list.emplace_back(links.kind);
        return list;
    }();
    return kinds;
}

TStartTaskDlg::TStartTaskDlg(TSettingsStore& store, const TConvertSessionObjectFactory& sessions, QWidget* parent)
    : QDialog(parent), m_store(store)
{
    setObjectName("StartTaskDlg");
    setWindowTitle("Start a task - Corvantis");

    m_chkNotShowOnStart = new QCheckBox("Do not show on start", this);
    m_chkNotShowOnStart->setObjectName("chkNotShowOnStart");
    m_chkNotShowOnStart->setChecked(TProgramSettings(m_store).NotShowLaunch());
    // The setting is stored on each click, not when the dialog closes.
    connect(m_chkNotShowOnStart, &QCheckBox::clicked, this,
            [this](bool checked) { TProgramSettings(m_store).SetNotShowLaunch(checked); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName("btnClose");
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_chkNotShowOnStart, 1);
    bottom->addWidget(buttons);

    auto* groups = new QHBoxLayout;
    groups->addWidget(BuildWizardGroup());
    groups->addWidget(BuildSessionGroup(sessions));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(bottom);
    // The dialog's size follows its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QGroupBox* TStartTaskDlg::BuildWizardGroup()
{
    auto* group = new QGroupBox("Wizard", this);
    group->setObjectName("grpWizard");
    auto* layout = new QVBoxLayout(group);
    for (const auto& links : kLinks) {
        QCommandLinkButton* link = NewLink(group, links.wizardName, links.wizardText, links.wizardDescription);
        // A string_view need not end in a null character, so its size is passed explicitly.
        const QString kind = QString::fromUtf8(links.kind.data(), static_cast<qsizetype>(links.kind.size()));
        // accept comes before the signal, so the dialog is closed before the receiver starts the
        // conversion. The kind is captured by value.
        connect(link, &QCommandLinkButton::clicked, this, [this, kind] {
            accept();
            emit newConversion(kind);
        });
        layout->addWidget(link);
    }
    layout->addStretch(1);
    return group;
}

QGroupBox* TStartTaskDlg::BuildSessionGroup(const TConvertSessionObjectFactory& sessions)
{
    auto* group = new QGroupBox("Open Saved Session", this);
    group->setObjectName("grpOpenSession");
    auto* layout = new QGridLayout(group);
    int row = 0;
    for (const auto& links : kLinks) {
        const std::string kind(links.kind);
        // The recent list of each kind lives under the program key, a backslash and that kind's
        // MRU subkey.
        const std::string listKey = std::string(kProgramKey) + "\\" + sessions.GetSessionFileSetting(kind).mruSubKey;
        const std::vector<std::string> files = TMruList(m_store, listKey).Items();
        QCommandLinkButton* link = NewLink(group, links.sessionName, links.sessionText, links.sessionDescription);
        connect(link, &QCommandLinkButton::clicked, this, [this, kind] {
            accept();
            // An empty path asks the receiver to open a session of this kind without naming a
            // file.
            emit openSession(QString::fromStdString(kind), QString());
        });
        layout->addWidget(link, row, 0);
        layout->addWidget(BuildRecentButton(kind, links.recentName, files), row, 1, Qt::AlignVCenter);
        ++row;
    }
    // The stretch row below the last pair keeps the links at the top.
    layout->setRowStretch(row, 1);
    return group;
}

QToolButton* TStartTaskDlg::BuildRecentButton(const std::string& kind, const std::string& objectName,
                                              const std::vector<std::string>& files)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromStdString(objectName));
    button->setText("Recent");
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolTip(files.empty() ? "No recent session files" : "Recent session files");
    // With no recent files the button is disabled, and its tooltip explains why.
    button->setEnabled(!files.empty());
    auto* menu = new QMenu(button);
    for (const std::string& file : files) {
        const QString path = QString::fromStdString(file);
        // Each entry shows the file name and then its folder; the tooltip holds the full path.
        QAction* entry = menu->addAction(QFileInfo(path).fileName() + "   " + QFileInfo(path).absolutePath());
        entry->setToolTip(path);
        // Each action captures its own path and kind, so every menu entry opens its own file.
        connect(entry, &QAction::triggered, this, [this, kind, path] {
            accept();
            emit openSession(QString::fromStdString(kind), path);
        });
    }
    button->setMenu(menu);
    return button;
}

}  // namespace corvantis
