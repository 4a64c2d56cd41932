/*
 * Tests the Options menu item that switches the connection between the simulated and the USB
 * board, and how the target kind is stored and chosen at start. Each test points QSettings at a
 * new temporary directory, so no stored choice carries over between tests. StartTargetKind takes
 * the --simulator option and a scripted HID backend; a stored choice, the option and the devices
 * present decide the kind.
 */
#include "app/TargetMenu.h"
#include "app/TargetChoice.h"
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
    // Settings written by the editor and the menu go to the temporary directory.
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

    // Each trigger flips both the check mark and the connection's kind.
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(connection.Kind(), TargetKind::UsbBoard);
    item->trigger();
    EXPECT_EQ(connection.Kind(), TargetKind::SimulatedBoard);
}

// The menu's choice outlives the program: the next start takes it from the settings store.
TEST(TargetMenu, TheChoiceIsKeptForTheNextStart) {
    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    // Both formats point at the temporary directory, so a store in either one lands there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    testing::ScriptedHidBackend boardPresent;
    boardPresent.Add("/dev/hidraw3", 0x0461, 0x0065);
    testing::ScriptedHidBackend nothing;

    EXPECT_EQ(StoredTargetKind(), std::nullopt);
    {
        TargetConnection connection(TargetKind::UsbBoard,
                                    std::make_unique<testing::ScriptedHidBackend>());
        testing::RecordingDialogs dialogs;
        frmvok editor(dialogs, settingsDir.path());
        AddTargetMenuItem(*editor.mnuOptions, connection)->trigger();
    }
    EXPECT_EQ(StoredTargetKind(), TargetKind::SimulatedBoard);
    EXPECT_EQ(QSettings(QSettings::UserScope, "vok-Editor").value("Options/SimulatedBoard"), true);
    // The stored choice wins over a board that is present.
    EXPECT_EQ(StartTargetKind(false, boardPresent), TargetKind::SimulatedBoard);

    StoreTargetKind(TargetKind::UsbBoard);
    // A stored USB choice holds even with no device; the --simulator option then overrides it.
    EXPECT_EQ(StartTargetKind(false, nothing), TargetKind::UsbBoard);
    EXPECT_EQ(StartTargetKind(true, boardPresent), TargetKind::SimulatedBoard);
}

// Before any choice, a start without a board takes the simulated one, so that a start from
// the application menu can Run at once; with a board connected, the board.
TEST(TargetMenu, BeforeAnyChoiceTheConnectedBoardDecides) {
    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    struct Case {
        bool simulatorOption;
        std::uint16_t product; // of the one HID device present; 0 for none
        TargetKind expected;
    };
    // Among the products shown, only 0x0065 picks the USB board, and the option overrides even
    // that.
    const Case cases[] = {
        {false, 0, TargetKind::SimulatedBoard},
        {false, 0x0066, TargetKind::SimulatedBoard},
        {false, 0x0065, TargetKind::UsbBoard},
        {true, 0x0065, TargetKind::SimulatedBoard},
    };
    for (const Case& c : cases) {
        testing::ScriptedHidBackend usb;
        if (c.product != 0)
            usb.Add("/dev/hidraw1", 0x0461, c.product);
        EXPECT_EQ(StartTargetKind(c.simulatorOption, usb), c.expected) << c.product;
    }
    EXPECT_EQ(StoredTargetKind(), std::nullopt); // deciding stores nothing
}

} // namespace
} // namespace voklink
