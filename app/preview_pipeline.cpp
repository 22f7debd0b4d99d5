// The live preview: requests on the window thread, the render on the preview
// worker, and showing the result fitted to the preview area.

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QLabel>
#include <QListWidget>

#include "app/error_words.h"
#include "app/ovanta_app.h"
#include "app/palette_swatch.h"
#include "pixels/resample.h"
#include "preview/color_sampling.h"
#include "preview/preview_render.h"

namespace ovanta {
namespace {

// A burst of size changes (a window being dragged larger) ends in one
// re-display this long after the last change.
constexpr int RESIZE_SETTLE_MS = 100;
const QString BLANK_SWATCH = QStringLiteral("#808080");

// Sets `flag` for the lifetime of the guard, and clears it also when a write
// under it throws.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

// The screen image of an opaque framed preview whose values are in `profile`
// (empty: sRGB): shown colour-managed, so that a photo in a wide-gamut or
// gamma-1.8 space looks on screen as its framed file will in a colour-managed
// viewer. A profile Qt cannot use leaves the values as they are.
QPixmap screen_image(const Image& image, const std::vector<std::uint8_t>& profile) {
    const QImage view(image.data(), image.width(), image.height(),
                      static_cast<qsizetype>(image.stride()),
                      image.channels() == 4 ? QImage::Format_RGBX8888 : QImage::Format_RGB888);
    // The conversion copies, so the pixmap never refers to `image`'s pixels.
    QImage shown = view.convertToFormat(QImage::Format_RGB32);
    if (!profile.empty()) {
        const QColorSpace space = QColorSpace::fromIccProfile(QByteArray(
            reinterpret_cast<const char*>(profile.data()), static_cast<qsizetype>(profile.size())));
        if (space.isValid()) {
            shown.setColorSpace(space);
            shown.convertToColorSpace(QColorSpace::SRgb);
        }
    }
    return QPixmap::fromImage(shown);
}

}  // namespace

std::optional<std::size_t> OvantaApp::_selected_row() const {
    int first = -1;
    for (const QListWidgetItem* item : file_list->selectedItems()) {
        const int row = file_list->row(item);
        if (first < 0 || row < first) first = row;
    }
    if (first < 0 || static_cast<std::size_t>(first) >= files.size()) return std::nullopt;
    return static_cast<std::size_t>(first);
}

void OvantaApp::_forget_shown_preview() {
    preview_result.reset();
    preview_fitted.reset();
    preview_profile.clear();
    preview_photo.reset();
    preview_photo_rect.reset();
    preview_display_rect.reset();
    preview_label->clear();
}

void OvantaApp::_request_preview() {
    const std::optional<std::size_t> row = _selected_row();
    if (!row) return;
    const std::filesystem::path source = files[*row];
    if (color_pick_mode && color_pick_source != source) _cancel_color_pick();

    ++preview_token;
    const auto remembered = photo_palettes.find(source);
    const bool has_palette = remembered != photo_palettes.end();
    if (show_colors_var.get()) {
        if (has_palette) {
            _set_palette_colors(remembered->second);
        } else {
            _clear_palette_colors();
        }
    }
    _forget_shown_preview();
    preview_status_var.set(tr_utf8(text::PREVIEW_RENDERING));

    PreviewRequest request;
    request.token = preview_token;
    request.source = source;
    request.choices = _frame_choices();
    if (has_palette && !remembered->second.empty()) request.palette_override = remembered->second;
    if (const auto caption = exif_captions.find(source); caption != exif_captions.end())
        request.caption_override = caption->second;
    request.area_width = preview_label->width();
    request.area_height = preview_label->height();
    preview_worker->request(std::move(request));
}

void OvantaApp::_render_preview(const PreviewRequest& request, EventQueue& events) {
    events.post({render_preview(request)});
}

void OvantaApp::_on_preview_event(PreviewPayload& preview) {
    if (preview.error) {
        // The area shows the selected photo: its failure needs no name.
        _forget_shown_preview();
        preview_status_var.set(preview_failed(error_words(*preview.error, preview.source)));
        return;
    }
    if (preview.caption) exif_captions[preview.source] = *preview.caption;
    if (show_colors_var.get() && preview.colors && !preview.colors->empty()) {
        photo_palettes[preview.source] = *preview.colors;
        _set_palette_colors(*preview.colors);
    }
    preview_result = std::move(preview.result);
    preview_fitted = std::move(preview.display_image);
    preview_profile = std::move(preview.color_profile);
    preview_photo_rect = preview.photo_rect;
    _display_preview();
}

void OvantaApp::_on_preview_resize() {
    if (!preview_result) return;
    if (preview_resize_job != nullptr) {
        preview_resize_job->stop();
        preview_resize_job->deleteLater();
    }
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        timer->deleteLater();
        _display_preview();
    });
    timer->start(RESIZE_SETTLE_MS);
    preview_resize_job = timer;
}

void OvantaApp::_display_preview() {
    // A timer still pending goes on and displays once more; harmless.
    preview_resize_job = nullptr;
    if (!preview_result) return;
    const std::optional<DisplayRect> shown =
        display_rect(preview_label->width(), preview_label->height(), preview_result->width(),
                     preview_result->height());
    if (!shown) return;
    const auto fits = [&](const Image& image) {
        return image.width() == shown->width && image.height() == shown->height;
    };
    if (preview_fitted && fits(*preview_fitted)) {
        preview_photo = screen_image(*preview_fitted, preview_profile);
    } else if (fits(*preview_result)) {
        preview_photo = screen_image(*preview_result, preview_profile);
    } else {
        preview_photo = screen_image(shrink_to_fit(*preview_result, shown->width, shown->height),
                                     preview_profile);
    }
    preview_display_rect = shown;
    preview_status_var.set("");
    preview_label->setPixmap(*preview_photo);
}

void OvantaApp::_set_palette_colors(const Palette& colors) {
    palette_colors = five_slot_palette(colors);
    const FlagGuard updating(_updating_palette_fields);
    for (int i = 0; i < PALETTE_SLOTS; ++i) {
        const std::string code = color_code((*palette_colors)[i]);
        palette_vars[i].set(code);
        set_swatch_background(palette_swatch_labels[i], QString::fromStdString(code));
    }
}

void OvantaApp::_clear_palette_colors() {
    palette_colors.reset();
    selected_palette_index.reset();
    const FlagGuard updating(_updating_palette_fields);
    for (int i = 0; i < PALETTE_SLOTS; ++i) {
        palette_vars[i].set("");
        set_swatch_background(palette_swatch_labels[i], BLANK_SWATCH);
    }
}

}  // namespace ovanta
