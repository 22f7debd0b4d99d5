#ifndef OVANTA_APP_PALETTE_SWATCH_H_
#define OVANTA_APP_PALETTE_SWATCH_H_

#include <QString>

class QLabel;

namespace ovanta {

// A palette swatch's look: its fill and the solid ring around it. Each setter
// keeps the other part; the current values are readable back (tests, and the
// next setter). Colours are "#rrggbb" texts. Window thread only.
void set_swatch_background(QLabel* swatch, const QString& color);
void set_swatch_ring(QLabel* swatch, const QString& color, int width);
QString swatch_background(const QLabel* swatch);
QString swatch_ring_color(const QLabel* swatch);
int swatch_ring_width(const QLabel* swatch);

}  // namespace ovanta

#endif  // OVANTA_APP_PALETTE_SWATCH_H_
