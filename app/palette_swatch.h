#ifndef OVANTA_APP_PALETTE_SWATCH_H_
#define OVANTA_APP_PALETTE_SWATCH_H_

#include <QLabel>
#include <QString>

namespace ovanta {

// One swatch of the palette editor: a label two characters of its font wide
// and one line plus 3 pixels above and below high, filled with the slot's
// colour inside a 1-pixel solid dark border, so that white and near-white
// colours still show against the window. Around the border lies room for a
// 2-pixel selection ring, kept whether or not a ring is drawn, so that
// selecting never moves the row. Window thread only.
class PaletteSwatch : public QLabel {
    Q_OBJECT

public:
    explicit PaletteSwatch(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Room kept for the ring on each side, and the dark border inside it.
    static constexpr int RING_ROOM = 2;
    static constexpr int BORDER_WIDTH = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A palette swatch's look: its fill and the ring around it (width 0: none).
// Each setter keeps the other part; the current values are readable back
// (tests, and the next setter). Colours are "#rrggbb" texts.
void set_swatch_background(QLabel* swatch, const QString& color);
void set_swatch_ring(QLabel* swatch, const QString& color, int width);
QString swatch_background(const QLabel* swatch);
QString swatch_ring_color(const QLabel* swatch);
int swatch_ring_width(const QLabel* swatch);

}  // namespace ovanta

#endif  // OVANTA_APP_PALETTE_SWATCH_H_
