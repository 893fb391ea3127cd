/*
 * Routes URL opening through a replaceable function held in a function-local static; while that
 * function is empty, desktop services open the URL, and OpenOrShowLocation falls back to telling
 * the user the path or address.
 */
#include "periphery/UShellOpen.h"

#include "periphery/UMessageDlg.h"

#include <QDesktopServices>

namespace corvantis {

namespace {

TUrlOpener& InstalledOpener()
{
    static TUrlOpener opener;
    return opener;
}

}  // namespace

bool OpenUrl(const QUrl& url)
{
    if (const TUrlOpener& opener = InstalledOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

void SetUrlOpener(TUrlOpener opener) { InstalledOpener() = std::move(opener); }

void OpenOrShowLocation(QWidget* parent, const QUrl& url)
{
    if (OpenUrl(url))
        return;
    const QString where = url.isLocalFile() ? url.toLocalFile() : url.toString();
    ShowMessageDlg(parent, QMessageBox::Information, "No program of this desktop could open\n" + where);
}

}  // namespace corvantis
