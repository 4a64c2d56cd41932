// WindowLane: how a window's commands reach its core (the Debugger, the MemoryAnalysis) — at
// once on the window's thread, or queued to the board thread with the core drawing into the
// window's proxy there.
#pragma once

#include "debugger/BoardThread.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace voklink {

// Core: has DetachWindow(Window*). Proxy: a Window with Detach() for the user-interface side.
template <typename Core, typename Window, typename Proxy> class WindowLane {
  public:
    WindowLane(Core& core, Window& window) : core_(core), window_(window) {}

    // From now on commands queue to board and the core draws into proxy, which stands for the
    // window. The board thread must outlive the window.
    void QueueTo(BoardThread& board, std::shared_ptr<Proxy> proxy) {
        board_ = &board;
        proxy_ = std::move(proxy);
    }
    bool Queued() const { return board_ != nullptr; }
    // What the core draws into: the proxy when queued, else the window itself.
    Window& DrawnInto() { return proxy_ ? static_cast<Window&>(*proxy_) : window_; }

    // A command, with its arguments copied into it: it runs after those queued before.
    void Do(std::function<void(Core&)> command) {
        if (board_ == nullptr) {
            command(core_);
            return;
        }
        board_->Post([core = &core_, command = std::move(command)] { command(*core); });
    }

    // A command that also needs what the core draws into (to tell whether the core still
    // addresses this window); the proxy stays alive until it has run.
    void DoWithWindow(std::function<void(Core&, Window&)> command) {
        if (board_ == nullptr) {
            command(core_, window_);
            return;
        }
        board_->Post([core = &core_, proxy = proxy_, command = std::move(command)] {
            command(*core, *proxy);
        });
    }

    // A tick of the window's timer: at most one waits, and it does nothing when it comes after
    // the monitor was stopped or the window closed.
    void Tick(std::function<void(Core&)> tick) {
        if (board_ == nullptr) {
            tick(core_);
            return;
        }
        const auto key = reinterpret_cast<std::uintptr_t>(proxy_.get());
        board_->PostCoalesced(key, [core = &core_, proxy = proxy_, tick = std::move(tick)] {
            if (proxy->MonitorRunning())
                tick(*core);
        });
    }

    // The window closes: nothing more reaches it; the core lets go of it once what runs now
    // has ended (it draws into nothing meanwhile), also when the board thread is stopping,
    // since letting go puts back what the window's breakpoints changed on the board.
    void Close() {
        if (board_ == nullptr) {
            core_.DetachWindow(&window_);
            return;
        }
        proxy_->Detach();
        board_->PostCleanup([core = &core_, proxy = proxy_] { core->DetachWindow(proxy.get()); });
    }

  private:
    Core& core_;
    Window& window_;
    BoardThread* board_ = nullptr;
    std::shared_ptr<Proxy> proxy_;
};

} // namespace voklink
