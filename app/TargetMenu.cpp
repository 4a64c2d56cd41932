// TargetMenu: the Options menu item that switches between the USB board and the simulated one.
#include "app/TargetMenu.h"

#include "app/TargetChoice.h"
#include "board/TargetConnection.h"

#include <QAction>
#include <QMenu>

namespace voklink {

QAction* AddTargetMenuItem(QMenu& menu, TargetConnection& connection) {
    menu.addSeparator();
    QAction* item = menu.addAction(QObject::tr("&Simulated board"));
    item->setObjectName("mnuOptionsSimulator");
    item->setCheckable(true);
    item->setChecked(connection.Kind() == TargetKind::SimulatedBoard);
    item->setStatusTip(QObject::tr("Talk to the simulated board instead of the board on USB"));
    QObject::connect(item, &QAction::toggled, &menu, [&connection](bool simulated) {
        const TargetKind kind = simulated ? TargetKind::SimulatedBoard : TargetKind::UsbBoard;
        connection.UseTarget(kind);
        StoreTargetKind(kind); // the next start talks to the same target
    });
    return item;
}

} // namespace voklink
