// Keeps the main window's child windows and the tab strip over them in step: one tab per child,
// clicking a tab brings its window to the front, a right click offers Close and Rename, and the
// strip is hidden while no child is open.
#pragma once

#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QTabBar>
#include <QMdiArea>

#include <functional>
#include <map>
#include <string>

class QMenu;

namespace corvantis {

class TTabRenameDlg;

// A child window that tells when it has really closed (its form may refuse).
class TMDIChildWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    using QMdiSubWindow::QMdiSubWindow;
signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

class TMDIPager : public QObject {
    Q_OBJECT
public:
    // Builds the form of a new child window (without parent); may raise.
    using TFormCreator = std::function<QWidget*()>;

    // None of the three is owned. supportAddress goes into the message of a child that cannot be made.
    TMDIPager(QWidget* mainWindow, QMdiArea* area, QTabBar* tabStrip, std::string supportAddress);

    // A new child window with a tab of the same caption, maximized and in front; null (after a
    // "System Error" message) when its form cannot be made.
    QMdiSubWindow* OpenChild(const TFormCreator& createForm, const QString& caption);
    // Selects the tab and brings its window to the front.
    void Activate(int index);
    int Count() const;
    // Closes every child, from the last to the first; each closed one loses its tab.
    void CloseAll();
    QMdiSubWindow* ChildAt(int index) const;

    QMenu* PopupMenu() const { return m_popupMenu; }
    TTabRenameDlg* RenameDialog() const { return m_renameDlg; }

signals:
    // A tab was added or removed.
    void countChanged(int count);

private:
    int TabOfTag(int tag) const;
    QMdiSubWindow* WindowOfTag(int tag) const;
    void RemoveTab(int tag);
    void TabChanged(int index);
    void WindowActivated(QMdiSubWindow* window);
    void ShowPopup(const QPoint& position);
    void CloseClickedTab();
    void RenameClickedTab();
    void FinishRename();

    QWidget* m_mainWindow;
    // Guarded: at the main window's end the children may go before the pager.
    QPointer<QMdiArea> m_area;
    QPointer<QTabBar> m_tabStrip;
    std::string m_supportAddress;
    QMenu* m_popupMenu = nullptr;
    TTabRenameDlg* m_renameDlg = nullptr;
    std::map<int, QPointer<QMdiSubWindow>> m_windows;   // tag -> child window
    int m_nextTag = 1;
    int m_clickedTag = 0;   // 0: the popup was opened outside every tab
};

}  // namespace corvantis
