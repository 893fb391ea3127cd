/*
 * Lets the user pick or type a session file name, resolves it to a full path and makes sure the
 * file exists before closing. Browse fills the name box from a file dialog. OK and "Save && Make
 * Batch File" both run Confirm, which resolves the path, creates the file when it is missing,
 * records which button was used and accepts the dialog.
 */
#include "app/ui/USessionSaveDlg.h"

#include "base/UAppFolders.h"
#include "periphery/UMessageDlg.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvantis {

namespace {

// Name of the subfolder of the documents folder that receives bare file names.
constexpr const char* kSessionFolder = "Corvantis";
constexpr int kMinimumWidth = 520;

}  // namespace

TSessionSaveDlg::TSessionSaveDlg(const QString& description, TSessionFileSetting setting, QWidget* parent)
    : QDialog(parent), m_setting(std::move(setting)), m_edtFileName(new QLineEdit(this))
{
    setObjectName("SessionSaveDlg");
    setWindowTitle("Save Session");
    setMinimumWidth(kMinimumWidth);
    QString shown = description;
    // Keeps a multi-line description on one label line.
    shown.replace("\r\n", "  ");
    auto* lblDescription = new QLabel("Save Session (" + shown + ")", this);
    lblDescription->setObjectName("lblDescription");
    lblDescription->setWordWrap(true);

    m_edtFileName->setObjectName("edtFileName");
    auto* lblFileName = new QLabel("File Name", this);
    lblFileName->setObjectName("lblFileName");
    lblFileName->setBuddy(m_edtFileName);
    auto* browse = new QToolButton(this);
    browse->setObjectName("btnBrowse");
    browse->setText("...");
    browse->setToolTip("Browse");
    auto* fileLine = new QHBoxLayout;
    fileLine->addWidget(lblFileName);
    fileLine->addWidget(m_edtFileName, 1);
    fileLine->addWidget(browse);

    auto* buttons = new QDialogButtonBox(this);
    // Both accept buttons are wired to Confirm below, so the dialog closes only after the path has
    // been checked.
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    QPushButton* batch = buttons->addButton("Save && Make Batch File", QDialogButtonBox::AcceptRole);
    batch->setObjectName("btnSaveAndMakeBatch");
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName("btnCancel");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDescription);
    layout->addLayout(fileLine);
    layout->addStretch();
    layout->addWidget(buttons);

    connect(browse, &QToolButton::clicked, this, [this] { Browse(); });
    connect(ok, &QPushButton::clicked, this, [this] { Confirm(false); });
    connect(batch, &QPushButton::clicked, this, [this] { Confirm(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSessionSaveDlg::SetFileName(const QString& fileName) { m_edtFileName->setText(fileName); }
QString TSessionSaveDlg::FileName() const { return m_edtFileName->text(); }

// Only the first bar splits the filter: "Sessions|*.uld" gives "Sessions (*.uld)". A filter
// without a bar is returned as it is.
QString TSessionSaveDlg::QtFilter(const std::string& filter)
{
    const QString text = QString::fromStdString(filter);
    const qsizetype bar = text.indexOf('|');
    if (bar < 0)
        return text;
    return text.left(bar) + " (" + text.mid(bar + 1) + ")";
}

void TSessionSaveDlg::Browse()
{
    QFileDialog dialog(this, "Save Session", m_edtFileName->text(), QtFilter(m_setting.filter));
    dialog.setObjectName("SaveSessionFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromStdString(m_setting.defaultExt));
    // A file chosen here is overwritten without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_edtFileName->setText(dialog.selectedFiles().constFirst());
}

QString TSessionSaveDlg::ResolveFileName(const QString& entered, const QString& defaultExt)
{
    QString path = entered.trimmed();
    // A name without a slash counts as bare: "my session" with extension uld becomes the documents
    // folder plus "/Corvantis/my_session.uld".
    if (!path.contains('/')) {
        path.replace(' ', '_');
        const QString folder = QDir::cleanPath(QString::fromStdString(DocumentsFolder()) + "/" + kSessionFolder);
        QDir().mkpath(folder);
        path = folder + "/" + path;
    }
    // The suffix test looks only at the last path part, so a dot in a folder name does not count.
    if (QFileInfo(path).suffix().isEmpty())
        path += "." + defaultExt;
    return path;
}

void TSessionSaveDlg::Confirm(bool batch)
{
    if (m_edtFileName->text().trimmed().isEmpty()) {
        ShowMessageDlg(this, QMessageBox::Information, "Please choose/enter Sessoin file.");
        m_edtFileName->setFocus();
        return;
    }
    const QString path = ResolveFileName(m_edtFileName->text(), QString::fromStdString(m_setting.defaultExt));
    // Writing the resolved path back into the box makes FileName return it after the dialog
    // closes.
    m_edtFileName->setText(path);
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        // Creating a missing file here proves the path is writable before the dialog closes; an
        // existing file is left untouched.
        if (!file.open(QIODevice::WriteOnly) || file.write("\r\n") < 0) {
            ShowMessageDlg(this, QMessageBox::Warning,
                           "Can not create Session file \"" + path + "\": " + file.errorString() +
                               ", please select another file.");
            m_edtFileName->setFocus();
            return;
        }
    }
    // Set before accept so that BatchRequested is already true when exec returns.
    m_batchRequested = batch;
    accept();
}

}  // namespace corvantis
