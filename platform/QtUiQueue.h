// QtUiQueue: the user-interface thread's queue as Qt's event loop — jobs posted from any thread
// run there in order.
#pragma once

#include "platform/UiBridge.h"

#include <QObject>

#include <memory>

namespace voklink {

// Made on the user-interface thread. Jobs still queued when it goes are dropped.
class QtUiQueue final : public UiQueue {
  public:
    QtUiQueue();
    ~QtUiQueue() override;

    void Post(std::function<void()> job) override;
    bool OnUiThread() const override;

  private:
    std::unique_ptr<QObject> context_; // lives on the user-interface thread
};

} // namespace voklink
