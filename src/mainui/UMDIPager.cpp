/*
 * Ties each child window to a tab through an integer tag, stored both as the tab's data and as the
 * key in m_windows. Tags are used because tab indices shift as tabs go, while a tag never changes.
 * Tab clicks and window activation update each other with the other side's signals blocked, so
 * neither echoes back. Every close, whether by the form, the popup or CloseAll, reaches RemoveTab,
 * which then selects a neighbour.
 */
#include "mainui/UMDIPager.h"

#include "mainui/UTabRenameDlg.h"
#include "periphery/UMessageDlg.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>

#include <exception>

namespace corvantis {

void TMDIChildWindow::closeEvent(QCloseEvent* event)
{
    // The base call lets the form accept or refuse; closed is emitted only when the window will
    // really go.
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

TMDIPager::TMDIPager(QWidget* mainWindow, QMdiArea* area, QTabBar* tabStrip, std::string supportAddress)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_area(area), m_tabStrip(tabStrip),
      m_supportAddress(std::move(supportAddress))
{
    // The menu and the rename dialog have the main window as Qt parent, which frees them; one
    // dialog serves every rename.
    m_popupMenu = new QMenu(mainWindow);
    m_popupMenu->setObjectName("pmChild");
    QAction* close = m_popupMenu->addAction("Close");
    close->setObjectName("miCloseTab");
    QAction* rename = m_popupMenu->addAction("Rename");
    rename->setObjectName("miRenameTab");
    m_renameDlg = new TTabRenameDlg(mainWindow);

    m_tabStrip->setVisible(false);
    m_tabStrip->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(close, &QAction::triggered, this, [this] { CloseClickedTab(); });
    connect(rename, &QAction::triggered, this, [this] { RenameClickedTab(); });
    connect(m_renameDlg, &QDialog::finished, this, [this] { FinishRename(); });
    connect(m_tabStrip, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
    connect(m_tabStrip, &QTabBar::customContextMenuRequested, this, [this](const QPoint& at) { ShowPopup(at); });
    connect(m_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) { WindowActivated(window); });
}

QMdiSubWindow* TMDIPager::OpenChild(const TFormCreator& createForm, const QString& caption)
{
    QWidget* form = nullptr;
    try {
        form = createForm();
    } catch (const std::exception& error) {
        QMessageBox* box = ShowMessageDlg(m_mainWindow, QMessageBox::Critical,
                                          "Form create error, please send mail to " +
                                              QString::fromStdString(m_supportAddress) + "!",
                                          "System Error");
        box->setInformativeText(QString::fromStdString(error.what()));
        return nullptr;
    }
    const int tag = m_nextTag++;
    auto* window = new TMDIChildWindow;
    window->setWidget(form);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    window->setWindowIcon(m_mainWindow->windowIcon());
    m_area->addSubWindow(window);
    m_windows[tag] = window;
    // Both signals lead to RemoveTab. closed comes first, and the later destroyed call finds no
    // tab for the tag (TabOfTag gives -1), so it returns.
    connect(window, &TMDIChildWindow::closed, this, [this, tag] { RemoveTab(tag); });
    connect(window, &QObject::destroyed, this, [this, tag] { RemoveTab(tag); });

    const int index = m_tabStrip->addTab(caption);
    m_tabStrip->setTabData(index, tag);
    m_tabStrip->setVisible(true);
    window->showMaximized();
    Activate(index);
    emit countChanged(Count());
    return window;
}

int TMDIPager::TabOfTag(int tag) const
{
    for (int index = 0; index < m_tabStrip->count(); ++index) {
        if (m_tabStrip->tabData(index).toInt() == tag)
            return index;
    }
    return -1;
}

QMdiSubWindow* TMDIPager::WindowOfTag(int tag) const
{
    const auto found = m_windows.find(tag);
    return found == m_windows.end() ? nullptr : found->second.data();
}

QMdiSubWindow* TMDIPager::ChildAt(int index) const
{
    return index >= 0 && index < m_tabStrip->count() ? WindowOfTag(m_tabStrip->tabData(index).toInt()) : nullptr;
}

int TMDIPager::Count() const { return m_tabStrip->count(); }

void TMDIPager::Activate(int index)
{
    if (index < 0 || index >= m_tabStrip->count())
        return;
    {
        // The strip is blocked so currentChanged does not run TabChanged as well. TabChanged is
        // called directly instead, which also raises the window when index was already current and
        // no signal would have come.
        const QSignalBlocker blocker(m_tabStrip);
        m_tabStrip->setCurrentIndex(index);
    }
    TabChanged(index);
}

void TMDIPager::CloseAll()
{
    // The loop runs backwards because each close removes its tab at once, shifting only the
    // indices above it; the indices still to visit stay valid.
    for (int index = m_tabStrip->count() - 1; index >= 0; --index) {
        if (QMdiSubWindow* window = ChildAt(index))
            window->close();
    }
}

void TMDIPager::RemoveTab(int tag)
{
    // The map entry goes even when the strip is gone, which can happen when destroyed fires while
    // the main window is torn down.
    m_windows.erase(tag);
    if (!m_tabStrip)
        return;
    const int removed = TabOfTag(tag);
    if (removed < 0)
        return;
    {
        const QSignalBlocker blocker(m_tabStrip);
        m_tabStrip->removeTab(removed);
    }
    if (m_tabStrip->count() == 0)
        m_tabStrip->setVisible(false);
    else
        Activate(removed > 0 ? removed - 1 : m_tabStrip->count() - 1);
    emit countChanged(Count());
}

void TMDIPager::TabChanged(int index)
{
    QMdiSubWindow* window = ChildAt(index);
    if (!window)
        return;
    m_area->setActiveSubWindow(window);
    window->raise();
}

void TMDIPager::WindowActivated(QMdiSubWindow* window)
{
    // This is the reverse path: activating a window inside the area selects its tab, with the
    // strip blocked so TabChanged does not run again.
    for (const auto& [tag, child] : m_windows) {
        if (child == window) {
            const QSignalBlocker blocker(m_tabStrip);
            m_tabStrip->setCurrentIndex(TabOfTag(tag));
            return;
        }
    }
}

void TMDIPager::ShowPopup(const QPoint& position)
{
    const int index = m_tabStrip->tabAt(position);
    // The tag is kept rather than the index, since tabs may go while the menu or the rename dialog
    // is open. 0 matches no tab because tags start at 1.
    m_clickedTag = index >= 0 ? m_tabStrip->tabData(index).toInt() : 0;
    if (index >= 0)
        Activate(index);
    m_popupMenu->popup(m_tabStrip->mapToGlobal(position));
}

void TMDIPager::CloseClickedTab()
{
    if (QMdiSubWindow* window = WindowOfTag(m_clickedTag))
        window->close();
}

void TMDIPager::RenameClickedTab()
{
    const int index = TabOfTag(m_clickedTag);
    if (index < 0)
        return;
    m_renameDlg->SetCurrentName(m_tabStrip->tabText(index));
    m_renameDlg->open();
}

void TMDIPager::FinishRename()
{
    // The tab is looked up again by tag because it may have closed while the dialog was open. A
    // cancelled dialog, a closed tab or a blank name changes nothing.
    const int index = TabOfTag(m_clickedTag);
    const QString name = m_renameDlg->NewName();
    if (!m_renameDlg->Result() || index < 0 || name.trimmed().isEmpty())
        return;
    m_tabStrip->setTabText(index, name);
    if (QMdiSubWindow* window = WindowOfTag(m_clickedTag))
        window->setWindowTitle(name);
}

}  // namespace corvantis
