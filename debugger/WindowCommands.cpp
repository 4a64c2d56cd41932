// WindowCommands: run, step, step over and step out, the choice of view and number base, and the
// change of a register or the program counter of a halted board.
#include "debugger/Debugger.h"

#include "assembler/Assembler.h"
#include "debugger/CallSites.h"
#include "debugger/RunStateMachine.h"
#include "link/Protocol.h"
#include "link/TargetLink.h"
#include "platform/Dialogs.h"
#include "platform/Windows1252.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace voklink {
namespace {

constexpr int kInputBoxLeftTwips = 500;
constexpr int kInputBoxTopTwips = 700;

bool AllDecimalDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

void Debugger::AttachWindow(DebuggerWindow* window) {
    if (window_ != nullptr && window_ != window)
        window_->SetAddressed(false);
    std::erase(windows_, window);
    windows_.push_back(window);
    window_ = window;
    window_->SetAddressed(true);
    ShowStepBackState();
}

void Debugger::DetachWindow(DebuggerWindow* window) {
    const bool addressed = window_ == window;
    std::erase(windows_, window);
    if (sourcePositionWindow_ == window)
        sourcePositionWindow_ = nullptr; // another window may come at the same address

    window_ = windows_.empty() ? nullptr : windows_.back();
    if (!addressed)
        return;
    if (window_ != nullptr) {
        window_->SetAddressed(true);
        ReleaseBreakpoints();
        return;
    }
    // With the last window gone nothing shows the board any more: every cell it did not
    // confirm is named in one message, as at the end of the application.
    if (!ReleaseBreakpoints(false))
        ShowMessage(UnconfirmedCellsMessage());
}

// A command whose search found no board says so, once for the click; nothing is changed.
bool Debugger::BoardFound() {
    if (link_.DeviceFound())
        return true;
    ShowNoTarget();
    return false;
}

void Debugger::RunProgram() {
    BeginRun(RunsToItsOwnStop(runState_) ? runTarget_ : -1, RunEvent::Run);
}

// The view drawn here is the state before the step; the step's dump redraws it.
void Debugger::StepProgram() {
    if (window_ != nullptr)
        window_->StopMonitor();
    if (!BreakpointsBeforeStep()) {
        if (window_ != nullptr)
            window_->StartMonitor();
        return;
    }
    RecordMarker(RunMarker::Kind::Step);
    SendStep(RunEvent::Step);
}

// CmdStep for the step button or the step over a breakpoint before a run.
void Debugger::SendStep(RunEvent event) {
    // A step from a halted board whose state a dump showed is recorded; a step sent before the
    // last one's dump came leaves a state the host never saw, so the history starts anew.
    const bool recorded = event == RunEvent::Step || event == RunEvent::SeriesStep;
    if (recorded && StepRecordable()) {
        if (const std::string unrecorded = BeginStepRecord(); !unrecorded.empty()) {
            // A step of a series whose written cell could not be read is not sent: the board
            // did not answer, and the series would go on unrecorded.
            if (event == RunEvent::SeriesStep) {
                ShowNoTarget();
                return;
            }
            ForgetSteps(unrecorded);
        }
    } else {
        ForgetSteps(kHistoryClearedByRun);
    }
    link_.SendCommand(CmdStep);
    if (!BoardFound()) {
        pendingStep_.reset();
        return;
    }
    MoveRunState(runState_, event);
    RefreshDebugView();
    if (window_ != nullptr)
        window_->StartMonitor();
}

// Step over and step out read the program counter and the stack: a hit not yet served is
// served first, so they read the breakpoint's address rather than the one after the break.
void Debugger::StepOver() {
    if (InStepSeries(runState_))
        return;
    if (!IsRunningState(runState_) && (!ServePendingHit() || !PayProgramCounterOwed()))
        return;
    const std::int32_t after =
        IsRunningState(runState_) ? -1 : AddressAfterCall(programLines_, ShownProgramCounter());
    if (after < 0) {
        StepProgram();
        return;
    }
    if (StepRecordable())
        BeginStepSeries(RunEvent::StepOver, after, KnownStackPointer());
    else
        BeginRun(after, RunEvent::StepOver);
}

void Debugger::StepOut() {
    if (InStepSeries(runState_))
        return;
    if (IsRunningState(runState_)) {
        StepProgram();
        return;
    }
    if (!ServePendingHit() || !PayProgramCounterOwed())
        return;
    // The stack's cells from 0xE0 up to the stack pointer, as the last dump showed them.
    // RamImage entry i is RAM 0xA0 + i.
    const int pointer =
        std::clamp<int>(StatusBytes[2], TargetRam::StackBottom, TargetRam::StackEnd);
    const std::span<const std::uint8_t> stack(
        RamImage.data() + (TargetRam::StackBottom - TargetRam::Registers),
        static_cast<std::size_t>(pointer - TargetRam::StackBottom));
    const ReturnSlot back = InnermostReturn(programLines_, stack);
    if (back.address < 0) {
        ShowMessage(kNoSubroutine);
        return;
    }
    if (StepRecordable())
        BeginStepSeries(RunEvent::StepOut, back.address,
                        TargetRam::StackBottom + static_cast<int>(back.offset));
    else
        BeginRun(back.address, RunEvent::StepOut);
}

void Debugger::ChooseRegisterView(RegisterView view) {
    ViewMode = view;
    RefreshDebugView();
}

void Debugger::ChooseNumberBase(OutputBase base) {
    NumberBase = base;
}

void Debugger::ChangeRegister(const std::string& text) {
    if (text.empty()) {
        ShowMessage("No variable to change");
        return;
    }
    const std::string prompt = "Register " + text + " new value ";
    // The names are those of the program on the board.
    assembler_.LoadSymbols(*program_);

    // The word test comes first, so a word register named PC is that register. A text the
    // word test cannot convert at all (a letter W without digits that names no word register)
    // is simply not a word register.
    bool isWord = false;
    std::int32_t number = 0;
    const bool mayBeWord = std::find(program_->WordSymbols.begin(), program_->WordSymbols.end(),
                                     text) != program_->WordSymbols.end() ||
                           (text.size() > 1 && (text[0] == 'W' || text[0] == 'w') &&
                            AllDecimalDigits(std::string_view(text).substr(1)));
    if (mayBeWord) {
        try {
            isWord = assembler_.WordOperand(text);
        } catch (const AssemblyAbandoned&) {
            isWord = false;
        }
        number = assembler_.ClassifiedValue();
    }
    const bool isProgramCounter = !isWord && text == "PC";
    isWord = isWord || isProgramCounter;
    if (!isWord) {
        bool isByte = false;
        try {
            isByte = assembler_.ByteOperand(text);
        } catch (const AssemblyAbandoned&) {
            return; // its message has been shown
        }
        if (!isByte) {
            ShowMessage("Variable not exists");
            return;
        }
        number = assembler_.ClassifiedValue();
    }

    // The answer comes back as the user typed it (UTF-8); it is read as a number in the
    // core's Windows-1252 and shown again as typed.
    const std::string typed = dialogs_.InputBox(Windows1252ToUtf8(prompt), "Change register", "",
                                                kInputBoxLeftTwips, kInputBoxTopTwips);
    if (typed.empty())
        return;
    const std::string answer = Utf8ToWindows1252(typed);
    bool valid = false;
    try {
        valid = assembler_.ParseNumber(answer);
    } catch (const AssemblyAbandoned&) {
        return; // digits beyond 32 bits: its message has been shown, nothing is sent
    }
    const std::int32_t value = assembler_.ClassifiedValue();
    // A byte register holds one byte: a larger value is refused rather than cut.
    if (!valid || (!isWord && value > 0xFF)) {
        dialogs_.ShowMessage(typed + " not valid", kApplicationTitle, MessageButtons::Ok, false);
        return;
    }

    if (isWord) {
        const auto high = static_cast<std::uint8_t>(
            isProgramCounter ? TargetRam::ProgramCounterHigh : TargetRam::Registers + 2 * number);
        const auto low =
            static_cast<std::uint8_t>(isProgramCounter ? TargetRam::ProgramCounterLow
                                                       : TargetRam::Registers + 2 * number + 1);
        WriteRam(high, static_cast<std::uint8_t>(value / 256));
        WriteRam(low, static_cast<std::uint8_t>(value % 256));
        if (isProgramCounter)
            programCounterOwed_ = -1; // the user chose where the program goes on
    } else {
        WriteRam(static_cast<std::uint8_t>(TargetRam::Registers + number),
                 static_cast<std::uint8_t>(value));
    }
    StopProgram();
}

void Debugger::StopProgram() {
    RecordMarker(RunMarker::Kind::Stop);
    link_.SendCommand(CmdStop);
}

bool Debugger::FetchTargetState(std::array<std::uint8_t, 8>& reply) {
    link_.SendCommand(CmdFetch);
    link_.ReadReply();
    for (std::size_t k = 1; k <= reply.size(); ++k)
        reply[k - 1] = link_.ReplyBuffer()[k];
    return link_.DeviceFound();
}

std::vector<std::string> Debugger::RegisterChooserEntries() const {
    std::vector<std::string> entries{"PC"};
    for (std::size_t n = 0; n < 32; ++n) {
        const std::string& byteName = program_->ByteSymbols[n];
        const std::string& wordName = program_->WordSymbols[n];
        entries.push_back(byteName.empty() ? "B" + std::to_string(n) : byteName);
        entries.push_back(wordName.empty() ? "W" + std::to_string(n) : wordName);
    }
    return entries;
}

} // namespace voklink
