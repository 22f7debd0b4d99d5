#ifndef OVANTA_APP_TEMPLATE_CARD_H_
#define OVANTA_APP_TEMPLATE_CARD_H_

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollBar;

namespace ovanta {

// One card of the template strip: a canvas of a fixed content size on the
// strip's grey, showing the template's thumbnail centred, or when there is
// none a small white sheet with a grey photo. A ring of ring_width pixels
// surrounds the content and adds its width on every side, so a ringed card is
// larger by twice the width. Window thread only.
class TemplateCard : public QWidget {
    Q_OBJECT

public:
    // Content of `content_size`; a null `thumbnail` draws the placeholder.
    TemplateCard(QSize content_size, QPixmap thumbnail, QWidget* parent);

    void set_ring(int width, const QColor& color);
    int ring_width() const noexcept { return ring_width_; }
    QColor ring_color() const { return ring_color_; }
    QSize content_size() const noexcept { return content_size_; }
    bool has_thumbnail() const { return !thumbnail_.isNull(); }

    // Runs after each left click anywhere on the card.
    void on_click(std::function<void()> action) { on_click_ = std::move(action); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QSize content_size_;
    QPixmap thumbnail_;
    int ring_width_ = 0;
    QColor ring_color_;
    std::function<void()> on_click_;
};

// A fixed-height view onto one wider panel (the template strip) placed at its
// point (0, 0), scrolled horizontally through a linked scroll bar. The
// scrollable region is set explicitly, as its owner recomputes it whenever the
// panel changes size. Window thread only.
class TemplateCanvas : public QWidget {
    Q_OBJECT

public:
    explicit TemplateCanvas(QWidget* parent);

    // The panel shown; it becomes the canvas's child at (0, 0).
    void set_content(QWidget* content);
    // Region that can be scrolled through, in canvas coordinates.
    void set_scroll_region(const QRect& region);
    QRect scroll_region() const { return scroll_region_; }
    // Links `bar` both ways: moving it scrolls, and it spans the region.
    void link_scroll_bar(QScrollBar* bar);
    int x_offset() const noexcept { return x_offset_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void update_scroll_bar();
    void scroll_to(int x);

    QWidget* content_ = nullptr;
    QScrollBar* bar_ = nullptr;
    QRect scroll_region_;
    int x_offset_ = 0;
};

}  // namespace ovanta

#endif  // OVANTA_APP_TEMPLATE_CARD_H_
