// Colour picking: a click on the photo in the preview gives the selected slot
// the photo's colour there, read from the full-resolution photo.

#include <QLabel>
#include <QPushButton>

#include "app/error_words.h"
#include "app/ovanta_app.h"
#include "preview/color_sampling.h"
#include "preview/preview_geometry.h"

namespace ovanta {

void OvantaApp::toggle_color_pick() {
    if (color_pick_mode) {
        _cancel_color_pick();
        status_var.set(tr_utf8(text::PICK_CANCELLED));
        return;
    }
    const std::optional<std::size_t> row = _selected_row();
    if (!row || !preview_photo_rect || !preview_display_rect) {
        status_var.set(tr_utf8(text::PICK_NEEDS_PREVIEW));
        return;
    }
    if (!selected_palette_index) {
        status_var.set(tr_utf8(text::PICK_NEEDS_SLOT));
        return;
    }
    color_pick_mode = true;
    color_pick_source = files[*row];
    preview_label->setCursor(Qt::CrossCursor);
    pick_color_button->setText(tr_text(text::CANCEL_PICK));
    status_var.set(tr_utf8(text::PICK_ACTIVE));
}

void OvantaApp::_pick_color_from_preview(QPoint position) {
    if (!color_pick_mode || !selected_palette_index) return;
    const std::optional<std::size_t> row = _selected_row();
    if (!row || files[*row] != color_pick_source) {
        _cancel_color_pick();
        return;
    }
    // A new preview is being rendered: wait for it, still picking.
    if (!preview_photo_rect || !preview_display_rect || !preview_result) return;

    const RectF photo = photo_on_label(*preview_display_rect, preview_result->width(),
                                       preview_result->height(), *preview_photo_rect);
    const std::optional<PickRatios> at = pick_ratios(position.x(), position.y(), photo);
    if (!at) {
        status_var.set(tr_utf8(text::PICK_OUTSIDE_PHOTO));
        return;
    }
    Rgb color;
    try {
        color = _sample_source_color(*color_pick_source, at->x_ratio, at->y_ratio);
    } catch (...) {
        // The photo changed or vanished since its preview: say so (it is the
        // photo being picked from, so unnamed) and let the user try again or
        // leave with Escape.
        status_var.set(pick_failed(error_words(current_error(), *color_pick_source)));
        return;
    }
    _save_palette_color(*selected_palette_index, color);
    _cancel_color_pick();
    status_var.set(picked_status(color_code(color)));
    _request_preview();
}

Rgb OvantaApp::_sample_source_color(const std::filesystem::path& source, double x_ratio,
                                    double y_ratio) {
    return sample_source_color(source, x_ratio, y_ratio);
}

}  // namespace ovanta
