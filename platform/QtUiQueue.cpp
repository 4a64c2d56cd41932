// QtUiQueue: queued calls on a context object of the user-interface thread.
#include "platform/QtUiQueue.h"

#include <QMetaObject>
#include <QThread>

namespace voklink {

QtUiQueue::QtUiQueue() : context_(std::make_unique<QObject>()) {}

QtUiQueue::~QtUiQueue() = default;

void QtUiQueue::Post(std::function<void()> job) {
    QMetaObject::invokeMethod(context_.get(), std::move(job), Qt::QueuedConnection);
}

bool QtUiQueue::OnUiThread() const {
    return QThread::currentThread() == context_->thread();
}

} // namespace voklink
