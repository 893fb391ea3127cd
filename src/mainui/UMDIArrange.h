// The Window menu's arrangements of the main window's child windows.
#pragma once

class QMdiArea;

namespace corvantis {

// Full-width bands, one above the other.
void TileHorizontally(QMdiArea& area);
// Full-height columns, side by side.
void TileVertically(QMdiArea& area);
// Minimized windows in a row along the bottom edge.
void ArrangeMinimized(QMdiArea& area);
void MinimizeAll(QMdiArea& area);

}  // namespace corvantis
