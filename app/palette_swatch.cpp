#include "app/palette_swatch.h"

#include <QLabel>
#include <QVariant>

namespace ovanta {
namespace {

// Kept as properties so that either part can be changed alone and read back.
constexpr char BACKGROUND[] = "ovanta_swatch_background";
constexpr char RING_COLOR[] = "ovanta_swatch_ring_color";
constexpr char RING_WIDTH[] = "ovanta_swatch_ring_width";

void restyle(QLabel* swatch) {
    swatch->setStyleSheet(QStringLiteral("QLabel { background: %1; border: %2px solid %3; }")
                              .arg(swatch_background(swatch))
                              .arg(swatch_ring_width(swatch))
                              .arg(swatch_ring_color(swatch)));
}

}  // namespace

QString swatch_background(const QLabel* swatch) {
    const QVariant value = swatch->property(BACKGROUND);
    return value.isValid() ? value.toString() : QStringLiteral("#000000");
}

QString swatch_ring_color(const QLabel* swatch) {
    const QVariant value = swatch->property(RING_COLOR);
    return value.isValid() ? value.toString() : QStringLiteral("#000000");
}

int swatch_ring_width(const QLabel* swatch) {
    const QVariant value = swatch->property(RING_WIDTH);
    return value.isValid() ? value.toInt() : 1;
}

void set_swatch_background(QLabel* swatch, const QString& color) {
    swatch->setProperty(BACKGROUND, color);
    restyle(swatch);
}

void set_swatch_ring(QLabel* swatch, const QString& color, int width) {
    swatch->setProperty(RING_COLOR, color);
    swatch->setProperty(RING_WIDTH, width);
    restyle(swatch);
}

}  // namespace ovanta
