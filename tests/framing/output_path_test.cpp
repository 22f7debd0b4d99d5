/*
 * Checks output_path, which names a framed copy inside the output folder after the source's stem,
 * with "_framed" and a .jpg extension. While that name is taken on disk or in an optional
 * ReservedPaths set, it tries _2, _3 and so on. ReservedPaths compares names without regard to
 * case, and the caller adds each chosen path so later photos in the same batch avoid it. A name
 * whose existence cannot be checked, or a search past MAX_OUTPUT_INDEX, ends in an Error of its
 * own kind instead of a path.
 */
#include "framing/output_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "core/error.h"
#include "tests/support/deadline.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path) {
    // A single byte is enough, because only whether the name exists matters.
    testing::write_bytes(path, {0xFF});
}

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
    // Only the last extension is replaced (my.trip keeps its dot). The result is always lower-case
    // .jpg, and an already framed name gets a second suffix.
    for (const Case& c : cases) EXPECT_EQ(output_path(c.source, out), out / c.expected) << c.source;
}

TEST(OutputPath, SkipsTakenNamesButNotGaps) {
    const fs::path out = testing::fresh_temp_dir("output_path_taken");
    touch(out / "a_framed_2.jpg");
    EXPECT_EQ(output_path("a.jpg", out), out / "a_framed.jpg") << "a gap does not matter";
    touch(out / "a_framed.jpg");
    // The search runs upward from the plain name and takes the first free candidate, starting at
    // _2 after the plain name. With a_framed and a_framed_2 both taken, the answer is _3.
    EXPECT_EQ(output_path("a.jpg", out), out / "a_framed_3.jpg");

    fs::create_directory(out / "b_framed.jpg");
    EXPECT_EQ(output_path("b.jpg", out), out / "b_framed_2.jpg") << "a folder is taken too";

    fs::create_symlink(out / "nowhere", out / "c_framed.jpg");
    // Existence is judged on the link itself, not on its missing target.
    EXPECT_EQ(output_path("c.jpg", out), out / "c_framed_2.jpg") << "a dangling link is taken";
}

TEST(OutputPath, ReservedNamesCompareWithoutCase) {
    const fs::path out = testing::fresh_temp_dir("output_path_reserved");
    ReservedPaths reserved;
    const char* sources[] = {"/one/a.jpg", "/one/a.png", "/two/A.jpg", "/two/a.JPG"};
    // a.png finds a_framed.jpg reserved and gets _2. A.jpg keeps its own capital but is numbered
    // past both, because the comparison ignores case.
    const char* expected[] = {"a_framed.jpg", "a_framed_2.jpg", "A_framed_3.jpg", "a_framed_4.jpg"};
    for (int i = 0; i < 4; ++i) {
        const fs::path destination = output_path(sources[i], out, &reserved);
        EXPECT_EQ(destination, out / expected[i]) << sources[i];
        reserved.add(destination);
    }
    EXPECT_TRUE(reserved.contains(out / "A_FRAMED.JPG"));
}

struct UnexaminableCase {
    const char* name;
    std::function<fs::path(const fs::path& dir)> output_folder;
    const char* system_words;
};

// The system cannot say whether a name exists: the photo fails with its
// reason instead of the search for a free number running for ever.
TEST(OutputPath, NameThatCannotBeExaminedFailsWithTheSystemsReason) {
    const fs::path dir = testing::fresh_temp_dir("output_path_unexaminable");
    std::vector<UnexaminableCase> cases = {
        {"a link loop on the way",
         [](const fs::path& d) {
             fs::create_symlink(d / "loop", d / "loop");
             return d / "loop";
         },
         "Too many levels of symbolic links"},
        {"a folder name longer than the system allows",
         [](const fs::path& d) { return d / std::string(300, 'x'); }, "File name too long"},
    };
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_write);
    // access with X_OK shows whether permission bits bind this user. A user who bypasses them
    // could search the folder, and then this case would not fail.
    if (access((dir / "locked").c_str(), X_OK) != 0) {
        cases.push_back({"a folder that may not be searched",
                         [](const fs::path& d) { return d / "locked"; }, "Permission denied"});
    } else {
        std::cout << "note: permissions are not enforced for this user; the unsearchable folder "
                     "case is left out\n";
    }
    for (const UnexaminableCase& c : cases) {
        const fs::path out = c.output_folder(dir);
        // finish_within fails the case after 10 seconds, catching a search that keeps counting.
        testing::finish_within(std::chrono::seconds(10), c.name, [&] {
            try {
                const fs::path chosen = output_path("/photos/a.jpg", out);
                ADD_FAILURE() << c.name << ": chose " << chosen;
            } catch (const Error& error) {
                EXPECT_EQ(error.kind(), ErrorKind::name_unexaminable) << c.name;
                // The error names the first candidate, and detail carries the system's message
                // text.
                EXPECT_EQ(error.file(), out / "a_framed.jpg") << c.name;
                EXPECT_EQ(error.detail(), c.system_words) << c.name;
            }
        });
    }
    // Gives the owner back full permissions on the locked folder.
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

TEST(OutputPath, NumberedSearchIsBounded) {
    const fs::path out = testing::fresh_temp_dir("output_path_bounded");
    ReservedPaths reserved;
    reserved.add(out / "a_framed.jpg");
    // Every candidate from the plain name up to MAX_OUTPUT_INDEX is reserved, so none is free. The
    // message states that limit as 100000.
    for (int index = 2; index <= MAX_OUTPUT_INDEX; ++index)
        reserved.add(out / ("a_framed_" + std::to_string(index) + ".jpg"));
    try {
        output_path("a.jpg", out, &reserved);
        ADD_FAILURE() << "a name was found";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), ErrorKind::no_free_name);
        EXPECT_EQ(error_text(error), "no free output name like " + (out / "a_framed.jpg").string() +
                                         ": every number up to 100000 is taken");
    }
}

TEST(OutputPath, KeepsTheBytesOfANameThatIsNotUtf8) {
    const fs::path out = testing::fresh_temp_dir("output_path_bytes");
    // The 0xE9 byte is not valid UTF-8 on its own. It passes into the name unchanged, and
    // numbering still works on such a name.
    EXPECT_EQ(output_path("/photos/caf\xe9.jpg", out), out / "caf\xe9_framed.jpg");
    touch(out / "caf\xe9_framed.jpg");
    EXPECT_EQ(output_path("/photos/caf\xe9.jpg", out), out / "caf\xe9_framed_2.jpg");
}

}  // namespace
}  // namespace ovanta
