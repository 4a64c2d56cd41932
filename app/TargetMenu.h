// TargetMenu: the Options menu item that switches between the USB board and the simulated one.
#pragma once

class QAction;
class QMenu;

namespace voklink {

class TargetConnection;

// Appends a checkable "&Simulated board" item to menu; checked while the simulated board is
// the target. Toggling it switches the connection's target and keeps the choice for the next
// start.
QAction* AddTargetMenuItem(QMenu& menu, TargetConnection& connection);

} // namespace voklink
