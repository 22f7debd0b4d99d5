// The live preview, the palette editor and colour picking, driven through the
// real window offscreen. Renders run on the real preview worker unless a test
// gives the window a worker of its own.

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/batch_threads.h"
#include "app/ovanta_app.h"
#include "app/palette_swatch.h"
#include "formats/decode.h"
#include "formats/photo_file.h"
#include "preview/color_sampling.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/gate.h"

namespace ovanta::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Five distinct known colours. Tests compare against them and read slot 0 as #112233 and slot 1 as
// #AABBCC.
const Palette FIVE = {{0x11, 0x22, 0x33},
                      {0xAA, 0xBB, 0xCC},
                      {0x44, 0x55, 0x66},
                      {0x77, 0x88, 0x99},
                      {0xDD, 0xEE, 0xFF}};

using testing::Gate;

class PreviewTest : public AppTest {
protected:
    // The window shown offscreen at its initial size, so the preview area
    // has a real size and receives size changes.
    std::unique_ptr<OvantaApp> shown_app() {
        // Showing the window and pumping events gives the preview label its laid-out size before
        // any render is fitted to it.
        auto app = make_app();
        app->show();
        QApplication::processEvents();
        return app;
    }
    // Lets queued window work run (the idle request after adding photos),
    // waits for the worker to finish, then runs the pump once as its timer would.
    static void settle(OvantaApp& app) {
        // Adding photos queues the preview request, so events are pumped before waiting, or the
        // worker could be idle with nothing yet sent.
        QApplication::processEvents();
        ASSERT_TRUE(app.preview_worker->wait_idle(60s));
        app._handle_events();
    }
    // A worker that renders nothing: the window stays in "rendering".
    static void never_render(OvantaApp& app) {
        // The replacement worker takes requests but posts nothing, so tokens advance while no
        // result ever arrives.
        app.preview_worker = PreviewWorker::create([](PreviewRequest&) {});
    }
    fs::path flat_photo(const fs::path& path, Rgb color, int width = 160, int height = 120) {
        fs::create_directories(path.parent_path());
        // The whole image is one colour, so any pixel of the photo reads back as that colour.
        write_test_png(path, Image::filled(width, height, 3, {color.r, color.g, color.b, 255}));
        return path;
    }
    static QLineEdit* entry(OvantaApp& app, int i) {
        // Palette entries are found by their object names, palette_entry_0 to palette_entry_4.
        return app.findChild<QLineEdit*>(QStringLiteral("palette_entry_%1").arg(i));
    }
    static std::vector<std::string> slot_texts(const OvantaApp& app) {
        std::vector<std::string> texts;
        for (const ObservableText& var : app.palette_vars) texts.push_back(var.get());
        return texts;
    }
    static std::vector<QString> swatch_colors(const OvantaApp& app) {
        std::vector<QString> colors;
        for (const QLabel* swatch : app.palette_swatch_labels)
            colors.push_back(swatch_background(swatch));
        return colors;
    }
    // The centre of the photo inside the shown preview, in area pixels.
    static QPoint photo_centre(const OvantaApp& app) {
        // Maps the held photo rect into label coordinates, which is where a mouse click on the
        // preview must land.
        const RectF photo = photo_on_label(*app.preview_display_rect, app.preview_result->width(),
                                           app.preview_result->height(), *app.preview_photo_rect);
        return QPoint(static_cast<int>(photo.left + photo.width / 2),
                      static_cast<int>(photo.top + photo.height / 2));
    }
};

TEST_F(PreviewTest, FirstPreviewIsShownAndRemembersCaptionAndPalette) {
    const auto app = shown_app();
    // A 120 by 80 photo with no EXIF data.
    const fs::path file = photo(dir_ / "a.png", 120, 80);
    app->_add_paths({file});
    settle(*app);

    ASSERT_TRUE(app->preview_result);
    ASSERT_TRUE(app->preview_photo);
    ASSERT_TRUE(app->preview_display_rect);
    EXPECT_EQ(app->preview_status_var.get(), "");
    EXPECT_FALSE(app->preview_label->pixmap().isNull());
    EXPECT_EQ(app->preview_label->text(), QString());
    // The display rect is as wide as the pixmap actually shown.
    EXPECT_EQ(app->preview_display_rect->width, app->preview_photo->width());
    EXPECT_EQ(app->exif_captions.at(file), "") << "no EXIF: the empty caption is remembered";
    ASSERT_EQ(app->photo_palettes.count(file), 1u);
    // The palette from the first result is remembered for this file and put into the slots.
    EXPECT_EQ(app->palette_colors, app->photo_palettes.at(file));
    for (int i = 0; i < PALETTE_SLOTS; ++i)
        EXPECT_EQ(app->palette_vars[i].get(), color_code((*app->palette_colors)[i])) << i;

    // Later requests hand both back, and show the palette before rendering.
    std::vector<PreviewRequest> seen;
    // The recording worker stores a copy of each request; seen is read only after wait_idle, once
    // the worker has finished with it.
    app->preview_worker = PreviewWorker::create([&seen](PreviewRequest& r) { seen.push_back(r); });
    app->_set_palette_colors(FIVE);  // anything else, to see the remembered one come back
    const std::int64_t token = app->preview_token;
    // Each request advances the token by exactly one.
    app->_request_preview();
    EXPECT_EQ(app->preview_token, token + 1);
    // The remembered palette is shown at once, before any render has run.
    EXPECT_EQ(app->palette_colors, app->photo_palettes.at(file));
    EXPECT_EQ(app->preview_status_var.get(), "正在生成预览…");
    // While a render is pending, the held result, display rect and pixmap are cleared.
    EXPECT_FALSE(app->preview_result);
    EXPECT_FALSE(app->preview_display_rect);
    EXPECT_TRUE(app->preview_label->pixmap().isNull());
    ASSERT_TRUE(app->preview_worker->wait_idle(60s));
    // The request passes the remembered palette and caption as overrides, so a re-render keeps
    // them instead of sampling again.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].token, token + 1);
    EXPECT_EQ(seen[0].source, file);
    EXPECT_EQ(seen[0].palette_override, app->photo_palettes.at(file));
    EXPECT_EQ(seen[0].caption_override, "");
}

// With nothing selected, a request neither advances the token nor leaves the placeholder text.
TEST_F(PreviewTest, RequestWithoutSelectionChangesNothing) {
    const auto app = make_app();
    const std::int64_t token = app->preview_token;
    app->_request_preview();
    EXPECT_EQ(app->preview_token, token);
    EXPECT_EQ(app->preview_status_var.get(), "在左侧选择一张照片以查看预览");
}

TEST_F(PreviewTest, PhotoWithoutPaletteShowsBlankSlots) {
    const auto app = make_app();
    never_render(*app);
    const fs::path a = photo(dir_ / "a.png");
    const fs::path b = photo(dir_ / "b.png");
    app->_add_paths({a, b});
    QApplication::processEvents();
    // Remembered for a only after adding, then requested so that the slots show it.
    app->photo_palettes[a] = FIVE;
    app->_request_preview();
    EXPECT_EQ(app->palette_colors, FIVE) << "remembered: shown before the render";
    app->_select_palette_slot(2);

    // b has no remembered palette, and its render never arrives, so the slots go blank and the
    // slot selection is dropped.
    app->file_list->setCurrentRow(1);  // as the user would
    EXPECT_FALSE(app->palette_colors);
    EXPECT_FALSE(app->selected_palette_index);
    EXPECT_EQ(slot_texts(*app), std::vector<std::string>(5, ""));
    // Blank slots show as grey, #808080.
    EXPECT_EQ(swatch_colors(*app), std::vector<QString>(5, QStringLiteral("#808080")));
    EXPECT_EQ(swatch_ring_color(app->palette_swatch_labels[2]), QStringLiteral("#2374c6"))
        << "the ring stays where it was drawn";
}

TEST_F(PreviewTest, ColourOptionOffLeavesSlotsAloneAndRemembersNothing) {
    const auto app = make_app();
    const fs::path file = photo(dir_ / "a.png");
    app->_add_paths({file});
    QApplication::processEvents();
    app->_set_palette_colors(FIVE);
    // Turning colours off hides the editor but keeps what the slots already show.
    app->show_colors_var.set(false);
    EXPECT_EQ(app->palette_colors, FIVE);
    EXPECT_TRUE(app->palette_editor->isHidden());
    settle(*app);
    EXPECT_TRUE(app->preview_result);
    // A result rendered without colours does not overwrite or create a remembered palette.
    EXPECT_TRUE(app->photo_palettes.empty()) << "a result without colours is not remembered";
    EXPECT_EQ(app->palette_colors, FIVE);

    // Turning colours back on blanks the slots until a result with colours arrives and is
    // remembered.
    app->show_colors_var.set(true);
    EXPECT_FALSE(app->palette_editor->isHidden());
    EXPECT_FALSE(app->palette_colors) << "no palette remembered: blank until the result";
    settle(*app);
    EXPECT_EQ(app->palette_colors, app->photo_palettes.at(file));
}

TEST_F(PreviewTest, FailedPreviewShowsItsErrorAndTheNextRequestRendersAgain) {
    const auto app = make_app();
    const fs::path file = dir_ / "broken.jpg";
    // The four bytes start a JPEG header and then stop, so decoding fails.
    write_bytes(file, {0xFF, 0xD8, 0xFF, 'x'});
    app->_add_paths({file});
    settle(*app);
    const std::string status = app->preview_status_var.get();
    // The area is the photo's own: its failure is worded without its name.
    EXPECT_EQ(status, "无法生成预览：文件不完整（JPEG 文件头不完整）");
    EXPECT_FALSE(app->preview_result);
    EXPECT_FALSE(app->preview_photo_rect);
    // The label shows the same error text that the status carries.
    EXPECT_EQ(app->preview_label->text(), QString::fromStdString(status));
    EXPECT_FALSE(app->palette_colors) << "slots keep the blanks";
    EXPECT_TRUE(app->photo_palettes.empty());

    // After a failure, the next request returns to the rendering status instead of keeping the
    // error.
    never_render(*app);
    app->_request_preview();
    EXPECT_EQ(app->preview_status_var.get(), "正在生成预览…");
}

TEST_F(PreviewTest, ClearingTheListWhileARenderRunsNeverShowsItsResult) {
    const auto app = make_app();
    Gate gate;
    int renders = 0;
    // Each render is counted, blocks at the gate, then runs the real render and posts to the
    // window's event queue.
    app->preview_worker = PreviewWorker::create([&, events = app->events](PreviewRequest& r) {
        ++renders;
        gate.wait_open();
        OvantaApp::_render_preview(r, *events);
    });
    app->_add_paths({photo(dir_ / "a.png")});
    QApplication::processEvents();
    // Waits until the first render is parked at the gate, so the next request has to queue behind
    // it.
    gate.wait_until_waiting(1);
    app->_request_preview();  // waits behind the running render
    // Clearing drops the queued request and advances the token, which makes the running render's
    // result stale.
    app->clear_files();
    // The parked render now finishes and posts its result, which the pump has to ignore.
    gate.open();
    settle(*app);
    EXPECT_EQ(renders, 1) << "the waiting request was dropped";
    EXPECT_FALSE(app->preview_result);
    EXPECT_FALSE(app->preview_photo);
    EXPECT_EQ(app->preview_status_var.get(), "在左侧选择一张照片以查看预览");
    EXPECT_TRUE(app->exif_captions.empty());
}

TEST_F(PreviewTest, ManyRequestsShowOnlyTheNewestResult) {
    const auto app = make_app();
    app->_add_paths({photo(dir_ / "a.png")});
    QApplication::processEvents();
    // A slow fake render whose result says which request it answers.
    app->preview_worker = PreviewWorker::create([events = app->events](PreviewRequest& r) {
        std::this_thread::sleep_for(200us);
        PreviewPayload payload;
        payload.token = r.token;
        payload.source = r.source;
        payload.result = Image::filled(40, 30, 4, {1, 2, 3, 255});
        payload.photo_rect = RectF{2, 2, 36, 20};
        payload.colors = Palette{};
        payload.caption = "request " + std::to_string(r.token);
        events->post({std::move(payload)});
    });
    std::vector<std::string> shown;
    // The status text becomes empty only when a result is shown, so each empty value records one
    // shown preview.
    app->preview_status_var.observe([&] {
        if (app->preview_status_var.get().empty())
            shown.push_back(app->exif_captions.begin()->second);
    });
    // Pumping at i = 0, 250 and so on up to 1750 gives 8 pumps in the loop; settle adds a ninth,
    // hence at most 9 shown.
    for (int i = 0; i < 2000; ++i) {
        app->_request_preview();
        if (i % 250 == 0) app->_handle_events();  // the pump meets results on the way
    }
    settle(*app);
    // The final request's token is the current one, so its caption is the only one that may be
    // shown last.
    const std::string last = "request " + std::to_string(app->preview_token);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), last);
    // The newest result is shown exactly once, not again on a later pump.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), last), 1);
    EXPECT_LE(shown.size(), 9u) << "at most one shown per pump run";
}

TEST_F(PreviewTest, HeldPreviewIsShownWhenTheAreaGrows) {
    const auto app = shown_app();
    never_render(*app);
    app->_add_paths({photo(dir_ / "a.png")});
    // The window is made large enough that the label can later be fixed at 800 by 600.
    app->resize(1600, 1000);  // room for the area sizes below
    QApplication::processEvents();
    // A 20 pixel wide label leaves no room to fit the photo.
    app->preview_label->setFixedSize(20, 300);
    QApplication::processEvents();
    PreviewPayload payload;
    // The current token makes the window accept this hand-built result as the answer to its latest
    // request.
    payload.token = app->preview_token;
    payload.source = app->files[0];
    payload.result = Image::filled(1400, 1000, 4, {9, 9, 9, 255});
    payload.photo_rect = RectF{100, 100, 1200, 700};
    payload.colors = Palette{};
    payload.caption = "";
    app->events->post({std::move(payload)});
    app->_handle_events();
    EXPECT_TRUE(app->preview_result) << "held";
    EXPECT_FALSE(app->preview_photo) << "not shown: no room";
    EXPECT_FALSE(app->preview_display_rect);
    EXPECT_EQ(app->preview_status_var.get(), "正在生成预览…");

    // Growing the label schedules a resize job instead of redrawing at once.
    app->preview_label->setFixedSize(800, 600);
    QApplication::processEvents();
    ASSERT_EQ(app->preview_label->size(), QSize(800, 600));
    EXPECT_NE(app->preview_resize_job, nullptr);
    EXPECT_FALSE(app->preview_photo) << "shown only once the size has settled";
    // Polls for up to 10000 ms while the resize job waits for the size to settle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->preview_photo.has_value(); }, 10000));
    // 1400 by 1000 fitted to 776 wide gives 776 × 1000 / 1400 ≈ 554 high. It is centred: (800 −
    // 776) / 2 = 12 and (600 − 554) / 2 = 23.
    EXPECT_EQ(app->preview_display_rect, (DisplayRect{12, 23, 776, 554}));
    EXPECT_EQ(app->preview_photo->size(), QSize(776, 554));
    // The job is cleared once it has run, so a later resize can schedule a new one.
    EXPECT_EQ(app->preview_resize_job, nullptr);
    EXPECT_EQ(app->preview_status_var.get(), "");
}

// ---- Palette editor ----------------------------------------------------------

class PaletteEditorTest : public PreviewTest {
protected:
    // A window with one selected photo whose slots show FIVE; renders are
    // never delivered, so every request is visible as a token step.
    std::unique_ptr<OvantaApp> editing_app() {
        // Renders are never delivered, so the slots keep FIVE and each request shows only as a
        // token step.
        auto app = make_app();
        never_render(*app);
        app->_add_paths({photo(dir_ / "a.png")});
        QApplication::processEvents();
        app->_set_palette_colors(FIVE);
        return app;
    }
};

TEST_F(PaletteEditorTest, TypingACompleteNewCodeSavesAndPreviews) {
    const auto app = editing_app();
    const std::int64_t token = app->preview_token;
    // selectAll first, so the keys replace slot 1's text instead of adding to it.
    QLineEdit* slot = entry(*app, 1);
    slot->selectAll();
    QTest::keyClicks(slot, QStringLiteral("#1a2b3c"));
    // Each key changes the entry, but the colour is taken only once the code is complete, at the
    // sixth hex digit; it is then written in upper case.
    EXPECT_EQ((*app->palette_colors)[1], (Rgb{0x1A, 0x2B, 0x3C}));
    EXPECT_EQ(app->palette_vars[1].get(), "#1A2B3C");
    EXPECT_EQ(slot->text(), QStringLiteral("#1A2B3C"));
    EXPECT_EQ(swatch_background(app->palette_swatch_labels[1]), QStringLiteral("#1A2B3C"));
    // The edit is remembered for the selected photo.
    EXPECT_EQ(app->photo_palettes.at(app->files[0])[1], (Rgb{0x1A, 0x2B, 0x3C}));
    EXPECT_EQ(app->preview_token, token + 1) << "one preview, at the sixth digit";
}

TEST_F(PaletteEditorTest, CodesWithWhiteSpaceAroundThemAreAccepted) {
    struct Case {
        const char* name;
        std::string typed;
    };
    // Leading and trailing white space is trimmed before the code is read, including the
    // ideographic space U+3000 and the no-break space U+00A0.
    const Case cases[] = {
        {"spaces", "  #1A2B3C  "},
        {"ideographic spaces", "\u3000#1a2b3c\u3000"},
        {"tab and no-break space", "\t#1a2B3C\u00A0"},
    };
    for (const Case& c : cases) {
        const auto app = editing_app();
        app->palette_vars[3].set(c.typed);
        EXPECT_EQ((*app->palette_colors)[3], (Rgb{0x1A, 0x2B, 0x3C})) << c.name;
        EXPECT_EQ(app->palette_vars[3].get(), "#1A2B3C") << c.name;
    }
}

TEST_F(PaletteEditorTest, WrongCodesWaitWhileTypingAndAreRestoredOnReturn) {
    // Too short, missing #, too long, a non-hex digit, and empty.
    const std::string wrong[] = {"#1A2B3", "1A2B3C", "#1A2B3C4", "#1A2B3G", ""};
    for (const std::string& typed : wrong) {
        const auto app = editing_app();
        const std::int64_t token = app->preview_token;
        const std::string status = app->status_var.get();
        // While typing, a wrong code is left as it is, with no status and no palette change, since
        // the user may still be typing.
        app->palette_vars[0].set(typed);
        EXPECT_EQ(app->palette_colors, FIVE) << typed;
        EXPECT_EQ(app->palette_vars[0].get(), typed) << "left as typed: " << typed;
        EXPECT_EQ(app->status_var.get(), status) << typed;

        // Return on a wrong code restores the slot's stored colour, #112233 for slot 0, and
        // reports the expected format without requesting a preview.
        QTest::keyClick(entry(*app, 0), Qt::Key_Return);
        EXPECT_EQ(app->palette_vars[0].get(), "#112233") << typed;
        EXPECT_EQ(app->status_var.get(), "颜色格式应为 #RRGGBB，已保留原颜色。") << typed;
        EXPECT_EQ(app->palette_colors, FIVE) << typed;
        EXPECT_EQ(app->preview_token, token) << typed;
        EXPECT_TRUE(app->photo_palettes.empty()) << typed;
    }
}

TEST_F(PaletteEditorTest, ReturnOnTheSameColourDoesNothing) {
    const auto app = editing_app();
    const std::int64_t token = app->preview_token;
    app->status_var.set("unchanged");
    // #aabbcc is slot 1's colour in lower case, so it counts as no change.
    app->palette_vars[1].set("#aabbcc");
    QTest::keyClick(entry(*app, 1), Qt::Key_Return);
    EXPECT_EQ(app->palette_vars[1].get(), "#aabbcc") << "not rewritten";
    EXPECT_EQ(app->status_var.get(), "unchanged");
    EXPECT_EQ(app->preview_token, token);
    EXPECT_TRUE(app->photo_palettes.empty());
}

// With no photo selected, an edit changes the slot, but nothing is remembered and no request is
// raised.
TEST_F(PaletteEditorTest, EditsWithoutASelectedPhotoChangeOnlyTheSlots) {
    const auto app = editing_app();
    app->clear_files();
    const std::int64_t token = app->preview_token;
    app->palette_vars[4].set("#010203");
    EXPECT_EQ((*app->palette_colors)[4], (Rgb{1, 2, 3}));
    EXPECT_TRUE(app->photo_palettes.empty());
    EXPECT_EQ(app->preview_token, token) << "the request finds nothing selected";
}

TEST_F(PaletteEditorTest, BlankSlotsIgnoreEdits) {
    const auto app = editing_app();
    // Blank slots hold no palette, so edits and Return leave them blank and keep the typed text.
    app->_clear_palette_colors();
    app->palette_vars[0].set("#010203");
    QTest::keyClick(entry(*app, 0), Qt::Key_Return);
    EXPECT_FALSE(app->palette_colors);
    EXPECT_EQ(app->palette_vars[0].get(), "#010203");
    EXPECT_TRUE(app->photo_palettes.empty());
}

TEST_F(PaletteEditorTest, RingsFollowTheSwatchClickedOrTheEntryFocused) {
    const auto app = editing_app();
    // Clicking swatch 3 selects it: only its ring takes the selection colour and the others take
    // #f0f0f0, all 2 wide.
    QTest::mouseClick(app->palette_swatch_labels[3], Qt::LeftButton);
    EXPECT_EQ(app->selected_palette_index, 3);
    for (int i = 0; i < PALETTE_SLOTS; ++i) {
        EXPECT_EQ(swatch_ring_color(app->palette_swatch_labels[i]),
                  i == 3 ? QStringLiteral("#2374c6") : QStringLiteral("#f0f0f0"))
            << i;
        EXPECT_EQ(swatch_ring_width(app->palette_swatch_labels[i]), 2) << i;
    }
    // A focus-in event on entry 1 moves the selection to it, as a click into the entry would.
    QFocusEvent focus_in(QEvent::FocusIn, Qt::MouseFocusReason);  // the user clicked into it
    QApplication::sendEvent(entry(*app, 1), &focus_in);
    EXPECT_EQ(app->selected_palette_index, 1);
    EXPECT_EQ(swatch_ring_color(app->palette_swatch_labels[1]), QStringLiteral("#2374c6"));
    EXPECT_EQ(swatch_ring_color(app->palette_swatch_labels[3]), QStringLiteral("#f0f0f0"));
}

TEST_F(PaletteEditorTest, EditedPaletteComesBackAndTheBatchDrawsIt) {
    const auto app = make_app();
    // Both photos are flat mid-grey, so any near-pure green in the output can only come from the
    // edited swatch.
    const fs::path a = flat_photo(dir_ / "a.png", {128, 128, 128});
    const fs::path b = flat_photo(dir_ / "b.png", {128, 128, 128});
    app->_add_paths({a, b});
    settle(*app);
    // Slot 0 is set to green for a only; settle lets its re-render finish.
    app->palette_vars[0].set("#00FF00");
    settle(*app);
    const Palette edited = *app->palette_colors;
    app->file_list->setCurrentRow(1);
    settle(*app);
    EXPECT_NE(app->palette_colors, edited);
    // No render runs now, so the palette seen after the switch must come from the cache.
    never_render(*app);
    app->file_list->setCurrentRow(0);
    EXPECT_EQ(app->palette_colors, edited) << "at once, before the render";

    app->output_var.set((dir_ / "out").string());
    app->generate();
    // Waits for the batch threads, then pumps so their events reach the window.
    join_batch_threads();
    app->_handle_events();
    // Counts pixels with red and blue under 40 and green over 215, which grey 128 cannot match.
    const auto green_pixels = [](const fs::path& file) {
        const Image framed = decode_photo(open_photo(file));
        int count = 0;
        for (int y = 0; y < framed.height(); ++y)
            for (int x = 0; x < framed.width(); ++x) {
                const std::uint8_t* p = framed.pixel(x, y);
                if (p[0] < 40 && p[1] > 215 && p[2] < 40) ++count;
            }
        return count;
    };
    EXPECT_GT(green_pixels(dir_ / "out" / "a_framed.jpg"), 4) << "the edited swatch";
    EXPECT_EQ(green_pixels(dir_ / "out" / "b_framed.jpg"), 0);
}

// Restore samples the photo again and replaces both the slots and the remembered palette.
TEST_F(PaletteEditorTest, RestoreBringsBackTheFirstAutomaticPalette) {
    const auto app = make_app();
    const fs::path file = photo(dir_ / "a.png", 90, 60);
    app->_add_paths({file});
    settle(*app);
    const Palette automatic = *app->palette_colors;
    // Two slots are edited so the remembered palette differs from the automatic one.
    app->palette_vars[0].set("#010203");
    app->palette_vars[3].set("#FEFDFC");
    settle(*app);
    ASSERT_NE(app->photo_palettes.at(file), automatic);

    never_render(*app);
    const std::int64_t token = app->preview_token;
    app->restore_default_palette();
    EXPECT_EQ(app->palette_colors, automatic);
    EXPECT_EQ(app->photo_palettes.at(file), automatic);
    EXPECT_EQ(app->status_var.get(), "已根据当前预览照片恢复默认色彩采样。");
    // Restoring also requests a new preview, one token step.
    EXPECT_EQ(app->preview_token, token + 1);
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(PaletteEditorTest, RestoreRefusals) {
    const auto app = editing_app();
    const fs::path file = app->files[0];
    app->status_var.set("unchanged");
    // Removing the file makes sampling fail, which raises an error box while the slots and status
    // stay as they were.
    fs::remove(file);
    app->restore_default_palette();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, "error");
    EXPECT_EQ(dialogs_.boxes[0].title, QStringLiteral("Ovanta"));
    // About the selected photo, so without its name.
    EXPECT_EQ(dialogs_.boxes[0].text, QStringLiteral("无法恢复默认色彩采样：\n找不到该文件"));
    EXPECT_EQ(app->palette_colors, FIVE);
    EXPECT_EQ(app->status_var.get(), "unchanged");

    // With the list cleared no photo is selected, and an information box asks for one.
    app->clear_files();
    app->restore_default_palette();
    ASSERT_EQ(dialogs_.boxes.size(), 2u);
    EXPECT_EQ(dialogs_.boxes[1].kind, "information");
    EXPECT_EQ(dialogs_.boxes[1].text, QStringLiteral("请先在列表中选择一张照片。"));
}

// ---- Colour picking --------------------------------------------------------

TEST_F(PreviewTest, PickButtonChecksItsPreconditionsInOrder) {
    // Checks run in order: a shown preview first, then a selected slot. Pressing the button while
    // in pick mode cancels it.
    const auto app = shown_app();
    app->toggle_color_pick();
    EXPECT_EQ(app->status_var.get(), "请先选择照片并等待预览完成。") << "no photo";

    app->_add_paths({photo(dir_ / "a.png")});
    settle(*app);
    ASSERT_TRUE(app->preview_display_rect);
    // No slot is selected at this point, so the second check refuses.
    app->_clear_palette_colors();
    app->toggle_color_pick();
    EXPECT_EQ(app->status_var.get(), "请先点击一个色块或 HEX 输入框，选择要替换的颜色。")
        << "preview shown, no slot";
    EXPECT_FALSE(app->color_pick_mode);

    app->_select_palette_slot(2);
    app->toggle_color_pick();
    EXPECT_EQ(app->status_var.get(), "取色中：请点击预览中的照片区域，Esc 可取消。");
    EXPECT_TRUE(app->color_pick_mode);
    EXPECT_EQ(app->color_pick_source, app->files[0]);
    EXPECT_EQ(app->preview_label->cursor().shape(), Qt::CrossCursor);
    // In pick mode the button turns into a cancel button.
    EXPECT_EQ(app->pick_color_button->text(), QStringLiteral("取消取色"));

    app->toggle_color_pick();
    EXPECT_EQ(app->status_var.get(), "已取消预览取色。");
    EXPECT_FALSE(app->color_pick_mode);
    EXPECT_FALSE(app->color_pick_source);
    EXPECT_FALSE(app->preview_label->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(app->pick_color_button->text(), QStringLiteral("预览取色"));

    // A pending request clears the shown preview, so pick mode is refused again even with slot 2
    // selected.
    never_render(*app);
    app->_request_preview();
    app->_select_palette_slot(2);
    app->toggle_color_pick();
    EXPECT_EQ(app->status_var.get(), "请先选择照片并等待预览完成。")
        << "still rendering, though a slot is selected";
    EXPECT_FALSE(app->color_pick_mode);
}

class ColorPickTest : public PreviewTest {
protected:
    // A shown preview of a flat photo, slot 2 selected, pick mode on.
    std::unique_ptr<OvantaApp> picking_app(const std::vector<fs::path>& photos) {
        // The settled preview and selected slot 2 meet both checks, so toggling enters pick mode.
        auto app = shown_app();
        app->_add_paths(photos);
        settle(*app);
        app->_select_palette_slot(2);
        app->toggle_color_pick();
        EXPECT_TRUE(app->color_pick_mode);
        return app;
    }
    static void click(OvantaApp& app, QPoint at) {
        // Clicks land on the preview label at label coordinates, matching photo_centre.
        QTest::mouseClick(app.preview_label, Qt::LeftButton, {}, at);
    }
};

TEST_F(ColorPickTest, ClickOnThePhotoTakesItsColourAndLeavesPickMode) {
    const auto app = picking_app({flat_photo(dir_ / "flat.png", {200, 40, 90})});
    const fs::path file = app->files[0];
    const std::int64_t token = app->preview_token;

    // A click outside the photo is refused, and pick mode stays so the user can try again.
    click(*app, QPoint(1, 1));  // the dark area around the framed image
    EXPECT_EQ(app->status_var.get(), "请点击预览中的照片区域，不可从边框或文字取色。");
    EXPECT_TRUE(app->color_pick_mode);

    click(*app, photo_centre(*app));
    // The flat photo gives back 200, 40, 90, written as #C8285A: hex C8, 28 and 5A.
    EXPECT_EQ((*app->palette_colors)[2], (Rgb{200, 40, 90}));
    EXPECT_EQ(app->photo_palettes.at(file)[2], (Rgb{200, 40, 90}));
    EXPECT_EQ(app->palette_vars[2].get(), "#C8285A");
    EXPECT_EQ(swatch_background(app->palette_swatch_labels[2]), QStringLiteral("#C8285A"));
    EXPECT_FALSE(app->color_pick_mode);
    EXPECT_EQ(app->pick_color_button->text(), QStringLiteral("预览取色"));
    EXPECT_EQ(app->status_var.get(), "已从预览取色：#C8285A");
    // The picked colour changes the palette, so a new preview is requested.
    EXPECT_EQ(app->preview_token, token + 1) << "a new preview";
}

TEST_F(ColorPickTest, UnreadablePhotoIsReportedAndPickModeStays) {
    const auto app = picking_app({flat_photo(dir_ / "gone.png", {200, 40, 90})});
    const Palette before = *app->palette_colors;
    // With the file gone the pick fails with the file error, the slots stay unchanged and pick
    // mode stays on.
    fs::remove(app->files[0]);
    click(*app, photo_centre(*app));
    const std::string status = app->status_var.get();
    EXPECT_EQ(status, "无法取色：找不到该文件");
    EXPECT_TRUE(app->color_pick_mode);
    EXPECT_EQ(app->palette_colors, before);
}

TEST_F(ColorPickTest, ClickWhileANewPreviewRendersIsIgnored) {
    const auto app = picking_app({flat_photo(dir_ / "flat.png", {200, 40, 90})});
    const QPoint centre = photo_centre(*app);
    never_render(*app);
    // A request for the same photo keeps pick mode but clears the shown preview, so a click has
    // nothing to pick from.
    app->_request_preview();  // same photo: pick mode stays
    ASSERT_TRUE(app->color_pick_mode);
    const std::string status = app->status_var.get();
    click(*app, centre);
    EXPECT_TRUE(app->color_pick_mode);
    EXPECT_EQ(app->status_var.get(), status);
}

TEST_F(ColorPickTest, SelectingAnotherPhotoLeavesPickMode) {
    const auto app = picking_app(
        {flat_photo(dir_ / "a.png", {200, 40, 90}), flat_photo(dir_ / "b.png", {10, 20, 30})});
    const QPoint centre = photo_centre(*app);
    // Selecting another photo ends pick mode at once.
    app->file_list->setCurrentRow(1);  // as the user would
    EXPECT_FALSE(app->color_pick_mode);
    EXPECT_EQ(app->pick_color_button->text(), QStringLiteral("预览取色"));
    settle(*app);
    const std::string status = app->status_var.get();
    const Palette palette = *app->palette_colors;
    // The old centre no longer picks anything once pick mode is off.
    click(*app, centre);
    EXPECT_EQ(app->status_var.get(), status) << "a later click does nothing";
    EXPECT_EQ(app->palette_colors, palette);
}

TEST_F(ColorPickTest, ColourOptionOffLeavesPickModeAndHidesTheRow) {
    const auto app = picking_app({flat_photo(dir_ / "a.png", {200, 40, 90})});
    // Turning colours off hides the palette row and ends pick mode with it.
    app->show_colors_var.set(false);
    EXPECT_FALSE(app->color_pick_mode);
    EXPECT_TRUE(app->palette_editor->isHidden());
}

}  // namespace
}  // namespace ovanta::testing
