/*
 * Checks that OvantaApp::generate refuses to start without photos or an output folder, and that a
 * started batch works only from what the window held at the click. Each test fills the window
 * through its test-facing members and calls generate. finish_batch then joins the worker threads
 * and runs the event pump once, so the status line, the progress bar and the boxes recorded in
 * dialogs_ show the finished state. Other tests check how the warning box lists many failures and
 * that files are still written after the window is destroyed mid-batch. The last test compares
 * batch output byte for byte with make_framed_image given the same choices.
 */
#include <QProgressBar>
#include <QPushButton>

#include "app/batch_threads.h"
#include "app/ovanta_app.h"
#include "app/paths.h"
#include "formats/photo_file.h"
#include "framing/framed_file.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixtures.h"

namespace ovanta::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Adds only finish_batch; make_app, dir_ and the recorded dialogs_ come from AppTest.
class GenerationTest : public AppTest {
protected:
    // Lets the batch finish, then runs the pump once, as its timer would.
    static void finish_batch(OvantaApp& app) {
        // Joining first means every photo's result is already waiting when the pump runs, so one
        // _handle_events call is enough to reach the finished state.
        join_batch_threads();
        app._handle_events();
    }
};

// A refusal must show exactly one information box, keep the generate button enabled and leave the
// status line as it was.
TEST_F(GenerationTest, RefusesWithoutPhotosOrOutputFolder) {
    struct Case {
        const char* name;
        bool with_photo;
        std::string output;
        QString box;
    };
    // The blank case mixes an ASCII space, the ideographic space U+3000 and a tab, and it must be
    // refused like an empty folder.
    const Case cases[] = {
        {"no photos", false, "out", QStringLiteral("请先添加至少一张 JPG 或 PNG 照片。")},
        {"no output folder", true, "", QStringLiteral("请选择输出目录。")},
        {"blank output folder", true, " \u3000\t", QStringLiteral("请选择输出目录。")},
    };
    for (const Case& c : cases) {
        // dialogs_ belongs to the fixture and outlives each app, so it is emptied per case.
        dialogs_.boxes.clear();
        const auto app = make_app();
        if (c.with_photo) app->_add_paths({photo(dir_ / "a.png")});
        app->output_var.set(c.output);
        // Read before generate, so the check afterwards shows the refusal did not touch it.
        const std::string status = app->status_var.get();
        app->generate();
        ASSERT_EQ(dialogs_.boxes.size(), 1u) << c.name;
        EXPECT_EQ(dialogs_.boxes[0].kind, "information") << c.name;
        EXPECT_EQ(dialogs_.boxes[0].title, QStringLiteral("Ovanta")) << c.name;
        EXPECT_EQ(dialogs_.boxes[0].text, c.box) << c.name;
        EXPECT_TRUE(app->generate_button->isEnabled()) << c.name;
        EXPECT_EQ(app->status_var.get(), status) << c.name;
    }
}

// The batch works on the list, the trimmed folder and the choices taken at the click. Later edits
// must change neither what it writes nor the folder its success box names.
TEST_F(GenerationTest, BatchRunsOnItsSnapshotAndReportsItsOwnFolder) {
    // Two photos named a.png: the landscape one is first in the list, so it
    // must become a_framed.jpg whichever finishes first.
    const fs::path first = photo(dir_ / "one" / "a.png", 60, 40);
    // The first photo is 60x40 (landscape) and this one 40x60 (portrait). The shared name a.png
    // forces a _2 suffix on the later of the two in the list.
    const fs::path second = photo(dir_ / "two" / "a.png", 40, 60);
    const fs::path third = photo(dir_ / "one" / "b.png");
    const fs::path out = dir_ / "out";

    const auto app = make_app();
    app->_add_paths({first, second, third});
    // Padded with spaces at both ends, yet the files land in out, so the folder text is trimmed.
    app->output_var.set("  " + path_utf8(out) + " ");
    app->generate();

    EXPECT_FALSE(app->generate_button->isEnabled());
    // The bar's maximum is the number of photos taken at the click, three here.
    EXPECT_EQ(app->progress->maximum(), 3);
    EXPECT_EQ(app->progress->value(), 0);
    EXPECT_EQ(app->status_var.get(), "正在处理 0/3…");

    // None of this reaches the batch under way.
    app->clear_files();
    // None of these changes may reach the running batch; the folder elsewhere must never be
    // created.
    app->output_var.set(path_utf8(dir_ / "elsewhere"));
    app->_select_template("sample5");
    app->show_colors_var.set(false);
    app->generate();
    ASSERT_EQ(dialogs_.boxes.size(), 1u) << "the emptied list refuses a second batch";
    // Emptied so the count after the batch sees only the batch's own box.
    dialogs_.boxes.clear();

    finish_batch(*app);

    EXPECT_TRUE(app->generate_button->isEnabled());
    EXPECT_EQ(app->progress->value(), 3);
    EXPECT_EQ(app->status_var.get(), "完成：成功 3 张，失败 0 张。");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, "information");
    EXPECT_EQ(dialogs_.boxes[0].title, QStringLiteral("Ovanta"));
    // The box names out, the folder taken at the click, not the later elsewhere.
    EXPECT_EQ(dialogs_.boxes[0].text,
              QStringLiteral("已生成 3 张照片。\n输出目录：\n") + path_qstring(out));

    // The aspect ratios are compared by cross-multiplying: w1/h1 > w2/h2 exactly when w1*h2 >
    // w2*h1, so no division is needed.
    const PhotoFile from_first = open_photo(out / "a_framed.jpg");
    const PhotoFile from_second = open_photo(out / "a_framed_2.jpg");
    // The landscape photo's frame is the relatively wider one.
    EXPECT_GT(from_first.stored_width * from_second.stored_height,
              from_second.stored_width * from_first.stored_height)
        << "a_framed.jpg is the first in the list";
    // b.png clashes with nothing, so it keeps the plain _framed name.
    EXPECT_TRUE(fs::exists(out / "b_framed.jpg"));
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
}

// One good photo and eleven .jpg files holding ten bytes of text. The box shows a heading line
// plus eight failures, nine lines in all.
TEST_F(GenerationTest, WarningListsTheFirstEightOfElevenFailures) {
    const auto app = make_app();
    std::vector<fs::path> photos = {photo(dir_ / "good.png")};
    for (int i = 1; i <= 11; ++i) {
        const fs::path broken = dir_ / ("broken_" + std::to_string(i) + ".jpg");
        write_bytes(broken, {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
        photos.push_back(broken);
    }
    app->_add_paths(photos);
    app->output_var.set(path_utf8(dir_ / "out"));
    app->generate();
    finish_batch(*app);

    // The status still counts all eleven failures, even though the box lists only eight.
    EXPECT_EQ(app->status_var.get(), "完成：成功 1 张，失败 11 张。");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, "warning");
    EXPECT_EQ(dialogs_.boxes[0].title, QStringLiteral("Ovanta"));
    const QStringList lines = dialogs_.boxes[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("以下文件未能处理："));
    QStringList named;
    // Starts at 1 to skip the heading line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // "{name}: {error}", in the order the photos finished.
        const QString name = lines[i].section(QStringLiteral(": "), 0, 0);
        EXPECT_TRUE(name.startsWith(QStringLiteral("broken_")) &&
                    name.endsWith(QStringLiteral(".jpg")))
            << lines[i].toStdString();
        // The extra 2 is the ": " separator, so at least one character of error text must follow
        // it.
        EXPECT_GT(lines[i].size(), name.size() + 2) << "an error follows the name";
        named << name;
    }
    // With duplicates removed, eight names left means eight different files were listed.
    named.removeDuplicates();
    EXPECT_EQ(named.size(), 8);
    EXPECT_TRUE(app->generate_button->isEnabled());
}

// The window is destroyed straight after generate, and all four framed files must still appear.
TEST_F(GenerationTest, PhotosAreWrittenAfterTheWindowIsGone) {
    auto app = make_app();
    std::vector<fs::path> photos;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        photos.push_back(photo(dir_ / name, 400, 300));
    app->_add_paths(photos);
    app->output_var.set(path_utf8(dir_ / "out"));
    app->generate();
    // The app is gone before any pump runs, so no result is ever reported to a window.
    app.reset();  // the window closes at once
    // finish_batch needs the app, so the threads are joined directly.
    join_batch_threads();
    for (const char* name : {"a_framed.jpg", "b_framed.jpg", "c_framed.jpg", "d_framed.jpg"})
        EXPECT_TRUE(fs::exists(dir_ / "out" / name)) << name;
}

// The template and the three options reach the preview request and the batch
// as one value: the batch writes exactly the file those choices make.
TEST_F(GenerationTest, PreviewAndBatchTakeTheWindowsChoices) {
    // Each FrameChoices is a template id followed by the logo, EXIF and colour flags, in the order
    // the loop sets them.
    struct Case {
        const char* name;
        FrameChoices choices;
    };
    const Case cases[] = {
        {"as the window starts", {"classic", true, true, true}},
        {"blurred, caption only", {"sample5", false, true, false}},
        {"backdrop without caption", {"sample3", true, false, true}},
    };
    // A caption to show or leave out: exposure, aperture and ISO.
    const fs::path source = dir_ / "a.jpg";
    // An asymmetric 240x160 JPEG with EXIF data, so the caption option changes the output.
    write_test_jpeg(source, asymmetric_image(240, 160),
                    {.exif = make_exif_tiff({{271, std::string("Ovanta")}},
                                            {{33434, std::vector<TiffRational>{{1, 250}}},
                                             {33437, std::vector<TiffRational>{{28, 10}}},
                                             {34855, std::vector<std::uint16_t>{400}}})});
    int run = 0;
    for (const Case& c : cases) {
        const auto app = make_app();
        std::vector<PreviewRequest> seen;
        // The worker only records each request, so the test sees exactly the choices the window
        // sent, without rendering.
        app->preview_worker =
            PreviewWorker::create([&seen](PreviewRequest& r) { seen.push_back(r); });
        app->_add_paths({source});
        app->_select_template(c.choices.template_id);
        app->show_logo_var.set(c.choices.show_logo);
        app->show_exif_var.set(c.choices.show_exif);
        app->show_colors_var.set(c.choices.show_colors);
        app->_request_preview();
        // Waits up to 60 seconds for every queued request to be handled.
        ASSERT_TRUE(app->preview_worker->wait_idle(60s)) << c.name;
        ASSERT_FALSE(seen.empty()) << c.name;
        // Only the last request counts: earlier ones, such as the one sent on adding the photo,
        // may carry older choices.
        EXPECT_EQ(seen.back().choices, c.choices) << c.name;

        // The counter numbers each case's output and expected folders, so cases do not collide.
        const fs::path out = dir_ / ("out" + std::to_string(++run));
        app->output_var.set(path_utf8(out));
        app->generate();
        finish_batch(*app);
        RenderOptions options;
        options.choices = c.choices;
        const fs::path expected = dir_ / ("expected" + std::to_string(run)) / "a_framed.jpg";
        fs::create_directories(expected.parent_path());
        // The reference is rendered directly with the same choices and otherwise default
        // RenderOptions.
        make_framed_image(source, expected, options);
        EXPECT_EQ(read_bytes(out / "a_framed.jpg"), read_bytes(expected)) << c.name;
    }
}

}  // namespace
}  // namespace ovanta::testing
