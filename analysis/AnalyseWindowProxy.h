// AnalyseWindowProxy: the memory window's text box as the board thread sees it. It copies what
// the memory analysis writes and hands it to the window on the user-interface thread; when the
// window closes, what is still written goes nowhere.
#pragma once

#include "analysis/AnalyseWindow.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace voklink {

class UiBridge;

// Made on the user-interface thread for a new window; written by the memory analysis on the
// board thread. What the window has not taken yet is gathered into one replacement and one
// append, so a long dump reaches the window in as few pieces as it can take.
class AnalyseWindowProxy final : public AnalyseWindow {
  public:
    AnalyseWindowProxy(UiBridge& ui, AnalyseWindow& window);

    // User-interface thread, when the window goes: nothing more reaches it.
    void Detach();
    bool Attached() const;

    // AnalyseWindow, on the board thread.
    void SetOutputText(const std::string& text) override;
    void AppendOutput(const std::string& text) override;

  private:
    struct Shared {
        std::mutex mutex;
        AnalyseWindow* window = nullptr; // read and cleared on the user-interface thread only
        std::optional<std::string> replacement;
        std::string appended; // after the replacement
        bool delivery = false;
    };

    void PostDelivery(bool post);
    static void Deliver(const std::shared_ptr<Shared>& shared);

    UiBridge& ui_;
    std::shared_ptr<Shared> shared_;
};

} // namespace voklink
