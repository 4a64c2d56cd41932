// Typing benchmark: the time from a key press to its character painted in the editor window,
// with a 700-line program, the address column shown and the side assembly behind it; once
// for plain typing, once with each key arriving as the side assembly begins, and once in a
// debug session, the gutter's breakpoint dots and arrow following every key.
#include "SilentDialogs.h"
#include "assembler/Assembler.h"
#include "debugger/SourcePosition.h"
#include "editor/LiveAssemblyView.h"
#include "editor/SourceDebugView.h"
#include "editor/SourceEdit.h"
#include "editor/frmvok.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace voklink;

constexpr int kProgramLines = 700;
constexpr int kKeys = 2000;
// A comment line near the middle (3 DEFINE lines, then groups of 8 lines, the 7th a comment),
// so that the program assembles whatever is typed there.
constexpr int kCommentBlock = 3 + 8 * 43 + 6;

// 700 lines as a program is written: a label and five instructions, a comment, a blank line,
// over and over; 87 labels and about 1,300 bytes of code.
QString SevenHundredLines() {
    const char* const body[] = {"        mov count, flags", "        add total, 100",
                                "        inc count", "        debug count", "        jnz L%1"};
    QString text = "DEFINE count B4\nDEFINE flags B5\nDEFINE total W9\n";
    int line = 3;
    for (int group = 0; line < kProgramLines - 1; ++group) {
        text += QString("L%1:     clr count\n").arg(group);
        ++line;
        for (const char* instruction : body) {
            if (line >= kProgramLines - 1)
                break;
            const QString written = instruction;
            text += (written.contains("%1") ? written.arg(group) : written) + "\n";
            ++line;
        }
        if (line < kProgramLines - 1) {
            text += QString("; step %1 of the loop, a comment to type into\n").arg(group);
            ++line;
        }
        if (line < kProgramLines - 1) {
            text += "\n";
            ++line;
        }
    }
    return text + "END";
}

struct TypingRig {
    SilentDialogs dialogs;
    frmvok editor{dialogs};

    // A Run of the text as it stands: a breakpoint every 40 lines, the arrow a few lines above
    // the typing, each drawn in the gutter.
    void StartSession() {
        Assembler assembler(dialogs);
        SourcePosition position;
        position.program = assembler.Assemble(editor.SourceText());
        for (int line = 5; line < kProgramLines; line += 40)
            position.breakpoints.push_back(line);
        position.line = kCommentBlock - 2;
        position.programCounter = 0;
        editor.debugView->ShowPosition(position);
        QCoreApplication::processEvents();
    }

    TypingRig() {
        editor.resize(900, 700);
        editor.Load();
        editor.src_code->setPlainText(SevenHundredLines());
        if (!editor.mnuOptionsAddresses->isChecked())
            editor.mnuOptionsAddresses->trigger();
        editor.liveAssembly->AssembleNow();
        // The cursor at the end of a comment in the middle of the program, in view.
        const QTextBlock comment = editor.src_code->document()->findBlockByNumber(kCommentBlock);
        QTextCursor cursor(comment);
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor.src_code->setTextCursor(cursor);
        editor.src_code->centerCursor();
        editor.src_code->setFocus();
        QCoreApplication::processEvents();
    }
};

// CPU time of this thread: the work itself, whatever else the machine is busy with.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    return samples[index];
}

// One key press and release, then the window painted: letters and Backspace take turns, so
// the line keeps its length. Wall time is what the user waits; the thread's CPU time leaves
// out what other programs on the machine took meanwhile.
void MeasureKeys(benchmark::State& state, bool assemblyFirst, bool session = false) {
    TypingRig rig;
    if (session)
        rig.StartSession();
    const int arrow = rig.editor.src_code->ArrowBlock();
    const QString before = rig.editor.liveAssembly->asmStatus->text();
    std::vector<double> samples;
    std::vector<double> threadSamples;
    int key = 0;
    for (auto _ : state) {
        const double threadStart = ThreadSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (assemblyFirst)
            rig.editor.liveAssembly->AssembleNow(); // the pause ended just as the key came
        if (key++ % 2 == 0)
            QTest::keyClick(rig.editor.src_code, Qt::Key_X);
        else
            QTest::keyClick(rig.editor.src_code, Qt::Key_Backspace);
        QCoreApplication::processEvents(); // paints what the key changed
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
        threadSamples.push_back(ThreadSeconds() - threadStart);
    }
    if (!rig.editor.liveAssembly->asmStatus->text().endsWith("of 2048 bytes") ||
        rig.editor.liveAssembly->asmStatus->text() != before)
        state.SkipWithError("the program did not assemble as before");
    if (session && (arrow < 0 || rig.editor.src_code->ArrowBlock() != arrow ||
                    rig.editor.src_code->BreakpointBlocks().size() != 18))
        state.SkipWithError("the marks did not stay on their lines");
    state.counters["median_ms"] = Percentile(samples, 0.5) * 1e3;
    state.counters["p99_ms"] = Percentile(samples, 0.99) * 1e3;
    state.counters["cpu_median_ms"] = Percentile(threadSamples, 0.5) * 1e3;
    state.counters["cpu_p99_ms"] = Percentile(threadSamples, 0.99) * 1e3;
}

void BM_KeyToScreen(benchmark::State& state) {
    MeasureKeys(state, false);
}
BENCHMARK(BM_KeyToScreen)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kKeys);

void BM_KeyToScreenAsTheAssemblyStarts(benchmark::State& state) {
    MeasureKeys(state, true);
}
BENCHMARK(BM_KeyToScreenAsTheAssemblyStarts)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kKeys);

void BM_KeyToScreenInADebugSession(benchmark::State& state) {
    MeasureKeys(state, false, true);
}
BENCHMARK(BM_KeyToScreenInADebugSession)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kKeys);

} // namespace
