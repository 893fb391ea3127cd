/*
 * Locates the help folder by probing fixed paths beside the executable, resolves topics to files
 * inside it and opens them through the desktop; every call probes the disk anew, nothing is
 * cached.
 */
#include "periphery/UHelp.h"

#include "periphery/UMessageDlg.h"
#include "periphery/UShellOpen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace corvantis {

QString HelpFolder()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    // Probed in this order, and the first folder holding index.html wins, so an installed copy
    // beats one in the build tree.
    for (const char* relative : {"../share/corvantis/help", "help", "../help"}) {
        const QString folder = QDir::cleanPath(programFolder + "/" + relative);
        if (QFileInfo::exists(folder + "/index.html"))
            return folder;
    }
    return {};
}

QString HelpTopicFile(const QString& topic)
{
    const QString folder = HelpFolder();
    if (folder.isEmpty())
        return {};
    QString relative = topic;
    while (relative.startsWith('/'))
        relative.remove(0, 1);
    const QString file = QDir::cleanPath(folder + "/" + relative);
    // A topic that names no existing file gives "", the same answer as a missing folder.
    return QFileInfo::exists(file) ? file : QString();
}

void OpenHelpTopic(QWidget* parent, const QString& topic)
{
    const QString file = HelpTopicFile(topic);
    if (file.isEmpty()) {
        // The folder is looked up again only to tell a missing installation from a missing page in
        // the message.
        const QString folder = HelpFolder();
        ShowMessageDlg(parent, QMessageBox::Information,
                       folder.isEmpty() ? QString("The help pages are not installed.")
                                        : "There is no help page \"" + topic + "\" in " + folder + ".");
        return;
    }
    OpenOrShowLocation(parent, QUrl::fromLocalFile(file));
}

}  // namespace corvantis
