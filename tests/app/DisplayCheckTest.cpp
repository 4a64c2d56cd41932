// Without a display voklink still prints its usage and names arguments it cannot use, and
// otherwise says that no display was found and what to do, with status 2, instead of aborting
// in the windowing system.
#include "app/DisplayCheck.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace voklink {
namespace {

constexpr const char* kNoDisplay =
    "voklink: no display found: neither DISPLAY nor WAYLAND_DISPLAY is set, so there is\n"
    "no screen to open the editor window on. Start voklink from a desktop session, over\n"
    "SSH with X forwarding (ssh -X), or on a virtual screen with xvfb-run (package xvfb):\n"
    "    xvfb-run -a voklink --simulator\n"
    "Without a screen, voklink-asm assembles a program and voklink-sim runs it on the\n"
    "simulated board.\n";

TEST(DisplayCheck, AnyDisplayVariableOrAChosenPlatformLetsTheWindowsOpen) {
    struct Case {
        std::map<std::string, std::string> environment;
        bool missing;
    };
    const Case cases[] = {
        {{}, true},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, true},
        {{{"HOME", "/root"}, {"TERM", "xterm"}}, true},
        {{{"DISPLAY", ":0"}}, false},
        {{{"DISPLAY", "localhost:10.0"}}, false},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, false},
    };
    for (const Case& c : cases) {
        const std::string message = MissingDisplayMessage([&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(message, c.missing ? kNoDisplay : "") << c.environment.size();
    }
}

struct ProcessRun {
    int status = -1;
    std::string output; // standard output and standard error together
};

// Runs the built voklink with no display variable and no platform chosen.
ProcessRun RunWithoutDisplay(const std::string& arguments) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                std::string(VOKLINK_PROGRAM) + "' " + arguments + " 2>&1";
    ProcessRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        run.output += buffer.data();
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

TEST(DisplayCheck, TheProgramWithoutADisplayPrintsItsUsageOrTheAdviceAndEndsWithStatus2) {
    constexpr const char* kUsage =
        "usage: voklink [--simulator] [FILE.vok]\n"
        "  --simulator  use the simulated board instead of a board on USB\n"
        "  FILE.vok     source file to open at start-up\n"
        "  -h, --help   this text\n"
        "  --version    the version of voklink\n"
        "exit status: 0 the editor was closed, or this text or the version was printed;\n"
        "2 an unknown option, more than one file, or no display\n";
    struct Case {
        const char* arguments;
        int status;
        std::string output;
    };
    const Case cases[] = {
        {"--help", 0, kUsage},
        {"", 2, kNoDisplay},
        {"--simulator examples/counter.vok", 2, kNoDisplay},
        // Arguments that cannot be used are named before the missing display.
        {"--bogus", 2, std::string("voklink: unknown option --bogus\n") + kUsage},
        {"a.vok b.vok", 2,
         std::string("voklink: only one file can be opened at start-up\n") + kUsage},
        {"--simulator -x a.vok", 2, std::string("voklink: unknown option -x\n") + kUsage},
        // After "--" a name that starts with a dash is a file.
        {"-- -a.vok", 2, kNoDisplay},
    };
    for (const Case& c : cases) {
        const ProcessRun run = RunWithoutDisplay(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.output, c.output) << c.arguments;
    }
}

} // namespace
} // namespace voklink
