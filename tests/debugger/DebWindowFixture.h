// DebWindowFixture: a debugger window attached to a real Debugger over a real link to the
// simulated board, with recording dialogs and clock.
#pragma once

#include "assembler/Assembler.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "debugger/Debugger.h"
#include "debugger/window/deb.h"
#include "link/TargetLink.h"
#include "support/RecordingClock.h"
#include "support/RecordingDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace voklink::testing {

class DebWindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<deb>(debugger);
        debugger.AttachWindow(window.get());
    }

    void TearDown() override { window.reset(); }

    // As the Run command does it: assemble, reset, download, prepare the start, fill the
    // chooser, draw the window in hexadecimal.
    void Load(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines)
            text += line + "\r\n";
        const auto program = assembler.Assemble(text);
        ASSERT_TRUE(program->Assembled())
            << (dialogs.shown.empty() ? "abandoned" : dialogs.shown[0].text);
        ASSERT_TRUE(debugger.ResetTarget());
        ASSERT_TRUE(debugger.DownloadCode(program));
        ASSERT_TRUE(debugger.PrepareStart());
        window->FillRegisterChooser(debugger.RegisterChooserEntries());
        debugger.NumberBase = OutputBase::Hexadecimal;
        debugger.RefreshDebugView();
    }

    // One tick of T1, as its timer delivers it.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(QMetaObject::invokeMethod(window->T1, "timeout"));
    }

    // The user picks an entry from chg's list.
    void ChooseFromList(const QString& entry) {
        const int index = window->chg->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        window->chg->setCurrentIndex(index);
        emit window->chg->activated(index);
    }

    std::string Echo() const { return window->echo->toPlainText().toStdString(); }
    std::string Registers() const { return window->regs->toPlainText().toStdString(); }
    std::string Header() const { return window->header->text().toStdString(); }

    SimulatedBoard board;
    SimulatedBoardBackend backend{board};
    TargetLink link{backend};
    RecordingDialogs dialogs;
    RecordingClock clock;
    Assembler assembler{dialogs};
    Debugger debugger{link, assembler, dialogs, clock};
    std::unique_ptr<deb> window;
};

// The window, active for its keys, on a loop that calls a subroutine with output.
class DebCallProgramFixture : public DebWindowFixture {
  protected:
    void SetUp() override {
        DebWindowFixture::SetUp();
        Load({"start:  clr B0", "        call show", "        inc B0", "        jmp start",
              "show:   inc B1", "        debug B1", "        ret", "END"});
        window->ShowWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->dt, key, modifiers);
    }
};

} // namespace voklink::testing
