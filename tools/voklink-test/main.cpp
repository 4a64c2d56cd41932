// voklink-test: runs the test cases of a TOML file against .vok programs on the simulated board
// or a board on USB, and says which pass.
#include "TestCommand.h"
#include "link/HidapiBackend.h"
#include "platform/Clock.h"
#include "programtest/TestTarget.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <new>

namespace {

// A board on USB: it counts no instructions, so budgets are in seconds of the real clock.
class UsbTestTarget final : public voklink::TestTarget {
  public:
    voklink::HidBackend& Backend() override { return backend_; }
    voklink::Clock& TargetClock() override { return clock_; }
    std::optional<std::uint64_t> InstructionsExecuted() const override { return std::nullopt; }
    void LimitInstructions(std::uint64_t) override {}

  private:
    voklink::HidapiBackend backend_;
    voklink::SystemClock clock_;
};

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return voklink::RunTestCommand(args, std::cout, std::cerr,
                                       [] { return std::make_unique<UsbTestTarget>(); });
    } catch (const std::bad_alloc&) {
        std::cerr << "voklink-test: out of memory\n";
    } catch (const std::exception& failure) {
        std::cerr << "voklink-test: " << failure.what() << "\n";
    }
    return 2;
}
