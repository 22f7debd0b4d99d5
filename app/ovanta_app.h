#ifndef OVANTA_APP_OVANTA_APP_H_
#define OVANTA_APP_OVANTA_APP_H_

#include <QMainWindow>
#include <QPixmap>
#include <QTimer>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/dialogs.h"
#include "app/observable.h"
#include "app/texts.h"
#include "app/ui_event.h"
#include "framing/batch.h"
#include "palette/rgb.h"
#include "pixels/image.h"
#include "preview/preview_geometry.h"
#include "preview/preview_request.h"
#include "preview/preview_worker.h"

class QBoxLayout;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace ovanta {

class TemplateCanvas;
class TemplateCard;

// Finds a replaceable image such as "app_icon.ico" or
// "templates/classic_preview.png": the first existing candidate, or nullopt.
using AssetLookup = std::function<std::optional<std::filesystem::path>(std::string_view)>;

// The main window and the whole state of the application. One exists for the
// life of the process. Everything here runs on the window thread (the main
// thread) unless marked otherwise; background threads reach the window only by
// posting to `events`, which `_handle_events` drains every 80 ms.
//
// Fields and operations keep the names by which the rest of Ovanta and its
// tests speak of them; operations that no control calls directly begin with an
// underscore.
class OvantaApp : public QMainWindow {
    Q_OBJECT

public:
    // `dialogs` answers every box and chooser and must outlive the window;
    // `find_asset` locates the icon and the template thumbnails.
    explicit OvantaApp(Dialogs& dialogs, AssetLookup find_asset = default_asset_lookup());
    ~OvantaApp() override;

    // framing's find_asset: beside the executable, then the installed data folder.
    static AssetLookup default_asset_lookup();

    // ---- State, created in this order by the constructor --------------------

    std::vector<std::filesystem::path> files;   // window thread; row i of file_list
    std::string selected_template = "classic";  // window thread
    ObservableBool show_logo_var{true};         // window thread; "显示 Logo"
    ObservableBool show_exif_var{true};         // window thread; "显示 EXIF 信息"
    ObservableBool show_colors_var{true};       // window thread; "颜色采样"
    std::optional<Palette> palette_colors;      // window thread; the five slots, or none
    std::map<std::filesystem::path, Palette> photo_palettes;     // window thread
    std::map<std::filesystem::path, std::string> exif_captions;  // window thread
    bool _updating_palette_fields = false;                       // window thread
    std::array<ObservableText, 5> palette_vars{ObservableText("#000000"), ObservableText("#000000"),
                                               ObservableText("#000000"), ObservableText("#000000"),
                                               ObservableText("#000000")};  // window thread
    std::vector<QLabel*> palette_swatch_labels;  // window thread; filled by _build_ui
    // Cards in the order they were added, with their template ids.
    std::vector<std::pair<std::string, TemplateCard*>> template_cards;  // window thread
    std::vector<QPixmap> template_images;  // window thread; kept for the cards
    // Shared with every batch coordinator and preview worker, so that a batch
    // outliving the window still has somewhere to post. Any thread posts.
    std::shared_ptr<EventQueue> events = std::make_shared<EventQueue>();
    ObservableText output_var{""};                                    // window thread
    ObservableText status_var{tr_utf8(text::STATUS_START)};           // window thread
    ObservableText preview_status_var{tr_utf8(text::PREVIEW_EMPTY)};  // window thread
    std::optional<Image> preview_result;                              // window thread
    std::optional<QPixmap> preview_photo;                             // window thread
    // preview_result already fitted to the area by the worker, while the
    // area keeps the size it was made for.
    std::optional<Image> preview_fitted;  // window thread
    // The ICC profile preview_result's values are in (empty: sRGB): the
    // screen image is converted from it, colour picking reads the values.
    std::vector<std::uint8_t> preview_profile;               // window thread
    std::optional<RectF> preview_photo_rect;                 // window thread
    std::optional<DisplayRect> preview_display_rect;         // window thread
    std::optional<int> selected_palette_index;               // window thread
    bool color_pick_mode = false;                            // window thread
    std::optional<std::filesystem::path> color_pick_source;  // window thread
    std::int64_t preview_token = 0;                          // window thread only, never the worker
    QTimer* preview_resize_job = nullptr;                    // window thread
    // The one preview worker: preview_lock with the two fields it guards,
    // pending_preview and preview_worker_active, which the worker thread also
    // uses. Shared with that thread, so it outlives the window when a render
    // is still running at exit. Tests may replace it with one whose render
    // is their own.
    std::shared_ptr<PreviewWorker> preview_worker = PreviewWorker::create(
        [events = events](PreviewRequest& request) { _render_preview(request, *events); });

    // ---- Controls other operations address, made by _build_ui ----------------

    QLabel* preview_label = nullptr;
    QWidget* palette_editor = nullptr;
    QPushButton* pick_color_button = nullptr;
    QListWidget* file_list = nullptr;
    TemplateCanvas* template_canvas = nullptr;
    QWidget* template_strip = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* generate_button = nullptr;

    // ---- Window and event pump ----------------------------------------------

    // The template and the three show options as they stand: what the next
    // preview request and the next batch are made with.
    FrameChoices _frame_choices() const;

    // Leaves colour-pick mode: mode off, no source, default cursor over the
    // preview, button text "预览取色". Nothing else; harmless when already off.
    void _cancel_color_pick();

    // Takes every queued event without waiting, messages posted meanwhile
    // included, and routes it (dispatch_ui_event). A handler that fails is
    // reported on stderr and the draining goes on. Then re-arms itself 80 ms
    // after this run ends.
    void _handle_events();
    // Whether the pump's next run is scheduled.
    bool event_pump_armed() const { return pump_timer_.isActive(); }

    // ---- Photo list and output folder ----------------------------------------

    // Appends the photos of `paths` that are new and accepted (new_photos),
    // proposes the output folder beside the first of them while the output
    // text is exactly empty, selects the first new row when no row is
    // selected (then asks for its preview once idle), and writes the list's
    // count to the status line, also when nothing was added.
    void _add_paths(const std::vector<std::filesystem::path>& paths);
    // _add_paths for photos new_photos has already kept: appends them and
    // does everything else _add_paths does.
    void _add_new_photos(const std::vector<std::filesystem::path>& added);
    // The "添加照片" chooser; a cancel only rewrites the status line.
    void add_files();
    // The "添加文件夹" chooser: the folder's direct files in Windows order.
    // Cancelled or unreadable: nothing changes.
    void add_folder();
    // Empties the list and everything remembered per photo, and forgets any
    // preview shown, rendering or waiting. Output text, template, options,
    // palette slots and a running batch are left alone.
    void clear_files();
    // The "选择输出目录" chooser; the folder text as the chooser gives it.
    void choose_output();
    // Shows the trimmed output folder in the file browser, or says why not.
    void open_output_folder();
    // Photos and folders dropped on the window (or given at start), in that
    // order, taken as offered_photos takes them and added as _add_paths adds
    // them; what offers no photo is left out silently. The first folder
    // among them proposes its output folder when the text is still empty.
    void _add_dropped(const std::vector<std::filesystem::path>& dropped);

    // ---- Batch generation ----------------------------------------------------

    // Checks the list and the trimmed output text (a box for each refusal),
    // then disables generate_button, resets progress and starts a batch on a
    // snapshot of the list, folder, template, options and remembered palettes.
    void generate();
    // The coordinator's body, on its own thread: frames the snapshot on
    // min(2, photos) workers, posting "progress" per photo and then "done".
    // Never throws; reads nothing of the window.
    static void _run_batch(const BatchSnapshot& batch, std::shared_ptr<EventQueue> events);
    // "progress": the bar's value and "正在处理 {current}/{total}…".
    void _on_batch_progress(const ProgressPayload& progress_event);
    // "done": enables generate_button, writes the summary to the status line
    // and shows the summary box (modal; the pump's run waits for it).
    void _on_batch_done(const DonePayload& done);

    // ---- Template picker -----------------------------------------------------

    // Makes the card of `template_id` from its thumbnail (shrunk to fit
    // 142 x 120, card 8 larger) or the 148 x 120 placeholder when the thumbnail
    // is missing or unreadable, appends it to the strip and selects it when it
    // is the chosen template.
    void _add_template_card(const std::string& template_id);
    // Chooses `template_id`, rings its card alone, and asks for a preview.
    void _select_template(const std::string& template_id);
    // The canvas scrolls over exactly the strip's current bounds.
    void _update_template_scroll_region();
    TemplateCard* template_card(std::string_view template_id) const;

    // ---- Preview and palette editing -----------------------------------------

    // Asks for a preview of the selected photo with the current template,
    // options, remembered palette and caption; nothing at all without a
    // selection. Leaves pick mode when the photo is not the one picked on,
    // advances preview_token, shows the remembered palette (or blanks the
    // slots) while colours are on, empties the preview area and hands the
    // request to preview_worker. Never waits for a render.
    void _request_preview();
    // The preview worker's render step: renders `request` (render_preview)
    // and posts the outcome as a "preview" event. Preview worker thread; reads
    // nothing of the window.
    static void _render_preview(const PreviewRequest& request, EventQueue& events);
    // A current "preview" event (the pump drops stale ones): shows the error
    // text, or remembers the caption and (with colours on) the palette, holds
    // the image and shows it.
    void _on_preview_event(PreviewPayload& preview);
    // With a preview held: re-displays it 100 ms after the area's last size
    // change (preview_resize_job).
    void _on_preview_resize();
    // Fits the held preview into the area (24 pixels kept free) and shows it
    // centred; nothing when the area leaves no room.
    void _display_preview();
    // Fills the five slots from `colors` (any length: padded with its last
    // entry, or black); the writes do not count as typing.
    void _set_palette_colors(const Palette& colors);
    // Blanks the slots (grey, empty texts) and forgets the selected slot.
    void _clear_palette_colors();
    // Shows the palette row while colours are on; hiding it leaves pick mode.
    void _toggle_palette_editor();
    // Selects slot `index` (0-4) and rings it, the others in light grey.
    void _select_palette_slot(int index);
    // Replaces slot `index` with `color`, remembering the palette for the
    // selected photo (if any). Asks for no preview. Nothing while blank.
    void _save_palette_color(int index, Rgb color);
    // Live typing: a complete code of a new colour is saved and previewed;
    // anything else is left as typed.
    void _on_palette_value_changed(int index);
    // Return or focus out: a wrong code is replaced by the slot's colour with
    // a status message; a new colour is saved and previewed.
    void _apply_palette_entry(int index);
    // The photo's automatic palette at full resolution (sample_palette).
    // Throws Error naming the file.
    static Palette _sample_palette(const std::filesystem::path& source);
    // Brings back the selected photo's automatic palette (analysed here on the
    // window thread), or says why not in a box.
    void restore_default_palette();
    // Enters pick mode when a preview is shown and a slot selected (else says
    // which is missing), or leaves it.
    void toggle_color_pick();
    // In pick mode, a click at `position` of the preview area on the photo
    // gives the selected slot the photo's colour there (full resolution, 3x3
    // median) and leaves pick mode. A click elsewhere, or a photo that cannot
    // be read, is reported in the status line and pick mode stays.
    void _pick_color_from_preview(QPoint position);
    // The colour of the upright full-resolution photo at a relative position
    // (sample_source_color). Throws Error naming the file.
    static Rgb _sample_source_color(const std::filesystem::path& source, double x_ratio,
                                    double y_ratio);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void _build_ui();
    void _build_heading(QVBoxLayout* main);
    void _build_preview_column(QWidget* column);
    void _build_palette_editor(QWidget* row);
    void _build_photo_list(QVBoxLayout* left);
    void _build_template_picker(QVBoxLayout* left);
    void _build_options(QVBoxLayout* left);
    void _build_output_row(QVBoxLayout* left);
    void _build_footer(QVBoxLayout* left);
    void _register_notifications();
    void _set_window_icon();
    // The first selected row of file_list, when it names an entry of files.
    std::optional<std::size_t> _selected_row() const;
    // Drops the preview held and shown (its images, profile and rectangles)
    // and empties the area; the area's text is the caller's to set.
    void _forget_shown_preview();
    void _fit_template_strip();

    Dialogs& dialogs_;
    AssetLookup find_asset_;
    QTimer pump_timer_;
};

// The main thread's part of the program: create the window, add the photos
// and folders named in `argv` as a drop of them would (parse_start_arguments),
// run the event loop until it is closed, then wait for running batches to
// write their photos. "--help" and "--version" print and return at once.
int run_ovanta(int argc, char** argv);

}  // namespace ovanta

#endif  // OVANTA_APP_OVANTA_APP_H_
