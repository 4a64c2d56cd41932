// DialogsProxy: message and input boxes asked for on the board thread and shown on the
// user-interface thread; the sequence that asks waits for the answer.
#pragma once

#include "platform/Dialogs.h"

namespace voklink {

class UiBridge;

// Once the bridge is closed (the application ends) no box is shown and every question gets
// the answer that ends what asked: OK, No, Cancel, or an empty input.
class DialogsProxy final : public Dialogs {
  public:
    DialogsProxy(UiBridge& ui, Dialogs& dialogs) : ui_(ui), dialogs_(dialogs) {}

    MessageAnswer ShowMessage(const std::string& text, const std::string& title,
                              MessageButtons buttons, bool warning) override;
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultAnswer, int x, int y) override;

  private:
    UiBridge& ui_;
    Dialogs& dialogs_;
};

} // namespace voklink
