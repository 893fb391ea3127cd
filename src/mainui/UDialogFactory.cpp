/*
 * Opens the main window's about box and start dialog, each freeing itself when closed, and sends
 * the update check to the configured page with the program version attached.
 */
#include "mainui/UDialogFactory.h"

#include "app/ui/UStartTaskDlg.h"
#include "periphery/UAboutBox.h"
#include "periphery/UShellOpen.h"

#include <QUrl>
#include <QUrlQuery>

namespace corvantis {

TDialogFactory::TDialogFactory(TSettingsStore& store, const TConvertSessionObjectFactory& sessions,
                               TDesktopLinks links)
    : m_store(store), m_sessions(sessions), m_links(std::move(links))
{
}

TAboutBox* TDialogFactory::ShowAbout(QWidget* parent) const
{
    // open() shows the box window-modal without blocking; because of WA_DeleteOnClose the returned
    // pointer is only good until the user closes the box.
    auto* box = new TAboutBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

TStartTaskDlg* TDialogFactory::ShowStartTask(QWidget* parent) const
{
    auto* dialog = new TStartTaskDlg(m_store, m_sessions, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void TDialogFactory::CheckUpdate(QWidget* parent) const
{
    // With no update page configured the check does nothing.
    if (m_links.checkUpdateUrl.empty())
        return;
    QUrl url(QString::fromStdString(m_links.checkUpdateUrl));
    QUrlQuery query(url);
    query.addQueryItem("version", CORVANTIS_VERSION);
    url.setQuery(query);
    OpenOrShowLocation(parent, url);
}

}  // namespace corvantis
