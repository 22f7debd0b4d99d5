/*
 * Draws the template strip's cards and scrolls the strip through a narrower canvas. A card fills
 * its whole widget with the ring colour, then paints its content inset by the ring width on the
 * strip grey, so a card without a ring shows only content. The canvas keeps one horizontal offset,
 * clamps it to how far the region overhangs the canvas, and moves the content panel by it. Region
 * changes, resizes and scroll bar moves all end in scroll_to, which keeps the offset and the bar
 * in step.
 */
#include "app/template_card.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace ovanta {
namespace {

const QColor STRIP_GREY(0xf4, 0xf4, 0xf4);

}  // namespace

TemplateCard::TemplateCard(QSize content_size, QPixmap thumbnail, QWidget* parent)
    : QWidget(parent),
      content_size_(content_size),
      thumbnail_(std::move(thumbnail)),
      ring_color_(STRIP_GREY) {
    setFixedSize(content_size_);
    setCursor(Qt::ArrowCursor);
}

void TemplateCard::set_ring(int width, const QColor& color) {
    ring_width_ = width;
    ring_color_ = color;
    // The widget grows by the ring on every side: content 150x128 with width 3 gives 156x134.
    setFixedSize(content_size_ + QSize(2 * width, 2 * width));
    update();
}

void TemplateCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ring_color_);
    painter.translate(ring_width_, ring_width_);
    painter.fillRect(QRect(QPoint(0, 0), content_size_), STRIP_GREY);
    if (!thumbnail_.isNull()) {
        // Centred on the content's point (width // 2, height // 2).
        const int x = content_size_.width() / 2 - thumbnail_.width() / 2;
        const int y = content_size_.height() / 2 - thumbnail_.height() / 2;
        painter.drawPixmap(x, y, thumbnail_);
    } else {
        // A white sheet with a grey photo and a deeper bottom margin.
        painter.fillRect(QRect(QPoint(16, 7), QPoint(131, 112)), QColor(0xff, 0xff, 0xff));
        painter.fillRect(QRect(QPoint(27, 20), QPoint(120, 89)), QColor(0xb7, 0xb7, 0xb7));
    }
}

void TemplateCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && on_click_) on_click_();
    QWidget::mousePressEvent(event);
}

TemplateCanvas::TemplateCanvas(QWidget* parent) : QWidget(parent) {}

void TemplateCanvas::set_content(QWidget* content) {
    content_ = content;
    content_->setParent(this);
    content_->move(-x_offset_, 0);
}

void TemplateCanvas::set_scroll_region(const QRect& region) {
    scroll_region_ = region;
    update_scroll_bar();
}

void TemplateCanvas::link_scroll_bar(QScrollBar* bar) {
    bar_ = bar;
    connect(bar_, &QScrollBar::valueChanged, this, &TemplateCanvas::scroll_to);
    update_scroll_bar();
}

void TemplateCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update_scroll_bar();
}

void TemplateCanvas::update_scroll_bar() {
    // A 900-wide region in a 600-wide canvas scrolls through 0..300; a region no wider than the
    // canvas gives 0, pinning the offset at 0.
    const int span = std::max(0, scroll_region_.width() - width());
    scroll_to(std::clamp(x_offset_, 0, span));
    if (bar_ == nullptr) return;
    bar_->setRange(0, span);
    bar_->setPageStep(std::max(1, width()));
    bar_->setSingleStep(20);
    bar_->setValue(x_offset_);
}

void TemplateCanvas::scroll_to(int x) {
    x_offset_ = x;
    if (content_ != nullptr) content_->move(scroll_region_.left() - x_offset_, 0);
}

}  // namespace ovanta
