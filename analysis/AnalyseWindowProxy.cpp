// AnalyseWindowProxy: gathering the memory window's output and handing it to the window.
#include "analysis/AnalyseWindowProxy.h"

#include "platform/UiBridge.h"

namespace voklink {

// Gathers board-thread writes under a mutex in a shared block and posts at most one delivery job
// to the user-interface thread until that job runs. SetOutputText replaces pending text and drops
// pending appends; AppendOutput extends the appends. Deliver writes the replacement, then the
// appends, unless Detach has cleared the window.
AnalyseWindowProxy::AnalyseWindowProxy(UiBridge& ui, AnalyseWindow& window)
    : ui_(ui), shared_(std::make_shared<Shared>()) {
    shared_->window = &window;
}

void AnalyseWindowProxy::Detach() {
    const std::lock_guard lock(shared_->mutex);
    shared_->window = nullptr;
    shared_->replacement.reset();
    shared_->appended.clear();
}

bool AnalyseWindowProxy::Attached() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->window != nullptr;
}

void AnalyseWindowProxy::SetOutputText(const std::string& text) {
    bool post = false;
    {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->window == nullptr)
            return;
        shared_->replacement = text;
        shared_->appended.clear();
        // Only the write that finds no delivery pending posts a job: three appends before it runs
        // give one post and one AppendOutput holding all three texts.
        post = !shared_->delivery;
        shared_->delivery = true;
    }
    PostDelivery(post);
}

void AnalyseWindowProxy::AppendOutput(const std::string& text) {
    bool post = false;
    {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->window == nullptr)
            return;
        shared_->appended += text;
        post = !shared_->delivery;
        shared_->delivery = true;
    }
    PostDelivery(post);
}

void AnalyseWindowProxy::PostDelivery(bool post) {
    if (post)
        ui_.Post([shared = shared_] { Deliver(shared); });
}

void AnalyseWindowProxy::Deliver(const std::shared_ptr<Shared>& shared) {
    std::optional<std::string> replacement;
    std::string appended;
    AnalyseWindow* window = nullptr;
    {
        const std::lock_guard lock(shared->mutex);
        // Swapping empties the shared fields, so a later write starts a new batch and posts again.
        replacement.swap(shared->replacement);
        appended.swap(shared->appended);
        shared->delivery = false;
        window = shared->window;
    }
    // The job holds its own shared_ptr, so after Detach the block outlives the proxy and the texts
    // are dropped.
    if (window == nullptr)
        return;
    if (replacement)
        window->SetOutputText(*replacement);
    if (!appended.empty())
        window->AppendOutput(appended);
}

} // namespace voklink
