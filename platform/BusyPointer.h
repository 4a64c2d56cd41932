// BusyPointer: the busy mouse pointer over every window for as long as a command runs.
#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace voklink {

class BusyPointer {
  public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace voklink
