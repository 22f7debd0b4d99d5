// The template picker: six cards in a horizontally scrolled strip.

#include <QHBoxLayout>
#include <QImage>

#include "app/ovanta_app.h"
#include "app/template_card.h"
#include "formats/decode.h"
#include "formats/photo_file.h"
#include "pixels/resample.h"

namespace ovanta {
namespace {

constexpr int THUMBNAIL_MAX_WIDTH = 142;
constexpr int THUMBNAIL_MAX_HEIGHT = 120;
constexpr int CARD_PADDING = 8;
constexpr QSize PLACEHOLDER_CARD(148, 120);
constexpr int CARD_GAP = 10;
constexpr int RING_WIDTH = 3;
const QColor RING_COLOR(0x23, 0x74, 0xc6);
const QColor NO_RING_COLOR(0xf4, 0xf4, 0xf4);

// The thumbnail as the card shows it: RGB (an alpha channel is dropped, not
// blended), shrunk to fit the card. A null pixmap when it cannot be read.
QPixmap card_thumbnail(const std::filesystem::path& file) {
    try {
        DecodeOptions options;
        options.apply_orientation = false;
        const Image rgb = decode_photo(open_photo(file), options);
        const Image small = shrink_to_fit(rgb, THUMBNAIL_MAX_WIDTH, THUMBNAIL_MAX_HEIGHT);
        const QImage view(small.data(), small.width(), small.height(),
                          static_cast<qsizetype>(small.stride()), QImage::Format_RGB888);
        return QPixmap::fromImage(view.copy());
    } catch (const std::exception&) {
        // An unreadable thumbnail gets the placeholder; the window still opens.
        return {};
    }
}

}  // namespace

void OvantaApp::_add_template_card(const std::string& template_id) {
    QPixmap thumbnail;
    if (const auto file = find_asset_("templates/" + template_id + "_preview.png")) {
        thumbnail = card_thumbnail(*file);
    }
    const QSize size = thumbnail.isNull() ? PLACEHOLDER_CARD
                                          : thumbnail.size() + QSize(CARD_PADDING, CARD_PADDING);
    auto* card = new TemplateCard(size, thumbnail, template_strip);
    card->setObjectName(QString::fromStdString("card_" + template_id));
    card->set_ring(0, NO_RING_COLOR);
    auto* strip_layout = static_cast<QHBoxLayout*>(template_strip->layout());
    strip_layout->addWidget(card);
    strip_layout->addSpacing(CARD_GAP);
    if (!thumbnail.isNull()) template_images.push_back(thumbnail);
    card->on_click([this, template_id] { _select_template(template_id); });
    template_cards.emplace_back(template_id, card);
    if (template_id == selected_template) {
        _select_template(template_id);
    } else {
        _fit_template_strip();
    }
}

void OvantaApp::_select_template(const std::string& template_id) {
    selected_template = template_id;
    for (const auto& [id, card] : template_cards) {
        if (id == template_id) {
            card->set_ring(RING_WIDTH, RING_COLOR);
        } else {
            card->set_ring(0, NO_RING_COLOR);
        }
    }
    _fit_template_strip();
    _request_preview();
}

void OvantaApp::_fit_template_strip() {
    // The strip takes its new size now rather than at the next layout pass.
    // A hidden widget hears of its size change only when it is shown, so the
    // scroll region is brought up to date here as well as on resize events.
    template_strip->layout()->activate();
    _update_template_scroll_region();
}

void OvantaApp::_update_template_scroll_region() {
    template_canvas->set_scroll_region(QRect(QPoint(0, 0), template_strip->size()));
}

}  // namespace ovanta
