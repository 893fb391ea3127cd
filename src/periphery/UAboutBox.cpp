/*
 * Builds the about dialog: an icon and version heading over a read-only HTML pane that lists the
 * linked libraries with their uses and licences, followed by the sample database's licence text
 * read from the program's resources. LicenceHtml is static, so the HTML can be produced without a
 * dialog; the constructor only places the widgets and fills the pane from it.
 */
#include "periphery/UAboutBox.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtGlobal>

namespace corvantis {

namespace {

// One row of the library table; all three strings are plain text and are HTML-escaped when the
// table is built.
struct TLibraryNotice {
    const char* name;
    const char* use;
    const char* licence;
};

constexpr TLibraryNotice kLibraries[] = {
    {"Qt 6 (Core, Gui, Widgets)", "windows and dialogs", "GNU Lesser General Public License v3"},
    {"libpq", "PostgreSQL client library", "PostgreSQL Licence (BSD-style)"},
    {"MariaDB Connector/C", "MySQL and MariaDB client library", "GNU Lesser General Public License v2.1"},
    {"libssh", "SSH tunnels", "GNU Lesser General Public License v2.1"},
    {"Nettle", "DES and MD5 of stored passwords", "GNU Lesser General Public License v3 (or GPL v2)"},
    {"PCRE2", "regular expressions", "BSD licence with the PCRE2 exception"},
};

// Reads a resource or file as UTF-8; a name that cannot be opened yields an empty string, so a
// missing licence leaves an empty paragraph instead of failing.
QString ResourceText(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

QString TAboutBox::LicenceHtml()
{
    QString html = "<h3>Libraries</h3><table cellspacing='0' cellpadding='3'>";
    for (const auto& library : kLibraries) {
        QString name = library.name;
        // The Qt row gets the version of the Qt library running the program, from qVersion(),
        // appended to its name.
        if (name.startsWith("Qt"))
            name += QString(" ") + qVersion();
        html += "<tr><td><b>" + name.toHtmlEscaped() + "</b></td><td>" + QString(library.use).toHtmlEscaped() +
                "</td><td>" + QString(library.licence).toHtmlEscaped() + "</td></tr>";
    }
    html += "</table><p>Each library is the one the operating system provides; its licence text is installed "
            "with it (/usr/share/doc/&lt;package&gt;/copyright).</p>";
    html += "<h3>Sample data</h3><p>The demonstration database is the Chinook Database (version 1.4.5) by "
            "Luis Rocha, under this licence:</p><p style='white-space: pre-wrap'>" +
            ResourceText(":/licences/chinook-LICENSE.md").toHtmlEscaped() + "</p>";
    return html;
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutBox");
    setWindowTitle("About Corvantis");

    auto* icon = new QLabel(this);
    // Scaled to fit 64 by 64 while keeping its aspect ratio; a missing resource gives an empty
    // picture.
    icon->setPixmap(QPixmap(":/icons/corvantis.png").scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* title = new QLabel("<h2>Corvantis " + QString(CORVANTIS_VERSION) + "</h2>"
                             "<p>Copies data from PostgreSQL into MySQL and MariaDB.</p>",
                             this);
    title->setObjectName("lblVersion");
    auto* header = new QHBoxLayout;
    header->addWidget(icon);
    // Stretch 1 lets the heading take all the width beside the icon.
    header->addWidget(title, 1);

    auto* licences = new QTextBrowser(this);
    licences->setObjectName("memLicences");
    licences->setHtml(LicenceHtml());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName("btnClose");
    // Close carries the reject role, so its click arrives as rejected and closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    // Stretch 1 gives the licence pane all the extra height.
    layout->addWidget(licences, 1);
    layout->addWidget(buttons);
    resize(640, 520);
}

}  // namespace corvantis
