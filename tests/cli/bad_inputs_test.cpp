// The bad-input corpus (tests/support/bad_inputs.h) run through ovanta-frame
// together with good photos, as a user would: one folder, listed, then framed.

#include "tests/support/bad_inputs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "cli/commands.h"
#include "framing/batch.h"
#include "framing/photo_list.h"
#include "tests/support/fixtures.h"

namespace ovanta::cli {
namespace {

namespace fs = std::filesystem;

// Far above what framing these small photos needs, far below what a decoder
// that believed a 100000 x 100000 header would take.
constexpr long PEAK_MEMORY_LIMIT_KB = 400 * 1024;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The failure line of `file` ("{file}: {problem}", or "{path}: {problem}" for a
// photo named on the command line that is not there), or "" when there is none.
std::string line_for(const std::vector<std::string>& lines, const std::string& file) {
    for (const std::string& line : lines)
        if (line.rfind(file + ": ", 0) == 0 || line.find("/" + file + ": ") != std::string::npos)
            return line;
    return "";
}

TEST(BadInputs, EachBadPhotoFailsAloneWithItsNameAndProblem) {
    const fs::path dir = testing::fresh_temp_dir("bad_inputs");
    const fs::path in = dir / "in";
    const fs::path out = dir / "out";
    std::vector<testing::BadInput> corpus = testing::write_bad_input_corpus(in);
    testing::JpegFixture exif;
    exif.exif = testing::make_exif_tiff({{271, std::string("Good")}});
    testing::write_test_jpeg(in / "good_a.jpg", testing::asymmetric_image(120, 80), exif);
    testing::write_test_png(in / "good_b.png", testing::asymmetric_image(64, 96));
    corpus.push_back({"good_a.jpg", "", "a good photo"});
    corpus.push_back({"good_b.png", "", "a good photo"});
    corpus.push_back({"vanishing.jpg", "no such file", "deleted after the folder was listed"});

    // Root reads any file whatever its permissions; then the case proves nothing.
    testing::write_test_jpeg(in / "locked.jpg", testing::asymmetric_image(40, 30));
    fs::permissions(in / "locked.jpg", fs::perms::none);
    std::FILE* probe = std::fopen((in / "locked.jpg").c_str(), "rb");
    if (probe != nullptr) {
        std::fclose(probe);
        fs::remove(in / "locked.jpg");
        std::cout << "note: permissions are not enforced for this user; the unreadable photo "
                     "case is left out\n";
    } else {
        corpus.push_back({"locked.jpg", "Permission denied", "no read permission"});
    }

    fs::create_directories(out);
    testing::write_bytes(out / "keep.jpg", {'k', 'e', 'e', 'p'});

    // The folder is listed as the command does it, then one photo disappears
    // before anything is rendered. The folder named x.jpg is given as well:
    // being a folder, it is looked into, not framed.
    std::vector<std::string> args;
    for (const fs::path& file : folder_files(in)) args.push_back(file.string());
    fs::remove(in / "vanishing.jpg");
    args.insert(args.end(), {(in / "x.jpg").string(), "-o", out.string(), "-j", "2"});
    std::ostringstream out_text;
    std::ostringstream err_text;
    const int status = run_cli(args, Console{out_text, err_text, false});
    const std::vector<std::string> lines = lines_of(err_text.str());

    EXPECT_EQ(status, EXIT_SOME_FAILED) << err_text.str();
    std::set<fs::path> expected_output = {"keep.jpg"};
    int failures = 0;
    for (const testing::BadInput& c : corpus) {
        const std::string line = line_for(lines, c.file);
        const fs::path framed = out / (fs::path(c.file).stem().string() + "_framed.jpg");
        if (c.problem.empty()) {
            EXPECT_EQ(line, "") << c.file << " (" << c.note << ")";
            EXPECT_TRUE(testing::decodes_completely(framed)) << c.file << " (" << c.note << ")";
            expected_output.insert(framed.filename());
        } else {
            ++failures;
            EXPECT_NE(line.find(c.problem), std::string::npos)
                << c.file << " (" << c.note << "): " << (line.empty() ? "no failure line" : line);
        }
    }
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find(": ") != std::string::npos; }),
              failures)
        << "one line per failing photo and no other:\n"
        << err_text.str();

    std::set<fs::path> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(out))
        written.insert(entry.path().filename());
    EXPECT_EQ(written, expected_output) << "nothing half-written or temporary is left";
    EXPECT_EQ(testing::read_bytes(out / "keep.jpg"),
              (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));

    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, PEAK_MEMORY_LIMIT_KB) << "peak resident memory in KB";
}

// A folder with a photo's name reaches the renderer only when handed to the
// batch directly (a list never holds one); it is refused by name.
TEST(BadInputs, FolderNamedLikeAPhotoFailsInTheBatch) {
    const fs::path dir = testing::fresh_temp_dir("bad_folder");
    fs::create_directories(dir / "x.jpg");
    BatchSnapshot batch;
    const PhotoOutcome outcome = process_photo(batch, dir / "x.jpg", dir / "out" / "x_framed.jpg");
    ASSERT_TRUE(outcome.error);
    const std::string line = failure_line(outcome.source, *outcome.error);
    EXPECT_EQ(line, "x.jpg: it is a folder, not a photo file");
    EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
}  // namespace ovanta::cli
