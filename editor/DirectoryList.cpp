// DirectoryList: a list of the path's ancestors and subdirectories, indented by depth.
#include "editor/DirectoryList.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QStyledItemDelegate>

namespace voklink {
namespace {

// Each item's directory path, read back when it is activated or highlighted, and its depth, which
// sets its indent.
constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
// Pixels of indent per depth level; under /home/a a child has depth 3 and is drawn 30 px in.
constexpr int kIndentPerLevel = 10;

// Draws each entry moved right by its depth below the root.
class IndentingDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Only the left edge moves, so the icon, the text and the selection highlight all start at
        // the indent.
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(option.rect.left() + Indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width grows by the same indent so that deep entries still fit.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(Indent(index), 0);
    }

  private:
    static int Indent(const QModelIndex& index) {
        return index.data(kDepthRole).toInt() * kIndentPerLevel;
    }
};

} // namespace

DirectoryList::DirectoryList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The open and the closed folder come in different sizes; one size keeps the rows even.
    setIconSize(QSize(16, 16));
    setItemDelegate(new IndentingDelegate(this));
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { SetPath(item->data(kPathRole).toString()); });
}

bool DirectoryList::SetPath(const QString& path) {
    const QFileInfo directory(path);
    // An unreadable or non-directory path returns false and leaves the list and path_ untouched.
    if (!directory.isDir() || !directory.isReadable() || !QDir(path).isReadable())
        return false;
    const QString canonical = QDir(directory.absoluteFilePath()).absolutePath();
    // The list is filled again even for the same path, but PathChanged is only emitted when the
    // path differs.
    const bool changed = canonical != path_;
    path_ = canonical;
    Fill();
    if (changed)
        emit PathChanged(path_);
    return true;
}

QString DirectoryList::HighlightedPath() const {
    const QListWidgetItem* item = currentItem();
    return item != nullptr ? item->data(kPathRole).toString() : path_;
}

void DirectoryList::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    // Arrow keys only move the highlight; leaving the list opens the highlighted entry, and a
    // failed SetPath leaves the list as it was.
    if (HighlightedPath() != path_)
        SetPath(HighlightedPath());
}

void DirectoryList::Fill() {
    clear();
    QStringList ancestors;
    for (QDir directory(path_);;) {
        // Prepending puts the root first; /home/a gives "/", "/home", "/home/a" at depths 0, 1 and
        // 2.
        ancestors.prepend(directory.absolutePath());
        if (directory.isRoot() || !directory.cdUp())
            break;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirIcon);
    int depth = 0;
    QListWidgetItem* current = nullptr;
    for (const QString& ancestor : ancestors) {
        const QString name = QDir(ancestor).isRoot() ? ancestor : QDir(ancestor).dirName();
        auto* item = new QListWidgetItem(open, name, this);
        item->setData(kPathRole, ancestor);
        item->setData(kDepthRole, depth);
        // After the loop this is path_ itself, which always has an item because the loop prepends
        // at least once.
        current = item;
        ++depth;
    }
    // Children sit one level below path_, with "." and ".." left out, sorted by name regardless of
    // case.
    const QStringList children =
        QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children) {
        auto* item = new QListWidgetItem(closed, child, this);
        item->setData(kPathRole, QDir(path_).filePath(child));
        item->setData(kDepthRole, depth);
    }
    setCurrentItem(current);
}

} // namespace voklink
