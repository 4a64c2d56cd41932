// ToolbarIcons: the 16 x 16 pictures of the editor's toolbar, drawn rather than shipped.
#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

namespace voklink {

// Pictures under the keys "New", "Save", "Open", "Cut", "Copy", "Paste", "Analyse", "Run".
QHash<QString, QIcon> ToolbarPictures();

} // namespace voklink
