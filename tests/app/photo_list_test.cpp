/*
 * Drives the window's photo list through faked choosers and direct calls. The tests check which
 * names are admitted, how duplicates and folder contents are ordered, when the output text is
 * proposed, which row gets selected, what clearing resets and how the output folder is opened.
 * Each test builds a fresh window with make_app and queues chooser answers in dialogs_ before
 * calling the action, because the fake chooser takes those answers in order. An action called with
 * no answer queued is treated as a cancelled chooser. Results are read back through rows(), the
 * files vector and the observable status and output texts.
 */
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/ovanta_app.h"
#include "app/paths.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixtures.h"

namespace ovanta::testing {
namespace {

namespace fs = std::filesystem;

// Fixture helpers that name files inside the test's own temporary dir_, so expected rows can be
// written as short relative names.
class PhotoListTest : public AppTest {
protected:
    // The chooser answers `names` inside dir_ (files need not exist: the list
    // judges names only).
    void choose_files(const std::vector<std::string>& names) {
        // All names go into one QStringList, so a single add_files call receives them as one
        // multi-file answer rather than as several answers.
        QStringList answer;
        for (const std::string& name : names) answer << path_qstring(dir_ / name);
        // Queued here, the answer is taken by the next file chooser the window opens.
        dialogs_.file_answers.push_back(answer);
    }
    // Gives the UTF-8 string form that rows() is compared against, e.g. "plain.jpg" becomes the
    // full dir_/plain.jpg path.
    std::string in_dir(const std::string& name) const { return path_utf8(dir_ / name); }
};

// Of the eleven names, seven pass and four are dropped: a.jfif and e.gif are not in the accepted
// set, ".jpg" has nothing before its dot, and photo.jpg.txt is judged by its last extension. Case
// does not matter, as IMG_0001.JPG, scan.Jpeg and shot.PNG show.
TEST_F(PhotoListTest, AcceptsPhotoExtensionsInAnyCaseOnly) {
    const auto app = make_app();
    choose_files({"IMG_0001.JPG", "a.jfif", "scan.Jpeg", "b.webp", "c.heic", "d.tif", ".jpg",
                  "photo.jpg.txt", "e.gif", "shot.PNG", "plain.jpg"});
    app->add_files();

    // One add_files call opens exactly one chooser.
    ASSERT_EQ(dialogs_.file_choosers.size(), 1u);
    const FileChooserCall& chooser = dialogs_.file_choosers[0];
    EXPECT_EQ(chooser.title, QStringLiteral("选择照片"));
    // Two filters: the photo patterns first, then a catch-all, so the user can still pick unlisted
    // files and have them filtered afterwards.
    ASSERT_EQ(chooser.filters.size(), 2u);
    EXPECT_EQ(chooser.filters[0].name, QStringLiteral("图片"));
    EXPECT_EQ(chooser.filters[0].patterns,
              QStringLiteral("*.jpg *.jpeg *.png *.heic *.heif *.hif *.avif *.webp *.tif *.tiff"));
    EXPECT_EQ(chooser.filters[1].name, QStringLiteral("所有文件"));
    EXPECT_EQ(chooser.filters[1].patterns, QStringLiteral("*.*"));

    // The kept names stay in the order they were chosen; nothing is sorted for chosen files.
    const std::vector<std::string> expected = {
        in_dir("IMG_0001.JPG"), in_dir("scan.Jpeg"), in_dir("b.webp"),   in_dir("c.heic"),
        in_dir("d.tif"),        in_dir("shot.PNG"),  in_dir("plain.jpg")};
    EXPECT_EQ(rows(*app), expected);
    // The files vector and the visible rows must agree index by index.
    ASSERT_EQ(app->files.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(path_utf8(app->files[i]), expected[i]);
    // The count is seven, the number of kept names, not the eleven that were chosen.
    EXPECT_EQ(app->status_var.get(), "已添加 7 张照片。");
}

// A path already in the list is recognised even when it is written differently.
TEST_F(PhotoListTest, PhotosAlreadyListedAreNotAddedAgain) {
    const auto app = make_app();
    app->_add_paths({dir_ / "a.jpg"});
    // Another spelling of the same path, and the same name in other letters.
    app->_add_paths({dir_ / "." / "a.jpg", dir_ / "sub" / ".." / "a.jpg", dir_ / "A.JPG"});
#if defined(_WIN32)
    // On Windows paths compare without case, so all three spellings collapse into the one row
    // already listed.
    const std::vector<std::string> expected = {in_dir("a.jpg")};
#else
    // Outside Windows names that differ in case are two files.
    const std::vector<std::string> expected = {in_dir("a.jpg"), in_dir("A.JPG")};
#endif
    EXPECT_EQ(rows(*app), expected);
    // The status shows the length of the whole list, not the number just added: on Windows it
    // reads 1 although the second call added nothing.
    EXPECT_EQ(app->status_var.get(), "已添加 " + std::to_string(expected.size()) + " 张照片。");
}

// Folder scans order names without regard to case, drop non-photos and do not descend into
// subfolders.
TEST_F(PhotoListTest, FoldersInWindowsOrderAndTheDefaultOutputOnce) {
    const fs::path a = dir_ / "A";
    // Case-insensitive order puts img_10 before IMG_2 before Img_3, because '1' sorts before '2';
    // the digits are not compared as numbers.
    for (const char* name : {"Img_3.png", "img_10.jpg", "IMG_2.jpg", "notes.txt"}) photo(a / name);
    // A directory whose name ends in .jpg is not taken as a photo, and deep.jpg inside it is never
    // listed, so the scan is not recursive.
    fs::create_directories(a / "inner.jpg");
    photo(a / "inner.jpg" / "deep.jpg");
    const fs::path b = dir_ / "B";
    photo(b / "z.jpg");

    const auto app = make_app();
    // Two answers, taken one per add_folder call in order.
    dialogs_.folder_answers = {path_qstring(a), path_qstring(b)};
    app->add_folder();
    app->add_folder();

    EXPECT_EQ(dialogs_.folder_chooser_titles,
              (std::vector<QString>(2, QStringLiteral("选择照片文件夹"))));
    EXPECT_EQ(rows(*app), (std::vector<std::string>{in_dir("A/img_10.jpg"), in_dir("A/IMG_2.jpg"),
                                                    in_dir("A/Img_3.png"), in_dir("B/z.jpg")}));
    // The first folder proposes A/framed-output; by the second call the output text is no longer
    // empty, so B's folder does not replace it.
    EXPECT_EQ(app->output_var.get(), in_dir("A/framed-output")) << "B leaves A's default";
    // Three photos from A plus one from B: the status counts the whole list.
    EXPECT_EQ(app->status_var.get(), "已添加 4 张照片。");
}

// Table of cases: the output text before the action, whether a photo-less folder is added instead
// of a.jpg, and the text expected afterwards.
TEST_F(PhotoListTest, OutputTextIsProposedOnlyWhenExactlyEmpty) {
    struct Case {
        const char* name;
        std::string output_before;
        bool folder_without_photos;
        std::string output_after;
    };
    // The folder holds only a .txt file, so adding it lists no photos.
    const fs::path empty_folder = dir_ / "empty";
    fs::create_directories(empty_folder);
    photo(empty_folder / "readme.txt");
    // Only the exactly empty text is replaced: three blanks count as the user's own choice. A
    // folder with no photos still proposes its framed-output path.
    const Case cases[] = {
        {"empty", "", false, path_utf8(dir_ / "framed-output")},
        {"blanks are a choice", "   ", false, "   "},
        {"typed", "/elsewhere", false, "/elsewhere"},
        {"folder without photos", "", true, path_utf8(empty_folder / "framed-output")},
    };
    // Each case gets a fresh window, so the output text starts from the case's value and not from
    // the previous case.
    for (const Case& c : cases) {
        const auto app = make_app();
        app->output_var.set(c.output_before);
        if (c.folder_without_photos) {
            dialogs_.folder_answers = {path_qstring(empty_folder)};
            app->add_folder();
            EXPECT_EQ(app->status_var.get(), "已添加 0 张照片。") << c.name;
        } else {
            app->_add_paths({dir_ / "a.jpg"});
        }
        EXPECT_EQ(app->output_var.get(), c.output_after) << c.name;
    }
}

// The first new photo becomes current only if no row was selected before the call.
TEST_F(PhotoListTest, FirstNewPhotoIsSelectedOnlyWhenNoneIs) {
    const auto app = make_app();
    // A rejected name adds nothing, so there is nothing to select.
    app->_add_paths({dir_ / "x.txt"});
    EXPECT_TRUE(app->file_list->selectedItems().isEmpty()) << "nothing added, nothing selected";

    app->_add_paths({dir_ / "a.jpg", dir_ / "b.jpg"});
    EXPECT_EQ(app->file_list->currentRow(), 0);
    ASSERT_EQ(app->file_list->selectedItems().size(), 1);

    // The user's choice is kept: adding c.jpg must not move the selection away from b.jpg.
    app->file_list->setCurrentRow(1);  // the user picks another photo
    app->_add_paths({dir_ / "c.jpg"});
    EXPECT_EQ(app->file_list->currentRow(), 1);
    EXPECT_EQ(app->file_list->selectedItems().value(0)->text().toStdString(), in_dir("b.jpg"));

    // With the selection cleared, the next add selects again. Rows 0 to 2 hold a, b and c, so
    // d.jpg lands at row 3.
    app->file_list->clearSelection();
    app->_add_paths({dir_ / "d.jpg", dir_ / "e.jpg"});
    EXPECT_EQ(app->file_list->currentRow(), 3) << "the first of the photos just added";
    EXPECT_EQ(app->file_list->selectedItems().size(), 1);
}

// A cancelled chooser leaves lists and texts alone, except that a cancelled file chooser rewrites
// the count message.
TEST_F(PhotoListTest, CancelledChoosers) {
    const auto app = make_app();
    app->_add_paths({dir_ / "a.jpg"});
    app->output_var.set("out");
    app->status_var.set("something else");

    app->add_folder();  // cancelled: nothing changes
    EXPECT_EQ(app->status_var.get(), "something else");
    app->choose_output();
    EXPECT_EQ(app->output_var.get(), "out");
    app->add_files();  // cancelled: only the count is written again
    EXPECT_EQ(app->status_var.get(), "已添加 1 张照片。");
    EXPECT_EQ(app->files.size(), 1u);

    // The trailing slash survives: the chosen folder is stored exactly as the chooser returned it.
    dialogs_.folder_answers = {QStringLiteral("/chosen/as-is/")};
    app->choose_output();
    // Choosing the output opens the folder chooser with its own title, distinct from the
    // photo-folder one.
    EXPECT_EQ(dialogs_.folder_chooser_titles.back(), QStringLiteral("选择输出目录"));
    EXPECT_EQ(app->output_var.get(), "/chosen/as-is/");
}

// Clearing drops every per-photo cache and preview state, but keeps the user's output text and
// template choice.
TEST_F(PhotoListTest, ClearingForgetsPhotosAndPreviewButKeepsChoices) {
    const auto app = make_app();
    app->_add_paths({dir_ / "a.jpg", dir_ / "b.jpg"});
    // The palette and caption caches are seeded for the first file so the test can see that
    // clearing empties them.
    app->photo_palettes[app->files[0]] = Palette(5, Rgb{1, 2, 3});
    app->exif_captions[app->files[0]] = "50mm f/2";
    app->preview_status_var.set("正在生成预览…");
    app->preview_token = 7;
    app->color_pick_mode = true;
    app->color_pick_source = app->files[0];
    app->_select_template("sample3");
    app->output_var.set("keep me");
    // The token is read after all setup, so requests raised by the calls above do not skew the
    // count of one step.
    const std::int64_t token_before = app->preview_token;

    app->clear_files();

    EXPECT_TRUE(app->files.empty());
    EXPECT_EQ(app->file_list->count(), 0);
    EXPECT_TRUE(app->photo_palettes.empty());
    EXPECT_TRUE(app->exif_captions.empty());
    // Bumping the token makes any result still on its way carry an older token, so it is ignored
    // when it arrives.
    EXPECT_EQ(app->preview_token, token_before + 1) << "a render under way becomes stale";
    // A request queued behind a running render is withdrawn as well.
    EXPECT_FALSE(app->preview_worker->pending_token());
    EXPECT_FALSE(app->color_pick_mode);
    EXPECT_FALSE(app->color_pick_source);
    EXPECT_EQ(app->pick_color_button->text(), QStringLiteral("预览取色"));
    EXPECT_EQ(app->preview_status_var.get(), "在左侧选择一张照片以查看预览");
    EXPECT_EQ(app->preview_label->text(), QStringLiteral("在左侧选择一张照片以查看预览"));
    EXPECT_EQ(app->status_var.get(), "列表已清空。");
    EXPECT_EQ(app->output_var.get(), "keep me");
    EXPECT_EQ(app->selected_template, "sample3");

    // Clearing also resets the selection, so the first new photo is selected as on an empty list.
    app->_add_paths({dir_ / "a.jpg"});
    EXPECT_EQ(app->file_list->currentRow(), 0)
        << "after clearing, the first new photo is selected again";
}

// Opening the output folder refuses empty, blank and non-directory texts with an information box.
// It trims the text before use and reports a failure of the system call in an error box.
TEST_F(PhotoListTest, OpeningTheOutputFolder) {
    struct Case {
        const char* name;
        std::string output;
        std::optional<QString> system_failure;
        std::string box_kind;  // empty: no box
        QString box_text;
    };
    // "out" is a real directory, while file.png exists but is a file, so a path that exists still
    // counts as missing unless it is a directory.
    fs::create_directories(dir_ / "out");
    photo(dir_ / "file.png");
    // The blanks case includes a tab and an ideographic space, both treated as empty. The "opened"
    // case pads the path with spaces, which must be trimmed for the folder to be found. In the
    // refusal case the system's message follows a newline in the box.
    const Case cases[] = {
        {"empty", "", {}, "information", QStringLiteral("请先选择输出目录。")},
        {"blanks", " \t\u3000", {}, "information", QStringLiteral("请先选择输出目录。")},
        {"missing",
         path_utf8(dir_ / "nowhere"),
         {},
         "information",
         QStringLiteral("输出目录尚不存在，请先生成照片。")},
        {"a file",
         path_utf8(dir_ / "file.png"),
         {},
         "information",
         QStringLiteral("输出目录尚不存在，请先生成照片。")},
        {"opened", "  " + path_utf8(dir_ / "out") + "  ", {}, "", {}},
        {"system refuses", path_utf8(dir_ / "out"), QStringLiteral("no file browser"), "error",
         QStringLiteral("无法打开输出目录：\nno file browser")},
    };
    // dialogs_ is shared across the loop, so the recorded boxes and opened folders are emptied per
    // case.
    for (const Case& c : cases) {
        dialogs_.boxes.clear();
        dialogs_.opened_folders.clear();
        // Set before the window is built, so the fake opener already reports this case's failure,
        // or none.
        dialogs_.open_folder_failure = c.system_failure;
        const auto app = make_app();
        app->output_var.set(c.output);
        app->open_output_folder();
        if (c.box_kind.empty()) {
            EXPECT_TRUE(dialogs_.boxes.empty()) << c.name;
        } else {
            ASSERT_EQ(dialogs_.boxes.size(), 1u) << c.name;
            EXPECT_EQ(dialogs_.boxes[0].kind, c.box_kind) << c.name;
            EXPECT_EQ(dialogs_.boxes[0].title, QStringLiteral("Ovanta")) << c.name;
            EXPECT_EQ(dialogs_.boxes[0].text, c.box_text) << c.name;
        }
        // Information boxes are raised before the system is asked; the error box comes only after
        // the system was asked and refused.
        const bool reaches_system = c.box_kind.empty() || c.box_kind == "error";
        EXPECT_EQ(dialogs_.opened_folders.size(), reaches_system ? 1u : 0u) << c.name;
    }
}

// Dropped items go through the same rules as chosen ones: folders are expanded and sorted,
// duplicates are skipped and the first folder sets the output.
TEST_F(PhotoListTest, DroppedFilesAndFoldersAreAddedLikeChosenOnes) {
    const fs::path folder = dir_ / "drop";
    photo(folder / "b.jpg");
    photo(folder / "a.png");
    photo(folder / "notes.txt");
    const fs::path single = photo(dir_ / "single.JPG");

    const auto app = make_app();
    // The folder, one of its photos again, and a loose photo.
    app->_add_dropped({folder, folder / "b.jpg", single});

    // a.png sorts before b.jpg inside the folder. The second b.jpg is already listed and is
    // skipped, and single.JPG follows because it was dropped after the folder.
    EXPECT_EQ(rows(*app), (std::vector<std::string>{in_dir("drop/a.png"), in_dir("drop/b.jpg"),
                                                    in_dir("single.JPG")}));
    EXPECT_EQ(app->output_var.get(), in_dir("drop/framed-output"));
    EXPECT_EQ(app->status_var.get(), "已添加 3 张照片。");
}

// A name that is not UTF-8 in a folder: the folder is still added whole,
// through the chooser and by dropping, and the photo keeps its bytes.
TEST_F(PhotoListTest, FolderHoldingNamesThatAreNotUtf8IsAddedWhole) {
    // notes\xff.txt is skipped by its extension, not by its bytes.
    const fs::path folder = dir_ / "bytes";
    photo(folder / "caf\xe9.jpg");
    photo(folder / "b.jpg");
    photo(folder / "notes\xff.txt");
    // Compared as fs::path rather than UTF-8 strings, so the test fails if the name's bytes are
    // altered; b.jpg sorts before caf\xe9.jpg.
    const std::vector<fs::path> expected = {folder / "b.jpg", folder / "caf\xe9.jpg"};

    // Separate windows for the chooser route and the drop route, so each is checked against an
    // empty list.
    const auto chosen = make_app();
    dialogs_.folder_answers = {path_qstring(folder)};
    chosen->add_folder();
    EXPECT_EQ(chosen->files, expected);

    const auto dropped = make_app();
    dropped->_add_dropped({folder});
    EXPECT_EQ(dropped->files, expected);
}

}  // namespace
}  // namespace ovanta::testing
