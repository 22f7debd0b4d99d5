/*
 * Runs the ovanta-frame command line in process through run_cli and checks exit statuses, messages
 * and the files written. Output and error go to string streams, and an optional stream stands for
 * standard input. The CliTest fixture makes a fresh folder with a PNG and a JPEG that decode, a
 * fake JPEG and a text file, so every test has a success per format and a failure. The cases cover
 * framing folders and single photos, JSON lines, usage errors, and names and captions that are not
 * valid UTF-8. They also cover the layout, palette and caption subcommands, and photo lists read
 * with --files-from from a file or standard input.
 */
#include "cli/commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>

#include "core/strings.h"
#include "framing/frame_template.h"
#include "tests/support/fixtures.h"

namespace ovanta::cli {
namespace {

namespace fs = std::filesystem;

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// `in`: what "--files-from -" reads; none: standard input is not available.
CliRun run(const std::vector<std::string>& args, std::istream* in = nullptr) {
    std::ostringstream out;
    std::ostringstream err;
    // A null `in` is passed through to Console unchanged; the list tests rely on it to make
    // reading "-" fail.
    const int status = run_cli(args, Console{out, err, false, nullptr, in});
    return CliRun{status, out.str(), err.str()};
}

// Each char becomes one byte, so NULs, CRs and line breaks in the list text are written as they
// are.
std::vector<std::uint8_t> bytes_of(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The names of the files in `folder`, sorted; none when it is missing.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    // The error_code overload keeps a missing folder from throwing; the loop then yields nothing
    // and the result is empty.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // Sorting lets tests compare against a fixed list whatever order the directory yields.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline; a last line without one is still kept, and a trailing newline
    // adds no empty line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts in a new folder, so output from an earlier test cannot push a name to
        // its _2 form.
        dir_ = testing::fresh_temp_dir("cli");
        photos_ = dir_ / "photos";
        fs::create_directories(photos_);
        testing::write_test_png(photos_ / "b.png", testing::asymmetric_image(64, 48));
        testing::write_test_jpeg(photos_ / "A.jpg", testing::asymmetric_image(48, 64));
        // c.jpg has a photo's extension but not JPEG bytes, so it counts as a photo and then
        // fails; notes.txt is not counted at all.
        testing::write_bytes(photos_ / "c.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
        testing::write_bytes(photos_ / "notes.txt", {'x'});
    }
    fs::path dir_;
    fs::path photos_;
};

TEST_F(CliTest, FramesAFolderAndReportsFailures) {
    const fs::path out = dir_ / "out";
    // "-j 2" runs the folder with two jobs.
    const CliRun result = run({photos_.string(), "-o", out.string(), "-j", "2"});
    EXPECT_EQ(result.status, EXIT_SOME_FAILED) << result.err;
    EXPECT_TRUE(fs::exists(out / "A_framed.jpg"));
    EXPECT_TRUE(fs::exists(out / "b_framed.jpg"));
    EXPECT_FALSE(fs::exists(out / "c_framed.jpg"));
    EXPECT_NE(result.err.find("c.jpg: "), std::string::npos) << result.err;
    // The 3 counts A.jpg, b.png and c.jpg; notes.txt is not among the photos.
    EXPECT_NE(result.err.find("framed 2 of 3 photos"), std::string::npos) << result.err;

    // The same batch again takes the next free names and leaves the first alone.
    const CliRun again = run({(photos_ / "A.jpg").string(), "-o", out.string()});
    EXPECT_EQ(again.status, EXIT_ALL_FRAMED) << again.err;
    // A_framed.jpg already exists from the first run, so this one writes A_framed_2.jpg.
    EXPECT_TRUE(fs::exists(out / "A_framed_2.jpg"));
}

TEST_F(CliTest, DefaultOutputFolderAndJsonLines) {
    // The palette option supplies two colours that the JSON must echo, and -t picks the template
    // by id.
    const CliRun result = run({"--json", "--palette", "#112233,#445566", "-t", "sample3",
                               (photos_ / "b.png").string(), (photos_ / "c.jpg").string()});
    EXPECT_EQ(result.status, EXIT_SOME_FAILED);
    // With no -o, the output goes to framed-output inside the first photo's folder.
    EXPECT_TRUE(fs::exists(photos_ / "framed-output" / "b_framed.jpg"));
    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    // The test does not rely on the order of the two JSON lines; each is picked by whether it
    // names b.png.
    const std::string& ok = lines[0].find("b.png") != std::string::npos ? lines[0] : lines[1];
    const std::string& failed = lines[0].find("b.png") != std::string::npos ? lines[1] : lines[0];
    EXPECT_NE(ok.find("\"destination\": "), std::string::npos) << ok;
    EXPECT_NE(ok.find("\"palette\": [\"#112233\", \"#445566\"]"), std::string::npos) << ok;
    EXPECT_NE(ok.find("\"photo_rect\": ["), std::string::npos) << ok;
    EXPECT_NE(failed.find("\"error\": "), std::string::npos) << failed;
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    // In order: no operands, zero jobs, a five-digit colour, an unknown option, a lone non-photo,
    // layout with no size, a malformed size, an empty output name, a one-pixel layout, a size too
    // small for sample3, and 65000x3800.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--jobs", "0", photos_.string()},
        {"--palette", "#12345", photos_.string()},
        {"--bogus", photos_.string()},
        {(photos_ / "notes.txt").string()},
        {"layout"},
        {"layout", "--size", "12x"},
        {"-o", "", photos_.string()},
        {"layout", "--size", "1x1"},
        {"layout", "--size", "10x10", "-t", "sample3"},
        {"layout", "--size", "65000x3800"},
    };
    for (const auto& args : bad) {
        const CliRun result = run(args);
        // The failure message shows the last argument, or "(none)" for the empty case.
        EXPECT_EQ(result.status, EXIT_USAGE) << (args.empty() ? "(none)" : args.back());
        EXPECT_NE(result.err.find("ovanta-frame: "), std::string::npos);
    }
    const CliRun help = run({"--help"});
    EXPECT_EQ(help.status, EXIT_ALL_FRAMED);
    // The template option lists every template, the first as the default.
    const std::size_t line = help.out.find("--template ID");
    ASSERT_NE(line, std::string::npos);
    // The search starts at the option's line, so an id mentioned earlier in the help is not
    // matched.
    std::size_t at = help.out.find(std::string(TEMPLATE_IDS[0]) + " (default)", line);
    EXPECT_NE(at, std::string::npos);
    for (const std::string_view id : TEMPLATE_IDS) {
        // Each search starts where the previous id was found, so the ids must appear in
        // TEMPLATE_IDS order.
        at = help.out.find(id, at);
        EXPECT_NE(at, std::string::npos) << id << " is missing or out of order";
    }
    EXPECT_NE(run({"--version"}).out.find("ovanta-frame "), std::string::npos);
}

// Usage errors leave nothing behind: `-o ""` once wrote into the working
// folder, and a layout too small for its measures printed negative numbers.
TEST_F(CliTest, UsageErrorsWriteAndPrintNothing) {
    const fs::path cwd = fs::current_path();
    // The working folder is switched to dir_ so anything written relative to it would land there;
    // it is restored right after the run, before any check.
    fs::current_path(dir_);
    const CliRun empty_output = run({"-o", "", (photos_ / "b.png").string()});
    fs::current_path(cwd);
    EXPECT_EQ(empty_output.status, EXIT_USAGE);
    EXPECT_FALSE(fs::exists(dir_ / "b_framed.jpg"));
    // Here nothing at all may reach standard output for a layout too small, only the error.
    const CliRun tiny = run({"layout", "--size", "10x10"});
    EXPECT_EQ(tiny.status, EXIT_USAGE);
    EXPECT_EQ(tiny.out, "");
    EXPECT_NE(tiny.err.find("too small"), std::string::npos) << tiny.err;
}

// An operand that names nothing usable is a failure line and the status says
// so; the photos given beside it are framed all the same.
TEST_F(CliTest, OperandsThatNameNothingFailAloneAndTheOthersGoOn) {
    const fs::path latin1 = dir_ / "latin1";
    fs::create_directories(latin1);
    // A lone 0xE9 byte is not valid UTF-8, so these names test that bytes pass through unchanged.
    testing::write_test_png(latin1 / "caf\xe9.png", testing::asymmetric_image(40, 30));
    testing::write_bytes(latin1 / "notes\xff.txt", {'x'});
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::none);
    // Permissions may not be enforced for the running user, so the locked folder's line is checked
    // only when access reports it unreadable.
    const bool locked_is_unreadable = access(locked.c_str(), R_OK) != 0;
    const fs::path out = dir_ / "out";
    const CliRun result =
        run({(photos_ / "b.png").string(), (dir_ / "gone.jpg").string(),
             (dir_ / "nowhere").string(), latin1.string(), locked.string(), "-o", out.string()});
    // Full rights are given back so the temporary folder can still be listed and removed.
    fs::permissions(locked, fs::perms::owner_all);

    EXPECT_EQ(result.status, EXIT_SOME_FAILED) << result.err;
    EXPECT_TRUE(fs::exists(out / "b_framed.jpg"));
    EXPECT_TRUE(fs::exists(out / "caf\xe9_framed.jpg")) << "the name keeps its bytes";
    const std::vector<std::string> lines = lines_of(result.err);
    const auto has_line = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has_line((dir_ / "gone.jpg").string() + ": no such file")) << result.err;
    EXPECT_TRUE(has_line((dir_ / "nowhere").string() + ": no such file")) << result.err;
    if (locked_is_unreadable) {
        EXPECT_TRUE(has_line(locked.string() + ": cannot list this folder: Permission denied"))
            << result.err;
    }
    // "2 of 2" counts b.png and the photo found in latin1; operands that name nothing are not
    // counted as photos.
    EXPECT_NE(result.err.find("framed 2 of 2 photos"), std::string::npos) << result.err;
}

TEST_F(CliTest, TextOutputIsUtf8WithOneLinePerPhoto) {
    // A caption with a line break and a stray byte: ISO stored as text.
    testing::JpegFixture exif;
    exif.exif = testing::make_exif_tiff({}, {{34855, std::string("200\n400\xff")}});
    testing::write_test_jpeg(photos_ / "caf\xe9.jpg", testing::asymmetric_image(40, 30), exif);

    const CliRun caption =
        run({"caption", "--", (photos_ / "caf\xe9.jpg").string(), (photos_ / "c.jpg").string()});
    EXPECT_EQ(caption.status, EXIT_SOME_FAILED);
    // The stray byte is printed unchanged while the line break becomes a space, keeping the
    // caption on one line.
    EXPECT_EQ(caption.out, "ISO200 400\xff\n") << "one line for the photo";
    // The failing photo is named by its file name alone, not its full path.
    EXPECT_EQ(caption.err, "c.jpg: not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image\n")
        << "the path is not repeated";

    const CliRun json = run({"--json", (photos_ / "caf\xe9.jpg").string(),
                             (photos_ / "c.jpg").string(), "-o", (dir_ / "out").string()});
    const std::vector<std::string> lines = lines_of(json.out);
    ASSERT_EQ(lines.size(), 2u) << json.out;
    // Each line must equal its valid_utf8 form, so JSON carries no invalid bytes; the checks below
    // find them as U+FFFD while the file on disk keeps its raw byte.
    for (const std::string& line : lines) EXPECT_EQ(valid_utf8(line), line) << line;
    EXPECT_NE(json.out.find("caf\uFFFD_framed.jpg\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"caption\": \"ISO200\\n400\uFFFD\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"error\": \"not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image\""),
              std::string::npos)
        << json.out;
    EXPECT_TRUE(fs::exists(dir_ / "out" / "caf\xe9_framed.jpg"));
}

TEST_F(CliTest, LayoutOfTheWorkedExample) {
    const CliRun classic = run({"layout", "--size", "1200x800", "--logo", "none"});
    EXPECT_EQ(classic.status, EXIT_ALL_FRAMED);
    // Worked numbers: the 1280x1000 paper is 1200x800 plus borders of 40 left, right and top and
    // 160 at the bottom. The framed 1392x1112 adds the 56 shadow margin on each side. So the photo
    // starts at 56 + 40 = 96.
    EXPECT_EQ(
        classic.out,
        "{\"template\": \"classic\", \"left_border\": 40, \"right_border\": 40, \"top\": 40, "
        "\"bottom\": 160, \"paper_width\": 1280, \"paper_height\": 1000, \"info_start\": 840, "
        "\"logo_size\": 38, \"logo_y\": 883, \"logo_height\": 38, \"caption_size\": 16, "
        "\"caption_y\": 940, \"swatch_size\": 19, \"swatch_gap\": 10, \"swatch_x\": 1105, "
        "\"swatch_y\": 883, \"swatch_outline_width\": 1, \"outline_width\": null, "
        "\"outer_left\": null, \"outer_right\": null, \"outer_top\": null, "
        "\"outer_bottom\": null, \"background_blur\": null, \"shadow_margin\": 56, "
        "\"shadow_rect\": [61, 61, 1340, 1060], \"shadow_blur\": 14, \"framed_width\": 1392, "
        "\"framed_height\": 1112, \"photo_rect\": [96, 96, 1200, 800]}\n");
    // A 6000x4000 photo with --max-edge 1200 is laid out at 1200x800, as photo_rect's size shows.
    const CliRun reduced = run({"layout", "--size", "6000x4000", "--max-edge", "1200", "-t",
                                "sample5", "--logo", "600x200"});
    EXPECT_NE(reduced.out.find("\"photo_rect\": [260, 149, 1200, 800]"), std::string::npos)
        << reduced.out;
    EXPECT_NE(reduced.out.find("\"logo_height\": 51"), std::string::npos) << reduced.out;
    // A null caption_y means this layout places no caption for sample5.
    EXPECT_NE(reduced.out.find("\"caption_y\": null"), std::string::npos) << reduced.out;
    EXPECT_NE(reduced.out.find("\"outline_width\": 1"), std::string::npos) << reduced.out;
}

TEST_F(CliTest, PaletteAndCaptionCommands) {
    const CliRun palette =
        run({"palette", (photos_ / "b.png").string(), (photos_ / "c.jpg").string()});
    EXPECT_EQ(palette.status, EXIT_SOME_FAILED);
    const std::vector<std::string> lines = lines_of(palette.out);
    ASSERT_EQ(lines.size(), 1u);
    // Five #RRGGBB colours of 7 characters with four separators between them make 39 characters.
    EXPECT_EQ(lines[0].size(), 5 * 7 + 4) << lines[0];
    EXPECT_NE(palette.err.find("c.jpg: "), std::string::npos);

    const CliRun caption = run({"caption", (photos_ / "A.jpg").string()});
    EXPECT_EQ(caption.status, EXIT_ALL_FRAMED);
    // A.jpg was written without EXIF, so its caption is empty, yet one line is still printed for
    // it.
    EXPECT_EQ(caption.out, "\n") << "no EXIF: an empty caption line";
}

struct ListCase {
    const char* name;
    std::function<std::string(const fs::path& photos)> list;  // the list's bytes
    std::vector<std::string> options;                         // besides --files-from
    // True passes the list as "-" and reads it from the stream given to run; false writes it to a
    // file first.
    bool from_standard_input;
    int status;
    std::vector<std::string> framed;  // in the output folder
};

// A list hands over its photos and folders as operands would, whatever their
// names hold, from a file or from standard input.
TEST_F(CliTest, ListedPhotosAreFramedLikeOperands) {
    // A name holding a line break can be listed only in a NUL-separated list.
    testing::write_test_png(photos_ / "line\nbreak.png", testing::asymmetric_image(30, 20));
    // The trailing space must survive list reading, so only the line ending, CR LF included, may
    // be stripped.
    fs::create_directories(dir_ / "folder ");
    testing::write_test_png(dir_ / "folder " / "in folder.png", testing::asymmetric_image(30, 20));
    const std::string a = (photos_ / "A.jpg").string();
    const std::string b = (photos_ / "b.png").string();
    const std::string broken = (photos_ / "line\nbreak.png").string();
    // The last case names A.jpg both through the folder and on its own line, yet only A_framed.jpg
    // is written, so a repeated photo is framed once; c.jpg still fails.
    const ListCase cases[] = {
        {"lines, a blank one and a CR LF ending",
         [&](const fs::path&) { return a + "\n\n" + b + "\r\n"; },
         {},
         false,
         EXIT_ALL_FRAMED,
         {"A_framed.jpg", "b_framed.jpg"}},
        {"the last line without its line break",
         [&](const fs::path&) { return a + "\n" + b; },
         {},
         true,
         EXIT_ALL_FRAMED,
         {"A_framed.jpg", "b_framed.jpg"}},
        {"NUL-separated, a name holding a line break",
         [&](const fs::path&) { return broken + std::string(1, '\0') + a + std::string(1, '\0'); },
         {"-0"},
         true,
         EXIT_ALL_FRAMED,
         {"A_framed.jpg", "line\nbreak_framed.jpg"}},
        {"a folder whose name ends with a space",
         [&](const fs::path&) { return (dir_ / "folder ").string() + "\n"; },
         {},
         false,
         EXIT_ALL_FRAMED,
         {"in folder_framed.jpg"}},
        {"a folder with a damaged photo, and one of its photos again",
         [&](const fs::path& photos) { return photos.string() + "\n" + a; },
         {},
         true,
         EXIT_SOME_FAILED,
         {"A_framed.jpg", "b_framed.jpg", "line\nbreak_framed.jpg"}},
    };
    int index = 0;
    for (const ListCase& c : cases) {
        // Each case gets its own output folder, so no case sees names written by another.
        const fs::path out = dir_ / ("out" + std::to_string(++index));
        const std::string list_text = c.list(photos_);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-o", out.string(), "--files-from"});
        // The stream is built for every case but is read only when the list is given as "-".
        std::istringstream input(list_text);
        if (c.from_standard_input) {
            args.push_back("-");
        } else {
            const fs::path list = dir_ / ("list" + std::to_string(index));
            testing::write_bytes(list, bytes_of(list_text));
            args.push_back(list.string());
        }
        const CliRun result = run(args, &input);
        EXPECT_EQ(result.status, c.status) << c.name << "\n" << result.err;
        EXPECT_EQ(names_in(out), c.framed) << c.name << "\n" << result.err;
    }
}

// The list's entries take its place among the operands: the first photo, and
// with it the default output folder, may come from the list.
TEST_F(CliTest, ListEntriesStandWhereTheListIsGiven) {
    const fs::path other = dir_ / "other";
    fs::create_directories(other);
    testing::write_test_png(other / "d.png", testing::asymmetric_image(30, 20));
    const fs::path list = dir_ / "list";
    testing::write_bytes(list, bytes_of((other / "d.png").string() + "\n"));
    // The list comes first, so d.png is the first photo and sets the default output folder; b.png,
    // given after it, lands there too.
    const CliRun result = run({"--files-from", list.string(), (photos_ / "b.png").string()});
    EXPECT_EQ(result.status, EXIT_ALL_FRAMED) << result.err;
    EXPECT_EQ(names_in(other / "framed-output"),
              (std::vector<std::string>{"b_framed.jpg", "d_framed.jpg"}));
}

struct BadListCase {
    const char* name;
    std::vector<std::string> args;    // "LIST": the list file's path, "B": b.png
    std::optional<std::string> list;  // the list file's bytes; none: no file
    bool with_standard_input;
    int status;
    std::string err;  // a piece of standard error
    // Whether b.png, named beside the list, is framed despite the list's problem.
    bool b_framed;
};

TEST_F(CliTest, ListsThatCannotBeUsed) {
    // Option errors exit with the usage status and frame nothing. A list that cannot be read fails
    // like a bad operand, and b.png is still framed. An empty list succeeds with nothing to do,
    // and a list holding no photos is a usage error.
    const BadListCase cases[] = {
        {"-0 without a list", {"-0", "B"}, std::nullopt, true, EXIT_USAGE, "-0 applies", false},
        {"--files-from without its file",
         {"B", "--files-from"},
         std::nullopt,
         true,
         EXIT_USAGE,
         "--files-from needs a value",
         false},
        {"an empty name for the list",
         {"--files-from", "", "B"},
         std::nullopt,
         true,
         EXIT_USAGE,
         "not an empty text",
         false},
        {"a missing list beside a photo",
         {"--files-from", "LIST", "B"},
         std::nullopt,
         true,
         EXIT_SOME_FAILED,
         "list: no such file",
         true},
        {"a folder given as the list",
         {"--files-from", "PHOTOS", "B"},
         std::nullopt,
         true,
         EXIT_SOME_FAILED,
         "it is a folder",
         true},
        {"no standard input to read",
         {"--files-from", "-", "B"},
         std::nullopt,
         false,
         EXIT_SOME_FAILED,
         "standard input: cannot read",
         true},
        {"an empty list: nothing to do",
         {"--files-from", "LIST"},
         "\n\n",
         true,
         EXIT_ALL_FRAMED,
         "nothing to frame",
         false},
        {"a list of no photos",
         {"--files-from", "LIST"},
         "notes.txt\n",
         true,
         EXIT_USAGE,
         "no photos (JPEG, PNG, HEIC, AVIF, WebP, TIFF) among",
         false},
    };
    int index = 0;
    for (const BadListCase& c : cases) {
        const fs::path out = dir_ / ("out" + std::to_string(++index));
        const fs::path list = dir_ / "list";
        // One list path is shared by all cases, so it is removed first; cases with no list bytes
        // then find no file.
        fs::remove(list);
        if (c.list) {
            std::string text = *c.list;
            // notes.txt is made absolute inside photos_, so the list names an existing file that
            // is not a photo.
            if (text.starts_with("notes.txt")) text = (photos_ / text).string();
            testing::write_bytes(list, bytes_of(text));
        }
        std::vector<std::string> args{"-o", out.string()};
        for (const std::string& arg : c.args) {
            args.push_back(arg == "LIST"     ? list.string()
                           : arg == "B"      ? (photos_ / "b.png").string()
                           : arg == "PHOTOS" ? photos_.string()
                                             : arg);
        }
        std::istringstream input("");
        // Cases with standard input get an empty stream; the others pass null, so reading "-"
        // fails.
        const CliRun result = run(args, c.with_standard_input ? &input : nullptr);
        EXPECT_EQ(result.status, c.status) << c.name << "\n" << result.err;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << c.name << "\n" << result.err;
        EXPECT_EQ(fs::exists(out / "b_framed.jpg"), c.b_framed) << c.name;
    }
}

}  // namespace
}  // namespace ovanta::cli
