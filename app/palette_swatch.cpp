/*
 * Paints a fixed-size colour swatch and keeps its look as dynamic properties on the label, so the
 * free setters and getters below work on any QLabel, while only PaletteSwatch paints from them.
 * Each setter stores a property and schedules a repaint; paintEvent reads the values back through
 * the getters and fills from the outside in: ring, dark border, then the colour.
 */
#include "app/palette_swatch.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVariant>
#include <algorithm>

namespace ovanta {
namespace {

// Kept as properties so that either part can be changed alone and read back.
constexpr char BACKGROUND[] = "ovanta_swatch_background";
constexpr char RING_COLOR[] = "ovanta_swatch_ring_color";
constexpr char RING_WIDTH[] = "ovanta_swatch_ring_width";

// Dark enough to outline white, light enough to tell from a black fill.
const QColor BORDER_COLOR(0x40, 0x40, 0x40);
constexpr int CONTENT_CHARS = 2;
constexpr int INNER_VERTICAL = 3;

}  // namespace

PaletteSwatch::PaletteSwatch(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PaletteSwatch::sizeHint() const {
    // A character is measured as the width of "0", as entry widths are.
    const QFontMetrics metrics(font());
    // With RING_ROOM 2 and BORDER_WIDTH 1 the frame adds 6 pixels to each dimension: a '0' 7
    // pixels wide and a 15-pixel line give 20 x 27.
    const int frame = 2 * (RING_ROOM + BORDER_WIDTH);
    return {CONTENT_CHARS * metrics.horizontalAdvance(QLatin1Char('0')) + frame,
            metrics.height() + 2 * INNER_VERTICAL + frame};
}

void PaletteSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect outer = rect();
    // Widths outside 0..RING_ROOM are clamped, so 5 draws a 2-pixel ring and a negative width
    // draws none.
    const int ring = std::clamp(swatch_ring_width(this), 0, RING_ROOM);
    if (ring > 0) {
        // Width 1 gives inset 1, and the border fill below covers all but the outer pixel of this
        // fill, so the ring must be painted first.
        const int inset = RING_ROOM - ring;
        painter.fillRect(outer.adjusted(inset, inset, -inset, -inset),
                         QColor(swatch_ring_color(this)));
    }
    const QRect bordered = outer.adjusted(RING_ROOM, RING_ROOM, -RING_ROOM, -RING_ROOM);
    painter.fillRect(bordered, BORDER_COLOR);
    painter.fillRect(bordered.adjusted(BORDER_WIDTH, BORDER_WIDTH, -BORDER_WIDTH, -BORDER_WIDTH),
                     QColor(swatch_background(this)));
}

QString swatch_background(const QLabel* swatch) {
    const QVariant value = swatch->property(BACKGROUND);
    // An unset fill reads back as black, and unset ring values read back as empty and 0.
    return value.isValid() ? value.toString() : QStringLiteral("#000000");
}

QString swatch_ring_color(const QLabel* swatch) {
    const QVariant value = swatch->property(RING_COLOR);
    return value.isValid() ? value.toString() : QString();
}

int swatch_ring_width(const QLabel* swatch) {
    const QVariant value = swatch->property(RING_WIDTH);
    return value.isValid() ? value.toInt() : 0;
}

void set_swatch_background(QLabel* swatch, const QString& color) {
    swatch->setProperty(BACKGROUND, color);
    swatch->update();
}

void set_swatch_ring(QLabel* swatch, const QString& color, int width) {
    swatch->setProperty(RING_COLOR, color);
    swatch->setProperty(RING_WIDTH, width);
    swatch->update();
}

}  // namespace ovanta
