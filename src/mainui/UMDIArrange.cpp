/*
 * Lays out the child windows of an MDI area for the Window menu. Tiling splits the viewport
 * evenly, in creation order, among the windows that are not minimized. The minimized ones are
 * lined up along the bottom edge.
 */
#include "mainui/UMDIArrange.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace corvantis {

namespace {

QList<QMdiSubWindow*> OpenWindows(QMdiArea& area)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized()) {
            // showNormal undoes maximizing, so the geometry that Tile sets takes effect.
            window->showNormal();
            windows.append(window);
        }
    }
    return windows;
}

void Tile(QMdiArea& area, bool bands)
{
    const QList<QMdiSubWindow*> windows = OpenWindows(area);
    if (windows.isEmpty())
        return;
    const QRect space = area.viewport()->rect();
    const int count = static_cast<int>(windows.size());
    // This uses integer division. For example, a 700-pixel-high viewport with three windows gives
    // bands of 233 at 0, 233 and 466, and the last pixel row stays unused.
    const int step = (bands ? space.height() : space.width()) / count;
    for (int i = 0; i < count; ++i) {
        const QRect place = bands ? QRect(0, i * step, space.width(), step) : QRect(i * step, 0, step, space.height());
        windows[i]->setGeometry(place);
    }
}

}  // namespace

void TileHorizontally(QMdiArea& area) { Tile(area, true); }

void TileVertically(QMdiArea& area) { Tile(area, false); }

void ArrangeMinimized(QMdiArea& area)
{
    int left = 0;
    const int bottom = area.viewport()->height();
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized())
            continue;
        window->move(left, bottom - window->height());
        left += window->width();
    }
}

void MinimizeAll(QMdiArea& area)
{
    for (QMdiSubWindow* window : area.subWindowList())
        window->showMinimized();
}

}  // namespace corvantis
