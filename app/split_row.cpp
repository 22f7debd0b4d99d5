/*
 * Lays out two widgets on one row, the leading one at the left and the trailing one at the right,
 * and moves the trailing one under the leading one, still right-aligned, when their preferred
 * widths do not fit side by side. The layout owns two QWidgetItems made in the constructor; takeAt
 * hands one out and nulls its pointer, so count, itemAt and the size methods go on with the rest.
 * heightForWidth and setGeometry decide wrapping with the same fits_one_line test, so the height
 * reported for a width matches the placement.
 */
#include "app/split_row.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

namespace ovanta {
namespace {

// The preferred size of a group, or nothing once the group has been taken out.
QSize hint_of(const QLayoutItem* item) {
    // A group taken out counts as 0 x 0, so the size and wrap sums go on with the other group
    // alone.
    return item != nullptr ? item->sizeHint() : QSize(0, 0);
}

}  // namespace

SplitRowLayout::SplitRowLayout(QWidget* parent, QWidget* leading, QWidget* trailing,
                               int line_spacing)
    : QLayout(parent), line_spacing_(line_spacing) {
    addChildWidget(leading);
    addChildWidget(trailing);
    leading_ = new QWidgetItem(leading);
    trailing_ = new QWidgetItem(trailing);
}

SplitRowLayout::~SplitRowLayout() {
    // Only the items still held are deleted; one handed out by takeAt is the caller's.
    delete leading_;
    delete trailing_;
}

// An item passed here is neither laid out nor counted.
void SplitRowLayout::addItem(QLayoutItem*) {
    // The two groups are fixed at construction; nothing else is laid out here.
}

int SplitRowLayout::count() const {
    return (leading_ != nullptr ? 1 : 0) + (trailing_ != nullptr ? 1 : 0);
}

QLayoutItem* SplitRowLayout::itemAt(int index) const {
    // Once the leading item is taken, the trailing one moves to index 0, so the indexes stay
    // contiguous from 0 to count() - 1.
    if (index == 0) return leading_ != nullptr ? leading_ : trailing_;
    if (index == 1 && leading_ != nullptr) return trailing_;
    return nullptr;
}

QLayoutItem* SplitRowLayout::takeAt(int index) {
    QLayoutItem* item = itemAt(index);
    // Nulling the pointer keeps the destructor from deleting an item the caller now owns.
    if (item == leading_) leading_ = nullptr;
    if (item == trailing_) trailing_ = nullptr;
    return item;
}

bool SplitRowLayout::fits_one_line(int inner_width) const {
    // No gap is added: groups 300 and 250 wide fit an inner width of 550 and wrap at 549.
    return hint_of(leading_).width() + hint_of(trailing_).width() <= inner_width;
}

QSize SplitRowLayout::sizeHint() const {
    const QSize leading = hint_of(leading_);
    const QSize trailing = hint_of(trailing_);
    const QMargins m = contentsMargins();
    return {leading.width() + trailing.width() + m.left() + m.right(),
            std::max(leading.height(), trailing.height()) + m.top() + m.bottom()};
}

// Only the widest group sets the minimum width, as the two can stack.
QSize SplitRowLayout::minimumSize() const {
    const QSize leading = hint_of(leading_);
    const QSize trailing = hint_of(trailing_);
    const QMargins m = contentsMargins();
    return {std::max(leading.width(), trailing.width()) + m.left() + m.right(),
            std::max(leading.height(), trailing.height()) + m.top() + m.bottom()};
}

int SplitRowLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const int leading = hint_of(leading_).height();
    const int trailing = hint_of(trailing_).height();
    // Heights 24 and 30 with spacing 6 give 30 on one line and 24 + 6 + 30 = 60 wrapped, plus the
    // top and bottom margins.
    const int lines = fits_one_line(width - m.left() - m.right())
                          ? std::max(leading, trailing)
                          : leading + line_spacing_ + trailing;
    return lines + m.top() + m.bottom();
}

void SplitRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QSize leading = hint_of(leading_);
    const QSize trailing = hint_of(trailing_);
    wrapped_ = !fits_one_line(inner.width());
    const int line_height =
        wrapped_ ? leading.height() : std::max(leading.height(), trailing.height());
    // Each group is centred on its line, as controls of one row are.
    if (leading_ != nullptr) {
        // On a 30-pixel line a 24-pixel group starts 3 pixels down; when wrapped, the line is the
        // leading group's own height, so the offset is 0.
        const int top = inner.top() + (line_height - leading.height()) / 2;
        leading_->setGeometry(
            QRect(inner.left(), top, std::min(leading.width(), inner.width()), leading.height()));
    }
    if (trailing_ != nullptr) {
        const int top = wrapped_ ? inner.top() + leading.height() + line_spacing_
                                 : inner.top() + (line_height - trailing.height()) / 2;
        // A group wider than the row is cut to the row's width rather than reaching past its left
        // edge.
        const int width = std::min(trailing.width(), inner.width());
        // QRect::right() is left + width - 1, so with an inner left of 0 and width 500 a 200-wide
        // group starts at 300.
        trailing_->setGeometry(QRect(inner.right() + 1 - width, top, width, trailing.height()));
    }
}

}  // namespace ovanta
