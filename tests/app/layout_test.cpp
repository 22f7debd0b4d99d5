/*
 * Checks the main window's sizes, texts, fonts, colours and bound controls, along with the
 * template card strip and the palette swatches. Most tests build an app with make_app, show it and
 * call QApplication::processEvents so the layouts settle before sizes are read. layout_faults
 * scans the visible buttons, labels, line edits and progress bars for text that cannot fit,
 * controls clipped by an enclosing panel, and controls that overlap. The fit test runs it at the
 * smallest and initial sizes in both languages. shows_whole detects a scrolled palette entry by
 * comparing cursor travel against a 600-pixel-wide copy.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "app/ovanta_app.h"
#include "app/palette_swatch.h"
#include "app/template_card.h"
#include "app/texts.h"
#include "app/ui_language.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixtures.h"

namespace ovanta::testing {
namespace {

class LayoutTest : public AppTest {};

// Covers the minimum, the initial and a large size. The left column must stay exactly 440 wide at
// each of them.
TEST_F(LayoutTest, LeftColumnStays440WideAtEverySize) {
    struct Case {
        const char* name;
        QSize window;
    };
    const Case cases[] = {
        {"smallest", {1120, 700}}, {"initial", {1200, 780}}, {"large", {1800, 1000}}};
    const auto app = make_app();
    app->show();
    for (const Case& c : cases) {
        app->resize(c.window);
        QApplication::processEvents();
        // An assertion, so the width checks are only made at the size that was asked for.
        ASSERT_EQ(app->size(), c.window) << c.name;
        EXPECT_EQ(app->findChild<QWidget*>("left_column")->width(), 440) << c.name;
        // The preview column takes the rest, inside the 18-pixel margins.
        EXPECT_EQ(app->findChild<QWidget*>("preview_column")->width(), c.window.width() - 36 - 440)
            << c.name;
    }
}

TEST_F(LayoutTest, WindowSizes) {
    const auto app = make_app();
    EXPECT_EQ(app->size(), QSize(1200, 780));
    EXPECT_EQ(app->minimumSize(), QSize(1120, 700));
    app->show();
    // A request below the minimum is clamped to 1120x700.
    app->resize(800, 500);
    QApplication::processEvents();
    EXPECT_EQ(app->size(), QSize(1120, 700));
}

// Takes the vector by value and sorts it, so comparisons ignore the order in which children are
// found.
std::vector<QString> sorted(std::vector<QString> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST_F(LayoutTest, TextsOfButtonsLabelsAndBoxes) {
    const auto app = make_app();
    EXPECT_EQ(app->windowTitle(), QStringLiteral("Ovanta"));

    std::vector<QString> buttons;
    for (const QPushButton* button : app->findChildren<QPushButton*>())
        buttons.push_back(button->text());
    // Eight push buttons, compared as sets of texts.
    EXPECT_EQ(sorted(buttons), sorted({"添加照片", "添加文件夹", "清空列表", "选择…", "打开文件夹",
                                       "生成边框照片", "恢复默认色彩采样", "预览取色"}));

    std::vector<QString> labels;
    for (const QLabel* label : app->findChildren<QLabel*>()) {
        // Labels without text are skipped. The count check after the list adds back the five empty
        // ones, the swatches.
        if (!label->text().isEmpty()) labels.push_back(label->text());
    }
    EXPECT_EQ(sorted(labels),
              sorted({"Ovanta", "保留原图比例 · 自动读取 EXIF · 批量生成白边照片", "预览", "色彩：",
                      "在左侧选择一张照片以查看预览", "选择模板", "显示内容：", "输出目录：",
                      "添加照片或选择照片文件夹后即可生成。"}));
    EXPECT_EQ(app->findChildren<QLabel*>().size(), labels.size() + 5) << "plus five swatches";

    std::vector<QString> boxes;
    for (const QCheckBox* box : app->findChildren<QCheckBox*>()) {
        // All three check boxes must start ticked.
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
        boxes.push_back(box->text());
    }
    // Compared unsorted, so their order matters; other tests reach the boxes by index, 0 for the
    // logo and 2 for colours.
    EXPECT_EQ(boxes, (std::vector<QString>{"显示 Logo", "显示 EXIF 信息", "颜色采样"}));

    const QFont heading = app->findChild<QLabel*>("heading")->font();
    EXPECT_TRUE(heading.bold());
    EXPECT_EQ(heading.pointSize(), 18);
    EXPECT_EQ(heading.families().value(0), QStringLiteral("Microsoft YaHei UI"));
    EXPECT_EQ(app->findChild<QLabel*>("subtitle")->palette().color(QPalette::WindowText),
              QColor("#555555"));
    EXPECT_EQ(app->preview_label->palette().color(QPalette::Window), QColor("#303030"));
    EXPECT_EQ(app->preview_label->palette().color(QPalette::WindowText), QColor("#e8e8e8"));
    EXPECT_EQ(app->template_canvas->height(), 130);
}

// The bound value notifies on every set, even one that changes nothing, and a user click on the
// box counts as one write.
TEST_F(LayoutTest, BoundControlsFollowTheirValuesBothWays) {
    const auto app = make_app();
    auto* logo = app->findChildren<QCheckBox*>().at(0);
    int writes = 0;
    app->show_logo_var.observe([&] { ++writes; });
    // This set changes true to false: the first notification.
    app->show_logo_var.set(false);
    EXPECT_FALSE(logo->isChecked());
    app->show_logo_var.set(false);
    EXPECT_EQ(writes, 2) << "a write that changes nothing still notifies";
    QTest::mouseClick(logo, Qt::LeftButton);
    EXPECT_TRUE(app->show_logo_var.get());
    // The click ticks the box again with one notification, so the box change does not echo back as
    // a second write.
    EXPECT_EQ(writes, 3) << "the user's click is one write";
}

// Each make_app reads the icon file afresh: first unreadable bytes, then the icon copied from the
// source tree's assets.
TEST_F(LayoutTest, WindowIconFromTheAssetsWhenReadable) {
    // A file Qt refuses leaves the default icon, and the window still opens.
    write_bytes(assets_ / "app_icon.ico", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'c', 'o'});
    // No available sizes means the icon holds no image.
    EXPECT_TRUE(make_app()->windowIcon().availableSizes().isEmpty()) << "refused icon";
    std::filesystem::copy_file(std::filesystem::path(OVANTA_SOURCE_DIR) / "assets" / "app_icon.ico",
                               assets_ / "app_icon.ico",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(make_app()->windowIcon().availableSizes().isEmpty()) << "shipped icon";
}

// One case for the template strip: which thumbnail files exist and what content size each card
// should get.
struct CardCase {
    const char* name;
    std::map<std::string, QSize> thumbnails;  // template id -> thumbnail file size
    std::vector<QSize> cards;                 // expected content sizes, in card order
};

TEST_F(LayoutTest, CardSizesAndTheOneRing) {
    // Cards for templates with no thumbnail file take this 148x120 size.
    const QSize placeholder(148, 120);
    // Cards follow the thumbnail's proportions: the 300x200 one is wider than tall, the 900x1200
    // one taller than wide, and templates without a file keep the placeholder.
    const CardCase cases[] = {
        {"no thumbnails",
         {},
         {placeholder, placeholder, placeholder, placeholder, placeholder, placeholder}},
        {"thumbnails",
         {{"classic", {300, 200}}, {"sample2", {900, 1200}}, {"sample3", {100, 80}}},
         {{150, 103}, {98, 128}, {108, 88}, placeholder, placeholder, placeholder}},
    };
    for (const CardCase& c : cases) {
        // The folder is removed and recreated, so each case sees only its own thumbnails.
        std::filesystem::remove_all(assets_ / "templates");
        std::filesystem::create_directories(assets_ / "templates");
        for (const auto& [id, size] : c.thumbnails) {
            write_test_png(assets_ / "templates" / (id + "_preview.png"),
                           asymmetric_image(size.width(), size.height()));
        }
        const auto app = make_app();
        ASSERT_EQ(app->template_cards.size(), 6u) << c.name;
        // One image is loaded per thumbnail file found, none when the folder is empty.
        EXPECT_EQ(app->template_images.size(), c.thumbnails.size()) << c.name;
        for (std::size_t i = 0; i < 6; ++i) {
            const auto& [id, card] = app->template_cards[i];
            EXPECT_EQ(id, TEMPLATE_IDS[i]) << c.name;
            EXPECT_EQ(card->content_size(), c.cards[i]) << c.name << " " << id;
            // Only classic, the template selected at start, gets a 3-pixel ring. The card grows by
            // the ring on each side, so 150x103 content becomes 156x109.
            const int ring = id == "classic" ? 3 : 0;
            EXPECT_EQ(card->ring_width(), ring) << c.name << " " << id;
            EXPECT_EQ(card->size(), c.cards[i] + QSize(2 * ring, 2 * ring)) << c.name << " " << id;
        }
        EXPECT_EQ(app->template_card("classic")->ring_color(), QColor("#2374c6")) << c.name;
        // The canvas scrolls over exactly the strip's area.
        EXPECT_EQ(app->template_canvas->scroll_region(),
                  QRect(QPoint(0, 0), app->template_strip->size()))
            << c.name;
    }
}

TEST_F(LayoutTest, ClickingACardMovesTheRing) {
    const auto app = make_app();
    // Clicking sample4 twice shows that reselecting still leaves one ring; classic then takes it
    // back.
    for (const char* id : {"sample4", "sample4", "classic"}) {
        QTest::mouseClick(app->template_card(id), Qt::LeftButton);
        EXPECT_EQ(app->selected_template, id);
        int ringed = 0;
        for (const auto& [card_id, card] : app->template_cards) {
            if (card->ring_width() == 0) continue;
            ++ringed;
            EXPECT_EQ(card_id, id);
        }
        EXPECT_EQ(ringed, 1) << id;
    }
    // Six cards of about 150 pixels and their gaps: far wider than the column.
    EXPECT_EQ(app->template_canvas->scroll_region().width(), app->template_strip->width());
    // 6 * 148 + 5 * 10 = 938: six placeholder-wide cards and five gaps, a floor for the strip's
    // width.
    EXPECT_GT(app->template_strip->width(), 6 * 148 + 5 * 10);
}

// ---- Everything readable at the sizes people use ------------------------------
// Run once more by CTest with QT_SCALE_FACTOR=2 (app_layout_test_scale2).

// A control's name in a failure message.
std::string control_name(const QWidget* widget) {
    // Prefers a button's text, then a non-empty label text, and falls back to the object name and
    // class.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty())
        return label->text().toStdString();
    return widget->objectName().toStdString() + " (" + widget->metaObject()->className() + ")";
}

QRect in_window(const QWidget* widget, const QWidget* window) {
    // Maps the widget's origin to window coordinates and keeps its size, so rectangles under
    // different parents can be compared.
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// What a person would see wrong: a control whose text cannot show whole
// (smaller than it asks for), a control cut off by a panel around it, or two
// controls on top of each other. The preview area and the template strip,
// which show part of their content by design, are left out.
std::vector<std::string> layout_faults(const OvantaApp& app) {
    std::vector<const QWidget*> controls;
    for (const QWidget* widget : app.findChildren<QWidget*>()) {
        // Hidden widgets and the preview label are skipped; only the four control kinds below are
        // collected.
        if (!widget->isVisible() || widget == app.preview_label) continue;
        if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget) ||
            qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QProgressBar*>(widget))
            controls.push_back(widget);
    }
    std::vector<std::string> faults;
    for (const QWidget* control : controls) {
        const std::string name = control_name(control);
        const auto* label = qobject_cast<const QLabel*>(control);
        // A wrapping label can be narrower than its one-line hint, so only its height at its
        // current width is checked.
        if (label != nullptr && label->wordWrap()) {
            if (control->height() < label->heightForWidth(control->width()))
                faults.push_back(name + ": text taller than the label");
        } else if (!qobject_cast<const QLineEdit*>(control) &&
                   !qobject_cast<const QProgressBar*>(control)) {
            const QSize wanted = control->sizeHint();
            if (control->width() < wanted.width() || control->height() < wanted.height())
                faults.push_back(name + ": squeezed below its text's size");
        }
        const QRect rect = in_window(control, &app);
        // Walks up the ancestors to the window, stopping at the first clipping panel, so each
        // control reports at most one cut.
        for (const QWidget* panel = control->parentWidget(); panel != nullptr && panel != &app;
             panel = panel->parentWidget()) {
            if (!in_window(panel, &app).contains(rect)) {
                faults.push_back(name + ": cut off by " + control_name(panel));
                break;
            }
        }
    }
    // Each pair is compared once (j > i), in window coordinates.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            if (in_window(controls[i], &app).intersects(in_window(controls[j], &app)))
                faults.push_back(control_name(controls[i]) + " overlaps " +
                                 control_name(controls[j]));
        }
    }
    return faults;
}

// Whether `entry` shows `code` whole: the distance the cursor travels from the
// code's start to its end is the same as in an entry far too wide to scroll.
bool shows_whole(QLineEdit* entry, const QString& code) {
    // Reads the cursor's x position after a repaint, from the input method's cursor rectangle.
    const auto cursor_x = [](QLineEdit* e) {
        e->grab();  // scrolling is settled while painting
        return e->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    const auto travel = [&](QLineEdit* e) {
        e->setText(code);
        // false moves the cursor without selecting text.
        e->home(false);
        const int start = cursor_x(e);
        e->end(false);
        return cursor_x(e) - start;
    };
    QLineEdit wide;
    wide.setFont(entry->font());
    // Same font and height but 600 wide, so the code never scrolls there. A scrolled entry shows a
    // shorter cursor travel.
    wide.resize(600, entry->height());
    wide.show();
    return travel(entry) == travel(&wide);
}

struct FitCase {
    const char* name;
    QSize window;
    UiLanguage language;
};

// Two sizes times two languages. Each case's translations live only for its own iteration and app.
TEST_F(LayoutTest, EveryControlShowsWholeAtTheSmallestAndInitialSizes) {
    const FitCase cases[] = {
        {"smallest, Chinese", {1120, 700}, UiLanguage::Chinese},
        {"initial, Chinese", {1200, 780}, UiLanguage::Chinese},
        {"smallest, English", {1120, 700}, UiLanguage::English},
        {"initial, English", {1200, 780}, UiLanguage::English},
    };
    for (const FitCase& c : cases) {
        const UiTranslations translations(c.language);
        const auto app = make_app();
        app->resize(c.window);
        app->show();
        // A long file name puts the file list under width pressure.
        app->_add_paths({photo(dir_ / "a_photo_with_a_rather_long_file_name_from_the_camera.png")});
        QApplication::processEvents();  // its preview request blanks the slots
        // Colours in the slots, and the longest status message.
        app->_set_palette_colors({{0xDD, 0xDD, 0xDD},
                                  {0xFF, 0xFF, 0xFF},
                                  {0x90, 0xAA, 0xBD},
                                  {0x00, 0x00, 0x00},
                                  {0x88, 0x88, 0x88}});
        // The pick-outside-photo message is set as the longest status, so the status label is
        // tested at its widest.
        app->status_var.set(tr_utf8(text::PICK_OUTSIDE_PHOTO));
        QApplication::processEvents();
        ASSERT_EQ(app->size(), c.window) << c.name;

        // Each fault is a separate failure, so one run lists them all.
        for (const std::string& fault : layout_faults(*app))
            ADD_FAILURE() << c.name << ": " << fault;
        // The widest codes of the window's fonts, in every slot.
        for (int i = 0; i < 5; ++i) {
            auto* entry = app->findChild<QLineEdit*>(QStringLiteral("palette_entry_%1").arg(i));
            // Each code is written into each of the five entries in turn.
            for (const char* code : {"#DDDDDD", "#BBBBBB", "#000000", "#888888", "#90AABD"})
                EXPECT_TRUE(shows_whole(entry, QString::fromLatin1(code)))
                    << c.name << ": " << code;
        }
    }
}

// Width is the advance of two '0' characters plus the ring room and border on both sides. If '0'
// is 8 pixels wide, the swatch is 16 + 2 * (RING_ROOM + BORDER_WIDTH).
TEST_F(LayoutTest, SwatchesAreTwoCharactersWideAndOutlined) {
    const auto app = make_app();
    app->show();
    app->_set_palette_colors({{0xFF, 0xFF, 0xFF}});  // white in every slot
    QApplication::processEvents();
    const QColor window_color = app->palette().color(QPalette::Window);
    for (QLabel* swatch : app->palette_swatch_labels) {
        const int character = QFontMetrics(swatch->font()).horizontalAdvance(QLatin1Char('0'));
        const int frame = 2 * (PaletteSwatch::RING_ROOM + PaletteSwatch::BORDER_WIDTH);
        EXPECT_EQ(swatch->width(), 2 * character + frame) << swatch->objectName().toStdString();
        const QImage image = swatch->grab().toImage();
        // The device pixel ratio turns logical offsets into image pixels, so the checks hold at
        // QT_SCALE_FACTOR=2.
        const int scale = static_cast<int>(image.devicePixelRatio());
        const int middle = image.height() / 2;
        // Unselected: no ring, then the dark border, then white.
        EXPECT_EQ(image.pixelColor(0, middle), window_color) << "no ring";
        // The first pixel past the ring room is the border.
        const QColor border = image.pixelColor(PaletteSwatch::RING_ROOM * scale, middle);
        EXPECT_LT(border.lightness(), 100) << "a dark border sets white off";
        EXPECT_EQ(image.pixelColor(image.width() / 2, middle), QColor(Qt::white));
    }
    // Clicking the second swatch selects it, and its outermost pixel then takes the ring colour.
    QTest::mouseClick(app->palette_swatch_labels[1], Qt::LeftButton);
    const QImage ringed = app->palette_swatch_labels[1]->grab().toImage();
    const int scale = static_cast<int>(ringed.devicePixelRatio());
    const int middle = ringed.height() / 2;
    EXPECT_EQ(ringed.pixelColor(0, middle), QColor("#2374c6")) << "ring outside the border";
    EXPECT_LT(ringed.pixelColor(PaletteSwatch::RING_ROOM * scale, middle).lightness(), 100);
}

// Setting the path from code puts the cursor at 0, so the start of a long path is what shows.
TEST_F(LayoutTest, OutputEntryShowsTheStartOfAPathTheProgramWrites) {
    const auto app = make_app();
    app->show();
    auto* entry = app->findChild<QLineEdit*>(QStringLiteral("output_entry"));
    const std::string folder =
        (dir_ / "a" / "rather" / "deep" / "folder" / "of" / "photos" / "framed-output").string();
    app->output_var.set(folder);
    EXPECT_EQ(entry->cursorPosition(), 0);
    // The user's typing is left where it is.
    entry->setFocus();
    entry->end(false);
    // Typing at the end appends to output_var through the binding, and the cursor stays at the end
    // instead of jumping to 0.
    QTest::keyClicks(entry, QStringLiteral("2"));
    EXPECT_EQ(app->output_var.get(), folder + "2");
    EXPECT_EQ(entry->cursorPosition(), entry->text().size());
}

}  // namespace
}  // namespace ovanta::testing
