#include "cli/commands.h"

#include <gtest/gtest.h>

#include <sstream>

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

CliRun run(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_cli(args, Console{out, err, false});
    return CliRun{status, out.str(), err.str()};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testing::fresh_temp_dir("cli");
        photos_ = dir_ / "photos";
        fs::create_directories(photos_);
        testing::write_test_png(photos_ / "b.png", testing::asymmetric_image(64, 48));
        testing::write_test_jpeg(photos_ / "A.jpg", testing::asymmetric_image(48, 64));
        testing::write_bytes(photos_ / "c.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
        testing::write_bytes(photos_ / "notes.txt", {'x'});
    }
    fs::path dir_;
    fs::path photos_;
};

TEST_F(CliTest, FramesAFolderAndReportsFailures) {
    const fs::path out = dir_ / "out";
    const CliRun result = run({photos_.string(), "-o", out.string(), "-j", "2"});
    EXPECT_EQ(result.status, EXIT_SOME_FAILED) << result.err;
    EXPECT_TRUE(fs::exists(out / "A_framed.jpg"));
    EXPECT_TRUE(fs::exists(out / "b_framed.jpg"));
    EXPECT_FALSE(fs::exists(out / "c_framed.jpg"));
    EXPECT_NE(result.err.find("c.jpg: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("framed 2 of 3 photos"), std::string::npos) << result.err;

    // The same batch again takes the next free names and leaves the first alone.
    const CliRun again = run({(photos_ / "A.jpg").string(), "-o", out.string()});
    EXPECT_EQ(again.status, EXIT_ALL_FRAMED) << again.err;
    EXPECT_TRUE(fs::exists(out / "A_framed_2.jpg"));
}

TEST_F(CliTest, DefaultOutputFolderAndJsonLines) {
    const CliRun result = run({"--json", "--palette", "#112233,#445566", "-t", "sample3",
                            (photos_ / "b.png").string(), (photos_ / "c.jpg").string()});
    EXPECT_EQ(result.status, EXIT_SOME_FAILED);
    EXPECT_TRUE(fs::exists(photos_ / "framed-output" / "b_framed.jpg"));
    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    const std::string& ok = lines[0].find("b.png") != std::string::npos ? lines[0] : lines[1];
    const std::string& failed = lines[0].find("b.png") != std::string::npos ? lines[1] : lines[0];
    EXPECT_NE(ok.find("\"destination\": "), std::string::npos) << ok;
    EXPECT_NE(ok.find("\"palette\": [\"#112233\", \"#445566\"]"), std::string::npos) << ok;
    EXPECT_NE(ok.find("\"photo_rect\": ["), std::string::npos) << ok;
    EXPECT_NE(failed.find("\"error\": "), std::string::npos) << failed;
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--jobs", "0", photos_.string()},
        {"--palette", "#12345", photos_.string()},
        {"--bogus", photos_.string()},
        {(photos_ / "notes.txt").string()},
        {"layout"},
        {"layout", "--size", "12x"},
    };
    for (const auto& args : bad) {
        const CliRun result = run(args);
        EXPECT_EQ(result.status, EXIT_USAGE) << (args.empty() ? "(none)" : args.back());
        EXPECT_NE(result.err.find("ovanta-frame: "), std::string::npos);
    }
    const CliRun help = run({"--help"});
    EXPECT_EQ(help.status, EXIT_ALL_FRAMED);
    // The template option lists every template, the first as the default.
    const std::size_t line = help.out.find("--template ID");
    ASSERT_NE(line, std::string::npos);
    std::size_t at = help.out.find(std::string(TEMPLATE_IDS[0]) + " (default)", line);
    EXPECT_NE(at, std::string::npos);
    for (const std::string_view id : TEMPLATE_IDS) {
        at = help.out.find(id, at);
        EXPECT_NE(at, std::string::npos) << id << " is missing or out of order";
    }
    EXPECT_NE(run({"--version"}).out.find("ovanta-frame "), std::string::npos);
}

TEST_F(CliTest, LayoutOfTheWorkedExample) {
    const CliRun classic = run({"layout", "--size", "1200x800", "--logo", "none"});
    EXPECT_EQ(classic.status, EXIT_ALL_FRAMED);
    EXPECT_EQ(classic.out,
              "{\"template\": \"classic\", \"left_border\": 40, \"right_border\": 40, \"top\": 40, "
              "\"bottom\": 160, \"paper_width\": 1280, \"paper_height\": 1000, \"info_start\": 840, "
              "\"logo_size\": 38, \"logo_y\": 883, \"logo_height\": 38, \"caption_size\": 16, "
              "\"caption_y\": 940, \"swatch_size\": 19, \"swatch_gap\": 10, \"swatch_x\": 1105, "
              "\"swatch_y\": 883, \"swatch_outline_width\": 1, \"outline_width\": null, "
              "\"outer_left\": null, \"outer_right\": null, \"outer_top\": null, "
              "\"outer_bottom\": null, \"background_blur\": null, \"shadow_margin\": 56, "
              "\"shadow_rect\": [61, 61, 1340, 1060], \"shadow_blur\": 14, \"framed_width\": 1392, "
              "\"framed_height\": 1112, \"photo_rect\": [96, 96, 1200, 800]}\n");
    const CliRun reduced = run({"layout", "--size", "6000x4000", "--max-edge", "1200", "-t", "sample5",
                             "--logo", "600x200"});
    EXPECT_NE(reduced.out.find("\"photo_rect\": [260, 149, 1200, 800]"), std::string::npos)
        << reduced.out;
    EXPECT_NE(reduced.out.find("\"logo_height\": 51"), std::string::npos) << reduced.out;
    EXPECT_NE(reduced.out.find("\"caption_y\": null"), std::string::npos) << reduced.out;
    EXPECT_NE(reduced.out.find("\"outline_width\": 1"), std::string::npos) << reduced.out;
}

TEST_F(CliTest, PaletteAndCaptionCommands) {
    const CliRun palette = run({"palette", (photos_ / "b.png").string(), (photos_ / "c.jpg").string()});
    EXPECT_EQ(palette.status, EXIT_SOME_FAILED);
    const std::vector<std::string> lines = lines_of(palette.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 5 * 7 + 4) << lines[0];
    EXPECT_NE(palette.err.find("c.jpg: "), std::string::npos);

    const CliRun caption = run({"caption", (photos_ / "A.jpg").string()});
    EXPECT_EQ(caption.status, EXIT_ALL_FRAMED);
    EXPECT_EQ(caption.out, "\n") << "no EXIF: an empty caption line";
}

}  // namespace
}  // namespace ovanta::cli
