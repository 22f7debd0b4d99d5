#include "framing/output_path.h"

#include <gtest/gtest.h>

#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path) { testing::write_bytes(path, {0xFF}); }

TEST(OutputPath, NamesAfterTheStem) {
    const fs::path out = testing::fresh_temp_dir("output_path_names");
    struct Case {
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"/photos/IMG_0001.JPG", "IMG_0001_framed.jpg"},
        {"/photos/scan.png", "scan_framed.jpg"},
        {"/photos/my.trip.png", "my.trip_framed.jpg"},
        {"/photos/x_framed.jpg", "x_framed_framed.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(output_path(c.source, out), out / c.expected) << c.source;
}

TEST(OutputPath, SkipsTakenNamesButNotGaps) {
    const fs::path out = testing::fresh_temp_dir("output_path_taken");
    touch(out / "a_framed_2.jpg");
    EXPECT_EQ(output_path("a.jpg", out), out / "a_framed.jpg") << "a gap does not matter";
    touch(out / "a_framed.jpg");
    EXPECT_EQ(output_path("a.jpg", out), out / "a_framed_3.jpg");

    fs::create_directory(out / "b_framed.jpg");
    EXPECT_EQ(output_path("b.jpg", out), out / "b_framed_2.jpg") << "a folder is taken too";

    fs::create_symlink(out / "nowhere", out / "c_framed.jpg");
    EXPECT_EQ(output_path("c.jpg", out), out / "c_framed_2.jpg") << "a dangling link is taken";
}

TEST(OutputPath, ReservedNamesCompareWithoutCase) {
    const fs::path out = testing::fresh_temp_dir("output_path_reserved");
    ReservedPaths reserved;
    const char* sources[] = {"/one/a.jpg", "/one/a.png", "/two/A.jpg", "/two/a.JPG"};
    const char* expected[] = {"a_framed.jpg", "a_framed_2.jpg", "A_framed_3.jpg", "a_framed_4.jpg"};
    for (int i = 0; i < 4; ++i) {
        const fs::path destination = output_path(sources[i], out, &reserved);
        EXPECT_EQ(destination, out / expected[i]) << sources[i];
        reserved.add(destination);
    }
    EXPECT_TRUE(reserved.contains(out / "A_FRAMED.JPG"));
}

}  // namespace
}  // namespace ovanta
