#ifndef OVANTA_APP_SPLIT_ROW_H_
#define OVANTA_APP_SPLIT_ROW_H_

#include <QLayout>

namespace ovanta {

// A row of two groups of controls: `leading` against the row's left edge and
// `trailing` against its right edge, on one line when both fit at their
// preferred widths; otherwise `trailing` takes a second line below, still
// against the right edge, rather than squeezing either group. The row asks
// its column for the height it needs at each width (height for width), so it
// is one line high whenever the window is wide enough. Used for the palette
// editor, whose five slots and two buttons need more width than the smallest
// window gives the preview column. Window thread only.
class SplitRowLayout : public QLayout {
public:
    // Both widgets become children of `parent`, whose layout this is.
    SplitRowLayout(QWidget* parent, QWidget* leading, QWidget* trailing, int line_spacing);
    ~SplitRowLayout() override;

    // Whether `trailing` is on a line of its own at the current geometry.
    bool wrapped() const noexcept { return wrapped_; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // Whether both groups fit on one line of `inner_width` pixels.
    bool fits_one_line(int inner_width) const;

    QLayoutItem* leading_ = nullptr;
    QLayoutItem* trailing_ = nullptr;
    int line_spacing_;
    bool wrapped_ = false;
};

}  // namespace ovanta

#endif  // OVANTA_APP_SPLIT_ROW_H_
