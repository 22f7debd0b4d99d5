// Focus and selection as the user meets them: the real window, shown and
// active offscreen, driven by mouse clicks and keys on its controls.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "app/batch_threads.h"
#include "app/ovanta_app.h"
#include "app/palette_swatch.h"
#include "preview/color_sampling.h"
#include "tests/app/app_fixture.h"

namespace ovanta::testing {
namespace {

namespace fs = std::filesystem;

// Five distinct colours, set before each act so that every slot holds something to select and
// ring.
const Palette FIVE = {{0x11, 0x22, 0x33},
                      {0xAA, 0xBB, 0xCC},
                      {0x44, 0x55, 0x66},
                      {0x77, 0x88, 0x99},
                      {0xDD, 0xEE, 0xFF}};

class FocusTest : public AppTest {
protected:
    // The window shown and active, with three listed photos (the first
    // selected) whose renders never arrive, so every preview request shows
    // as one step of the token.
    std::unique_ptr<OvantaApp> active_app() {
        auto app = make_app();
        // Swapped in before the photos are added, so the request for the first selection already
        // goes to the worker that never answers.
        app->preview_worker = PreviewWorker::create([](PreviewRequest&) {});
        app->show();
        app->activateWindow();
        // EXPECT rather than ASSERT, because googletest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.get()));
        app->_add_paths({photo(dir_ / "a.png"), photo(dir_ / "b.png"), photo(dir_ / "c.png")});
        QApplication::processEvents();  // the idle preview request of the first photo
        return app;
    }
    static QLineEdit* entry(OvantaApp& app, int i) {
        // Entries are found by their object names palette_entry_0, palette_entry_1 and so on; a
        // missing name gives null.
        return app.findChild<QLineEdit*>(QStringLiteral("palette_entry_%1").arg(i));
    }
    static QPushButton* button(OvantaApp& app, const char* text) {
        // Buttons are found by their shown Chinese text, so this depends on the default language.
        // It returns null when no button carries the text.
        for (QPushButton* candidate : app.findChildren<QPushButton*>())
            if (candidate->text() == QString::fromUtf8(text)) return candidate;
        return nullptr;
    }
    // The slot whose swatch carries the blue ring, or -1.
    static int ringed_slot(const OvantaApp& app) {
        for (int i = 0; i < PALETTE_SLOTS; ++i) {
            const QLabel* swatch = app.palette_swatch_labels[i];
            // Only a ring of nonzero width in exactly #2374c6 counts; a ring of another colour
            // does not.
            if (swatch_ring_width(swatch) > 0 &&
                swatch_ring_color(swatch) == QStringLiteral("#2374c6"))
                return i;
        }
        return -1;
    }
    static int selected_row(const OvantaApp& app) {
        const QList<QListWidgetItem*> selected = app.file_list->selectedItems();
        // Also -1 when no row or several rows are selected.
        return selected.size() == 1 ? app.file_list->row(selected.front()) : -1;
    }
};

TEST_F(FocusTest, StartsInThePhotoListWithNoSlotSelected) {
    const auto app = active_app();
    EXPECT_TRUE(app->file_list->hasFocus());
    // No selected slot shows as selected_palette_index testing false.
    EXPECT_FALSE(app->selected_palette_index);
    EXPECT_EQ(ringed_slot(*app), -1);
    for (int i = 0; i < PALETTE_SLOTS; ++i) EXPECT_FALSE(entry(*app, i)->hasFocus()) << i;
}

TEST_F(FocusTest, OnlyTheUsersClickOrTabSelectsASlot) {
    struct Case {
        const char* name;
        std::function<void(FocusTest&, OvantaApp&)> act;
        int slot;
    };
    // Each act is a user's mouse or key input. The expected slot must be both the selected one and
    // the ringed one.
    const Case cases[] = {
        {"click on swatch 3",
         [](FocusTest&, OvantaApp& app) {
             QTest::mouseClick(app.palette_swatch_labels[3], Qt::LeftButton);
         },
         3},
        {"click into entry 2",
         [](FocusTest&, OvantaApp& app) { QTest::mouseClick(entry(app, 2), Qt::LeftButton); }, 2},
        {"Tab from entry 0 into entry 1",
         [](FocusTest&, OvantaApp& app) {
             QTest::mouseClick(entry(app, 0), Qt::LeftButton);
             // Tab moves focus from entry 0 to the next entry in the tab order, so slot 1 is
             // expected.
             QTest::keyClick(entry(app, 0), Qt::Key_Tab);
         },
         1},
        {"Shift+Tab from the restore button into entry 4",
         [](FocusTest&, OvantaApp& app) {
             QPushButton* restore = button(app, "恢复默认色彩采样");
             // The focus set here has OtherFocusReason, which selects nothing; only the keyed
             // Backtab counts. Landing in entry 4 means the restore button follows the last entry
             // in the tab order.
             restore->setFocus(Qt::OtherFocusReason);
             QTest::keyClick(restore, Qt::Key_Backtab, Qt::ShiftModifier);
         },
         4},
    };
    for (const Case& c : cases) {
        // A fresh window per case keeps one case's selection from carrying into the next.
        const auto app = active_app();
        app->_set_palette_colors(FIVE);
        c.act(*this, *app);
        EXPECT_EQ(app->selected_palette_index, c.slot) << c.name;
        EXPECT_EQ(ringed_slot(*app), c.slot) << c.name;
    }
}

TEST_F(FocusTest, FocusTheProgramMovesSelectsNoSlot) {
    const auto app = active_app();
    app->_set_palette_colors(FIVE);
    // OtherFocusReason stands for focus that the program moves, not the user.
    entry(*app, 0)->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(app->selected_palette_index) << "focus given by the program";
    app->file_list->setFocus(Qt::OtherFocusReason);
    // Focus goes back to the list first, so this click is a real move into slot 3 that selects it.
    QTest::mouseClick(app->palette_swatch_labels[3], Qt::LeftButton);
    // The window losing and regaining activation hands focus back.
    entry(*app, 1)->setFocus(Qt::OtherFocusReason);
    app->hide();
    app->show();
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    EXPECT_EQ(app->selected_palette_index, 3) << "reactivation is not the user's choice";
}

TEST_F(FocusTest, GeneratingKeepsTheChosenSlotAndTheFocusOffTheEntries) {
    const auto app = active_app();
    app->_set_palette_colors(FIVE);
    // An output folder must be set for generate to start a batch.
    app->output_var.set((dir_ / "out").string());
    QTest::mouseClick(app->palette_swatch_labels[3], Qt::LeftButton);
    QTest::mouseClick(app->generate_button, Qt::LeftButton);
    EXPECT_FALSE(app->generate_button->isEnabled()) << "the batch started";
    EXPECT_EQ(app->selected_palette_index, 3);
    EXPECT_EQ(ringed_slot(*app), 3);
    for (int i = 0; i < PALETTE_SLOTS; ++i) EXPECT_FALSE(entry(*app, i)->hasFocus()) << i;

    // The batch's "done" event is only acted on when _handle_events runs on this thread after the
    // threads end.
    join_batch_threads();
    app->_handle_events();  // "done": the button comes back
    EXPECT_TRUE(app->generate_button->isEnabled());
    EXPECT_EQ(app->selected_palette_index, 3);
}

TEST_F(FocusTest, EscapeLeavesPickModeAndKeepsTheSlot) {
    const auto app = active_app();
    // A shown preview is what pick mode needs; fake the smallest one.
    app->_set_palette_colors(FIVE);
    // A 40x30 image with a 30x20 photo area at 5,5 inside it; _display_preview derives
    // preview_display_rect from these, and the ASSERT confirms it did.
    app->preview_result = Image::filled(40, 30, 3, {9, 9, 9, 255});
    app->preview_photo_rect = RectF{5, 5, 30, 20};
    app->_display_preview();
    ASSERT_TRUE(app->preview_display_rect);
    QTest::mouseClick(app->palette_swatch_labels[2], Qt::LeftButton);
    QTest::mouseClick(app->pick_color_button, Qt::LeftButton);
    ASSERT_TRUE(app->color_pick_mode);
    EXPECT_EQ(app->pick_color_button->text(), QStringLiteral("取消取色"));

    // Escape goes to whichever widget holds focus, as a user's key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(app->color_pick_mode);
    EXPECT_EQ(app->pick_color_button->text(), QStringLiteral("预览取色"));
    EXPECT_EQ(app->selected_palette_index, 2);
}

TEST_F(FocusTest, TheListKeepsItsSelectedRow) {
    struct Case {
        const char* name;
        std::function<void(QListWidget&)> act;
        int row;        // selected afterwards
        bool previews;  // whether a preview was asked for
    };
    // The centre of the row's visual rectangle, so clicks land inside the row whatever its height.
    const auto row_centre = [](QListWidget& list, int row) {
        return list.visualItemRect(list.item(row)).center();
    };
    const Case cases[] = {
        {"click in the empty space under the rows",
         [](QListWidget& list) {
             // A point 5 pixels above the viewport's bottom edge, taken as the empty space under
             // the three rows. The expected result is row 0 still selected and no new preview.
             QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                               QPoint(20, list.viewport()->height() - 5));
         },
         0, false},
        {"Ctrl+click on the selected row",
         [&](QListWidget& list) {
             // A Ctrl+click on the selected row is expected to leave it selected, with no new
             // preview.
             QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                               row_centre(list, 0));
         },
         0, false},
        {"Ctrl+Space on the selected row",
         [](QListWidget& list) { QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier); }, 0,
         false},
        {"click on another row",
         [&](QListWidget& list) {
             QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row_centre(list, 2));
         },
         2, true},
        {"Ctrl+click on another row",
         [&](QListWidget& list) {
             QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                               row_centre(list, 1));
         },
         1, true},
        {"arrow key down", [](QListWidget& list) { QTest::keyClick(&list, Qt::Key_Down); }, 1,
         true},
    };
    for (const Case& c : cases) {
        const auto app = active_app();
        ASSERT_EQ(selected_row(*app), 0) << c.name;
        // Read before the act: a changed token means the act made a preview request, and an
        // unchanged one means it made none.
        const std::int64_t token = app->preview_token;
        c.act(*app->file_list);
        EXPECT_EQ(selected_row(*app), c.row) << c.name;
        EXPECT_EQ(app->preview_token != token, c.previews) << c.name;
    }
}

TEST_F(FocusTest, AfterAnEmptyClickTheSelectedPhotoStillTakesEditsAndRestores) {
    const auto app = active_app();
    app->_set_palette_colors(FIVE);
    QListWidget& list = *app->file_list;
    const QPoint empty_space(20, list.viewport()->height() - 5);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, empty_space);
    // The edit counts for the photo still selected after the empty click, so it is stored under
    // files[0].
    app->palette_vars[1].set("#010203");
    ASSERT_EQ(app->photo_palettes.count(app->files[0]), 1u) << "the edit is remembered";
    EXPECT_EQ(app->photo_palettes.at(app->files[0])[1], (Rgb{1, 2, 3}));
    // Cleared so that only the boxes raised by the restore click are counted.
    dialogs_.boxes.clear();
    QTest::mouseClick(button(*app, "恢复默认色彩采样"), Qt::LeftButton);
    EXPECT_TRUE(dialogs_.boxes.empty()) << "no 请先在列表中选择一张照片。";
}

}  // namespace
}  // namespace ovanta::testing
