/*
 * Tests the photo-list functions: which names count as photos, the file-chooser pattern string,
 * the Windows-like name order, listing a folder, when two paths are one photo, filtering new
 * photos against a list, and sorting offered files and folders into photos, problems, non-photos
 * and folders. Tests that judge names alone pass bare paths that need not exist. Tests that walk
 * the disk build real entries in a fresh temporary directory. Table-driven cases stream their name
 * into each expectation, so a failure names the case that broke.
 */
#include "framing/photo_list.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/error.h"
#include "core/strings.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

// Only the last extension counts and letter case is ignored, so "photo.jpg.txt" fails and
// "canon.HIF" passes. A name also needs something before its extension: ".jpg", "..jpg" and
// ".heic" fail while "..a.jpg" passes, and "jpg" or "a." have no extension at all.
TEST(PhotoList, AcceptsOnlyPhotoExtensions) {
    struct Case {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"IMG_0001.JPG", true},  {"scan.Png", true},  {"a.Jpeg", true},    {"a.jpg", true},
        {"..a.jpg", true},       {".jpg", false},     {"..jpg", false},    {"photo.jpg.txt", false},
        {"a.jfif", false},       {"a.webp", true},    {"a.heic", true},    {"a.tif", true},
        {"IMG_0002.HEIC", true}, {"b.HeIf", true},    {"canon.HIF", true}, {"c.avif", true},
        {"scan.TIFF", true},     {"anim.WebP", true}, {"a.gif", false},    {"raw.dng", false},
        {"a.tiff.txt", false},   {".heic", false},    {"jpg", false},      {"a.", false},
    };
    // Each name is joined under a parent folder so the check sees a full path, not a bare file
    // name.
    for (const Case& c : cases)
        EXPECT_EQ(is_supported_photo(fs::path("/p") / c.name), c.accepted) << c.name;
}

// The expected string holds the same extensions the previous test accepts, lowercase and
// space-separated, so a new extension means changing both tests.
TEST(PhotoList, ChooserPatternsNameEveryExtension) {
    EXPECT_EQ(photo_file_patterns(),
              "*.jpg *.jpeg *.png *.heic *.heif *.hif *.avif *.webp *.tif *.tiff");
}

// Letter case is ignored and digits compare as text, not as numbers: "img_10" sorts before "IMG_2"
// because '1' comes before '2'.
TEST(PhotoList, WindowsSortOrder) {
    std::vector<fs::path> paths = {"/f/Img_3.png", "/f/IMG_2.jpg", "/f/img_10.jpg", "/f/a.jpg",
                                   "/f/B.jpg"};
    // A stable sort keeps entries that compare equal in their input order, so the expected order
    // does not depend on the sort's tie handling.
    std::stable_sort(paths.begin(), paths.end(), windows_path_less);
    const std::vector<fs::path> expected = {"/f/a.jpg", "/f/B.jpg", "/f/img_10.jpg", "/f/IMG_2.jpg",
                                            "/f/Img_3.png"};
    EXPECT_EQ(paths, expected);
    // When one path is a prefix of the other, the shorter one sorts first.
    EXPECT_TRUE(windows_path_less("/f/a", "/f/a/b")) << "a prefix sorts first";
}

// The listing holds direct regular files of any kind, hidden names and non-photos included, in
// Windows order. A subfolder is left out even when it is named like a photo, and its contents are
// not reached.
TEST(PhotoList, FolderFilesAreDirectRegularFilesSorted) {
    const fs::path dir = testing::fresh_temp_dir("photo_list_folder");
    for (const char* name : {"img_10.jpg", "IMG_2.jpg", "Img_3.png", ".hidden.jpg", "notes.txt"})
        testing::write_bytes(dir / name, {1});
    fs::create_directory(dir / "sub.jpg");
    testing::write_bytes(dir / "sub.jpg" / "inner.jpg", {1});
    // A link to a regular file is listed under the link's own name.
    fs::create_symlink(dir / "IMG_2.jpg", dir / "link.jpg");
    // A link whose target is missing is not a regular file, so it is left out.
    fs::create_symlink(dir / "missing.jpg", dir / "dangling.jpg");

    std::vector<std::string> names;
    for (const fs::path& p : folder_files(dir)) names.push_back(p.filename().string());
    const std::vector<std::string> expected = {".hidden.jpg", "img_10.jpg", "IMG_2.jpg",
                                               "Img_3.png",   "link.jpg",   "notes.txt"};
    EXPECT_EQ(names, expected);
    // A folder that does not exist throws rather than giving an empty list.
    EXPECT_THROW(folder_files(dir / "absent"), Error);
}

// A file name is bytes on Linux: one that is not UTF-8 (a Latin-1 é, a stray
// byte in a text file's name) is listed and sorted like any other.
TEST(PhotoList, NamesThatAreNotUtf8AreListedAndSorted) {
    const fs::path dir = testing::fresh_temp_dir("photo_list_bytes");
    for (const char* name : {"b.jpg", "caf\xe9.jpg", "Caf\xe8.png", "notes\xff.txt", "a.jpg"})
        testing::write_bytes(dir / name, {1});
    std::vector<std::string> names;
    // native() returns the stored bytes unconverted, so the comparison is byte for byte.
    for (const fs::path& p : folder_files(dir)) names.push_back(p.filename().native());
    const std::vector<std::string> expected = {"a.jpg", "b.jpg", "Caf\xe8.png", "caf\xe9.jpg",
                                               "notes\xff.txt"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(is_supported_photo(dir / "caf\xe9.jpg"));
    EXPECT_FALSE(is_supported_photo(dir / "notes\xff.txt"));
    // Names that differ in a single byte are two photos.
    EXPECT_FALSE(same_photo(dir / "caf\xe9.jpg", dir / "caf\xe8.jpg"));
}

// Dot segments are normalised on every platform. Letter case makes one photo on Windows but two
// elsewhere.
TEST(PhotoList, SamePhotoFollowsThePlatformRule) {
    EXPECT_TRUE(same_photo("/p/./a.jpg", "/p/a.jpg"));
#if defined(_WIN32)
    EXPECT_TRUE(same_photo("C:/p/A.JPG", "C:/p/a.jpg"));
#else
    EXPECT_FALSE(same_photo("/p/A.JPG", "/p/a.jpg"));
#endif
    // The default output folder is "framed-output" inside the given folder, and a trailing
    // separator in the input adds no empty component.
    EXPECT_EQ(default_output_folder("/p/trip/"), fs::path("/p/trip/framed-output"));
}

// The list judges names only: paths need not exist, and one photo is kept
// once however often and however it is spelt.
TEST(PhotoList, NewPhotosJudgeNamesOnly) {
    struct Case {
        const char* name;
        std::vector<fs::path> listed;
        std::vector<fs::path> candidates;
        std::vector<fs::path> expected;
    };
    // Candidates are kept in their given order, with non-photos dropped, listed photos dropped and
    // repeats dropped after their first place. The survivors come back normalised.
    const Case cases[] = {
        {"nothing listed", {}, {"/p/b.jpg", "/p/a.PNG", "/p/n.txt"}, {"/p/b.jpg", "/p/a.PNG"}},
        {"listed ones left out", {"/p/a.jpg"}, {"/p/a.jpg", "/p/c.jpg"}, {"/p/c.jpg"}},
        {"other spellings of one listed",
         {"/p/a.jpg"},
         {"/p/./a.jpg", "/p/q/../a.jpg", "/p//a.jpg"},
         {}},
        {"twice among the new, first place kept",
         {},
         {"/p/b.jpg", "/p/a.jpg", "/p/./b.jpg"},
         {"/p/b.jpg", "/p/a.jpg"}},
        {"normalised", {}, {"/p/./q//c.jpeg"}, {"/p/q/c.jpeg"}},
#if defined(_WIN32)
        {"letter case is one photo", {"C:/p/a.jpg"}, {"C:/p/A.JPG"}, {}},
#else
        {"letter case is two photos", {"/p/a.jpg"}, {"/p/A.JPG"}, {"/p/A.JPG"}},
#endif
    };
    for (const Case& c : cases) {
        std::vector<fs::path> expected;
        // The results use the platform's preferred separator, so the expected paths are converted
        // the same way before they are compared.
        for (const fs::path& p : c.expected) expected.push_back(fs::path(p).make_preferred());
        EXPECT_EQ(new_photos(c.listed, c.candidates), expected) << c.name;
    }
}

// Files and folders handed over (a drop, the command line's operands): one
// walk for both, and everything that offers no photo is told apart.
TEST(PhotoList, OfferedPhotosFromFilesAndFolders) {
    // The tree holds a folder with two photos, a text file and a subfolder named like a photo.
    // Beside it sit a loose photo, a non-photo and a folder holding only a text file.
    const fs::path dir = testing::fresh_temp_dir("photo_list_offered");
    for (const char* name : {"trip/IMG_2.jpg", "trip/img_10.JPG", "trip/notes.txt",
                             "trip/inner.jpg/deep.jpg", "loose.png", "readme.md", "empty/x.txt"}) {
        fs::create_directories((dir / name).parent_path());
        testing::write_bytes(dir / name, {1});
    }
    // The given, listed and expected entries are names relative to the temporary directory.
    // Problems pair a name with the error kind expected for it.
    struct Case {
        const char* name;
        std::vector<std::string> given;
        std::vector<std::string> listed;
        std::vector<std::string> photos;
        std::vector<std::pair<std::string, ErrorKind>> problems;
        std::vector<std::string> not_photos;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {"a folder gives its direct photos in Windows order",
         {"trip"},
         {},
         {"trip/img_10.JPG", "trip/IMG_2.jpg"},
         {},
         {},
         {"trip"}},
        {"a folder and a photo in it: once, where first met",
         {"loose.png", "trip/IMG_2.jpg", "trip"},
         {},
         {"loose.png", "trip/IMG_2.jpg", "trip/img_10.JPG"},
         {},
         {},
         {"trip"}},
        {"photos already listed are left out",
         {"trip", "loose.png"},
         {"trip/IMG_2.jpg"},
         {"trip/img_10.JPG", "loose.png"},
         {},
         {},
         {"trip"}},
        {"a folder named like a photo is a folder",
         {"trip/inner.jpg"},
         {},
         {"trip/inner.jpg/deep.jpg"},
         {},
         {},
         {"trip/inner.jpg"}},
        {"a folder without photos is still a folder", {"empty"}, {}, {}, {}, {}, {"empty"}},
        {"a file that is no photo",
         {"readme.md", "loose.png"},
         {},
         {"loose.png"},
         {},
         {"readme.md"},
         {}},
        {"names that name nothing",
         {"gone.jpg", "nowhere", "loose.png"},
         {},
         {"loose.png"},
         {{"gone.jpg", ErrorKind::not_found}, {"nowhere", ErrorKind::not_found}},
         {},
         {}},
        {"spellings are normalised",
         {"./trip/../loose.png", "trip/"},
         {},
         {"loose.png", "trip/img_10.JPG", "trip/IMG_2.jpg"},
         {},
         {},
         {"trip/"}},
    };
    // Photos, listed entries and folders are compared in normalised form. Problems and non-photos
    // keep the spelling they were given in (see the loops below).
    const auto at = [&](const std::string& name) { return normalised_photo_path(dir / name); };
    // Error kinds become text so that problems compare as strings, and a failure prints readably.
    // Every kind not named here collapses into "other".
    const auto kind_name = [](ErrorKind kind) {
        return kind == ErrorKind::not_found           ? std::string("not_found")
               : kind == ErrorKind::folder_unlistable ? std::string("folder_unlistable")
                                                      : std::string("other");
    };
    for (const Case& c : cases) {
        std::vector<fs::path> given;
        std::vector<fs::path> listed;
        std::vector<fs::path> photos;
        std::vector<std::string> problems;
        std::vector<fs::path> not_photos;
        std::vector<fs::path> folders;
        for (const std::string& name : c.given) given.push_back(dir / name);
        for (const std::string& name : c.listed) listed.push_back(at(name));
        for (const std::string& name : c.photos) photos.push_back(at(name));
        for (const auto& [name, kind] : c.problems)
            problems.push_back(path_text(dir / name) + ": " + kind_name(kind));
        for (const std::string& name : c.not_photos) not_photos.push_back(dir / name);
        for (const std::string& name : c.folders) folders.push_back(at(name));

        // The listed photos go in as the second argument and are left out of the result.
        const OfferedPhotos offered = offered_photos(given, listed);
        std::vector<std::string> met;
        for (const PathProblem& problem : offered.problems) {
            met.push_back(path_text(problem.path) + ": " + kind_name(problem.error.kind()));
        }
        EXPECT_EQ(offered.photos, photos) << c.name;
        EXPECT_EQ(met, problems) << c.name;
        EXPECT_EQ(offered.not_photos, not_photos) << c.name;
        EXPECT_EQ(offered.folders, folders) << c.name;
    }
}

#if !defined(_WIN32)
// What is neither a folder nor a regular file is taken by its name: reading
// it says what it is, in the photo's own failure. A folder that cannot be
// listed is a problem of its own.
TEST(PhotoList, OfferedPhotosTakeOddEntriesByName) {
    const fs::path dir = testing::fresh_temp_dir("photo_list_odd");
    // A named pipe is neither a folder nor a regular file, so it is judged by its name alone.
    // "pipe.jpg" becomes a photo and "pipe.txt" a non-photo.
    ASSERT_EQ(mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    fs::create_directories(dir / "locked");
    // Removing every permission makes the folder unlistable for an ordinary user.
    fs::permissions(dir / "locked", fs::perms::none);
    // A process with elevated privileges may still read the folder, and then no problem is
    // expected, so the problem assertions below run only when reading truly fails.
    const bool locked_is_unreadable = access((dir / "locked").c_str(), R_OK) != 0;

    const OfferedPhotos offered =
        offered_photos({dir / "pipe.jpg", dir / "pipe.txt", dir / "locked"});
    // Permissions are restored straight after the call, before any assertion can return early, so
    // the temporary directory can still be removed.
    fs::permissions(dir / "locked", fs::perms::owner_all);

    EXPECT_EQ(offered.photos, std::vector<fs::path>{dir / "pipe.jpg"});
    EXPECT_EQ(offered.not_photos, std::vector<fs::path>{dir / "pipe.txt"});
    // An unlistable folder still counts as a folder, and the failure to list it is reported
    // separately as a problem.
    EXPECT_EQ(offered.folders, std::vector<fs::path>{dir / "locked"});
    if (locked_is_unreadable) {
        ASSERT_EQ(offered.problems.size(), 1u);
        EXPECT_EQ(offered.problems[0].path, dir / "locked");
        EXPECT_EQ(offered.problems[0].error.kind(), ErrorKind::folder_unlistable);
    }
}
#endif

}  // namespace
}  // namespace ovanta
