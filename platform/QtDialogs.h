// QtDialogs: the real message and input boxes (QMessageBox, QInputDialog).
#pragma once

#include "platform/Dialogs.h"

// Declared outside the namespace, so it names Qt's own class without including its header.
class QWidget;

namespace voklink {

class QtDialogs final : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    MessageAnswer ShowMessage(const std::string& text, const std::string& title,
                              MessageButtons buttons, bool warning) override;
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultAnswer, int x, int y) override;

  private:
    // The window the boxes stand over; when null, each box goes to the window that is active when
    // it opens.
    QWidget* parent_;
};

} // namespace voklink
