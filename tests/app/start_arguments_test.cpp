/*
 * Checks parse_start_arguments and how its result feeds the app. Relative names must resolve
 * against the given working folder, keeping their order. Help, version and the first unknown
 * option are flagged, and everything after -- or a lone dash is kept as a name. A second test adds
 * the parsed paths to the app's list. It compares the rows, files, output folder and status with
 * dropping the same photos and folder on a fresh app.
 */
#include "app/start_arguments.h"

#include "app/paths.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixtures.h"

namespace ovanta::testing {
namespace {

namespace fs = std::filesystem;

struct StartCase {
    const char* name;
    std::vector<fs::path> args;
    std::vector<fs::path> paths;  // expected, with the working folder /home/ada
    bool help = false;
    bool version = false;
    // Only one unknown option is kept: the case with -x and --y expects -x.
    std::optional<std::string> bad_option = std::nullopt;
};

TEST(StartArguments, PathsOptionsAndTheEndOfOptions) {
    const fs::path cwd = "/home/ada";
    const StartCase cases[] = {
        {"nothing", {}, {}},
        {"relative names against the working folder, in order",
         {"b.jpg", "/photos/trip", "sub/a.png"},
         {"/home/ada/b.jpg", "/photos/trip", "/home/ada/sub/a.png"}},
        {"help among photos", {"a.jpg", "--help"}, {"/home/ada/a.jpg"}, true},
        {"short help", {"-h"}, {}, true},
        {"version", {"--version"}, {}, false, true},
        {"an unknown option", {"-x", "--y", "a.jpg"}, {"/home/ada/a.jpg"}, false, false, "-x"},
        {"names after --, even dashed ones",
         {"--", "-x.jpg", "--help"},
         {"/home/ada/-x.jpg", "/home/ada/--help"}},
        {"a lone dash is a name", {"-"}, {"/home/ada/-"}},
    };
    for (const StartCase& c : cases) {
        // Each case parses against the same fixed working folder, so the expected paths are
        // absolute.
        const StartArguments start = parse_start_arguments(c.args, cwd);
        EXPECT_EQ(start.paths, c.paths) << c.name;
        EXPECT_EQ(start.help, c.help) << c.name;
        EXPECT_EQ(start.version, c.version) << c.name;
        EXPECT_EQ(start.bad_option, c.bad_option) << c.name;
    }
}

// Photos and folders named at start, relative to where the program was
// started, join the list exactly as the same ones dropped on the window.
TEST_F(AppTest, StartPathsJoinTheListAsADropOfThem) {
    // Only these three photos exist; notes.txt and missing.jpg are never written, so the drop
    // below leaves both out.
    photo(dir_ / "drop" / "b.jpg");
    photo(dir_ / "drop" / "a.png");
    photo(dir_ / "single.JPG");
    const StartArguments start = parse_start_arguments(
        {"drop", "./drop/../drop/b.jpg", "single.JPG", "notes.txt", "missing.jpg"}, dir_);

    const auto started = make_app();
    started->_add_dropped(start.paths);
    const auto dropped = make_app();
    dropped->_add_dropped({dir_ / "drop", dir_ / "drop" / "b.jpg", dir_ / "single.JPG"});

    EXPECT_EQ(rows(*started), rows(*dropped));
    // a.png comes before b.jpg although b.jpg was written first.
    EXPECT_EQ(started->files,
              (std::vector<fs::path>{dir_ / "drop" / "a.png", dir_ / "drop" / "b.jpg",
                                     dir_ / "single.JPG"}));
    // With no output chosen, the output folder is framed-output inside the first photo's folder.
    EXPECT_EQ(started->output_var.get(), path_utf8(dir_ / "drop" / "framed-output"));
    EXPECT_EQ(started->status_var.get(), dropped->status_var.get());
}

}  // namespace
}  // namespace ovanta::testing
