#include "framing/photo_list.h"

#include <gtest/gtest.h>

#include "imaging/error.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

TEST(PhotoList, AcceptsOnlyPhotoExtensions) {
    struct Case {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"IMG_0001.JPG", true}, {"scan.Png", true},       {"a.Jpeg", true},
        {"a.jpg", true},        {"..a.jpg", true},        {".jpg", false},
        {"..jpg", false},       {"photo.jpg.txt", false}, {"a.jfif", false},
        {"a.webp", true},       {"a.heic", true},         {"a.tif", true},
        {"IMG_0002.HEIC", true}, {"b.HeIf", true},        {"canon.HIF", true},
        {"c.avif", true},       {"scan.TIFF", true},      {"anim.WebP", true},
        {"a.gif", false},       {"raw.dng", false},       {"a.tiff.txt", false},
        {".heic", false},       {"jpg", false},           {"a.", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_supported_photo(fs::path("/p") / c.name), c.accepted) << c.name;
}

TEST(PhotoList, ChooserPatternsNameEveryExtension) {
    EXPECT_EQ(photo_file_patterns(),
              "*.jpg *.jpeg *.png *.heic *.heif *.hif *.avif *.webp *.tif *.tiff");
}

TEST(PhotoList, WindowsSortOrder) {
    std::vector<fs::path> paths = {"/f/Img_3.png", "/f/IMG_2.jpg", "/f/img_10.jpg", "/f/a.jpg",
                                   "/f/B.jpg"};
    std::stable_sort(paths.begin(), paths.end(), windows_path_less);
    const std::vector<fs::path> expected = {"/f/a.jpg", "/f/B.jpg", "/f/img_10.jpg",
                                            "/f/IMG_2.jpg", "/f/Img_3.png"};
    EXPECT_EQ(paths, expected);
    EXPECT_TRUE(windows_path_less("/f/a", "/f/a/b")) << "a prefix sorts first";
}

TEST(PhotoList, FolderFilesAreDirectRegularFilesSorted) {
    const fs::path dir = testing::fresh_temp_dir("photo_list_folder");
    for (const char* name : {"img_10.jpg", "IMG_2.jpg", "Img_3.png", ".hidden.jpg", "notes.txt"})
        testing::write_bytes(dir / name, {1});
    fs::create_directory(dir / "sub.jpg");
    testing::write_bytes(dir / "sub.jpg" / "inner.jpg", {1});
    fs::create_symlink(dir / "IMG_2.jpg", dir / "link.jpg");
    fs::create_symlink(dir / "missing.jpg", dir / "dangling.jpg");

    std::vector<std::string> names;
    for (const fs::path& p : folder_files(dir)) names.push_back(p.filename().string());
    const std::vector<std::string> expected = {".hidden.jpg", "img_10.jpg", "IMG_2.jpg",
                                               "Img_3.png",   "link.jpg",   "notes.txt"};
    EXPECT_EQ(names, expected);
    EXPECT_THROW(folder_files(dir / "absent"), Error);
}

// A file name is bytes on Linux: one that is not UTF-8 (a Latin-1 é, a stray
// byte in a text file's name) is listed and sorted like any other.
TEST(PhotoList, NamesThatAreNotUtf8AreListedAndSorted) {
    const fs::path dir = testing::fresh_temp_dir("photo_list_bytes");
    for (const char* name : {"b.jpg", "caf\xe9.jpg", "Caf\xe8.png", "notes\xff.txt", "a.jpg"})
        testing::write_bytes(dir / name, {1});
    std::vector<std::string> names;
    for (const fs::path& p : folder_files(dir)) names.push_back(p.filename().native());
    const std::vector<std::string> expected = {"a.jpg", "b.jpg", "Caf\xe8.png", "caf\xe9.jpg",
                                               "notes\xff.txt"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(is_supported_photo(dir / "caf\xe9.jpg"));
    EXPECT_FALSE(is_supported_photo(dir / "notes\xff.txt"));
    EXPECT_FALSE(same_photo(dir / "caf\xe9.jpg", dir / "caf\xe8.jpg"));
}

TEST(PhotoList, SamePhotoFollowsThePlatformRule) {
    EXPECT_TRUE(same_photo("/p/./a.jpg", "/p/a.jpg"));
#if defined(_WIN32)
    EXPECT_TRUE(same_photo("C:/p/A.JPG", "C:/p/a.jpg"));
#else
    EXPECT_FALSE(same_photo("/p/A.JPG", "/p/a.jpg"));
#endif
    EXPECT_EQ(default_output_folder("/p/trip/"), fs::path("/p/trip/framed-output"));
}

}  // namespace
}  // namespace ovanta
