// The palette editor under the preview: five slots the user edits by typing a
// colour code, and the restore of a photo's automatic palette.

#include <QLabel>

#include "app/error_words.h"
#include "app/ovanta_app.h"
#include "app/palette_swatch.h"
#include "preview/color_sampling.h"

namespace ovanta {
namespace {

constexpr int RING_WIDTH = 2;
const QString RING_SELECTED = QStringLiteral("#2374c6");
const QString RING_OTHER = QStringLiteral("#f0f0f0");

}  // namespace

void OvantaApp::_toggle_palette_editor() {
    if (show_colors_var.get()) {
        palette_editor->show();
        return;
    }
    _cancel_color_pick();
    palette_editor->hide();
}

void OvantaApp::_select_palette_slot(int index) {
    selected_palette_index = index;
    for (int i = 0; i < static_cast<int>(palette_swatch_labels.size()); ++i)
        set_swatch_ring(palette_swatch_labels[i], i == index ? RING_SELECTED : RING_OTHER,
                        RING_WIDTH);
}

void OvantaApp::_save_palette_color(int index, Rgb color) {
    if (!palette_colors) return;
    Palette updated = *palette_colors;
    updated[index] = color;
    palette_colors = updated;
    if (const std::optional<std::size_t> row = _selected_row())
        photo_palettes[files[*row]] = updated;
    const std::string code = color_code(color);
    {
        _updating_palette_fields = true;
        try {
            palette_vars[index].set(code);
        } catch (...) {
            _updating_palette_fields = false;
            throw;
        }
        _updating_palette_fields = false;
    }
    set_swatch_background(palette_swatch_labels[index], QString::fromStdString(code));
}

void OvantaApp::_on_palette_value_changed(int index) {
    if (_updating_palette_fields || !palette_colors) return;
    // Incomplete or wrong text stays as typed, without a word.
    const std::optional<Rgb> color = parse_color_code(palette_vars[index].get());
    if (!color || *color == (*palette_colors)[index]) return;
    _save_palette_color(index, *color);
    _request_preview();
}

void OvantaApp::_apply_palette_entry(int index) {
    if (!palette_colors) return;
    const std::optional<Rgb> color = parse_color_code(palette_vars[index].get());
    if (!color) {
        // Not suppressed: the live handler sees the slot's own colour and
        // leaves it.
        palette_vars[index].set(color_code((*palette_colors)[index]));
        status_var.set(tr_utf8(text::COLOR_FORMAT_KEPT));
        return;
    }
    // The same colour, in any spelling, is left as the user wrote it.
    if (*color == (*palette_colors)[index]) return;
    _save_palette_color(index, *color);
    _request_preview();
}

Palette OvantaApp::_sample_palette(const std::filesystem::path& source) {
    return sample_palette(source);
}

void OvantaApp::restore_default_palette() {
    const std::optional<std::size_t> row = _selected_row();
    if (!row) {
        dialogs_.information(this, APP_TITLE, tr_text(text::SELECT_PHOTO_FIRST));
        return;
    }
    const std::filesystem::path source = files[*row];
    Palette automatic;
    try {
        // On the window thread: the user asked and waits for it.
        automatic = _sample_palette(source);
    } catch (...) {
        // About the photo the preview shows, so the photo goes unnamed.
        dialogs_.error(this, APP_TITLE, restore_failed(error_words(current_error(), source)));
        return;
    }
    photo_palettes[source] = automatic;
    _set_palette_colors(automatic);
    status_var.set(tr_utf8(text::PALETTE_RESTORED));
    _request_preview();
}

}  // namespace ovanta
