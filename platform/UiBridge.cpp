// UiBridge: posting to the user-interface thread, and closing the way there at the end.
#include "platform/UiBridge.h"

namespace voklink {

void UiBridge::Post(std::function<void()> job) {
    if (Closed())
        return;
    // Whoever is on the user-interface thread already (everything, when the board's jobs run
    // on the caller's thread) has it done at once.
    if (queue_.OnUiThread()) {
        job();
        return;
    }
    queue_.Post([state = state_, job = std::move(job)] {
        {
            const std::lock_guard lock(state->mutex);
            if (state->closed)
                return;
        }
        job();
    });
}

void UiBridge::Close() {
    const std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->answered.notify_all();
}

bool UiBridge::Closed() const {
    const std::lock_guard lock(state_->mutex);
    return state_->closed;
}

} // namespace voklink
