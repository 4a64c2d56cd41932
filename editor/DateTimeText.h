// DateTimeText: what Edit ▸ Time/Date inserts for a moment in a region's format.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace voklink {

// The region's short date, a space, and its long time of day without the time zone.
QString DateTimeText(const QLocale& locale, const QDateTime& moment);

} // namespace voklink
