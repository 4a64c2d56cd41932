#include "app/TargetMenu.h"
#include "board/TargetConnection.h"
#include "editor/frmvok.h"
#include "link/ScriptedHidBackend.h"
#include "support/RecordingDialogs.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace voklink {
namespace {

TEST(TargetMenu, OptionsItemFollowsAndSwitchesTheTarget) {
    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());

    auto usb = std::make_unique<testing::ScriptedHidBackend>();
    TargetConnection connection(TargetKind::SimulatedBoard, std::move(usb));
    testing::RecordingDialogs dialogs;
    frmvok editor(dialogs, settingsDir.path());
    QAction* item = AddTargetMenuItem(*editor.mnuOptions, connection);

    EXPECT_EQ(editor.findChild<QAction*>("mnuOptionsSimulator"), item);
    EXPECT_EQ(item->text(), "&Simulated board");
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(editor.mnuOptions->actions().contains(item));

    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(connection.Kind(), TargetKind::UsbBoard);
    item->trigger();
    EXPECT_EQ(connection.Kind(), TargetKind::SimulatedBoard);
}

} // namespace
} // namespace voklink
