/*
 * Tests font lookup, font loading and asset lookup. The fixture copies the real shipped font under
 * new names into a temporary Windows/Fonts folder and points WINDIR at it, so font_path sees only
 * the files each test names. TearDown unsets WINDIR so no test inherits another's folder. The font
 * tests check candidate order, the fallback to a built-in face, a 32-size cache and that a failed
 * load is not kept. The asset tests check candidate order, the packaged folder found beside an
 * installed program, and the fallback taken when the program's own copy cannot be used.
 */
#include "framing/fonts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "core/error.h"
#include "framing/assets.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

// Every fake font file is a copy of this real font, so loads succeed and only the file name
// decides which candidate matches.
const fs::path GOOD_FONT = fs::path(OVANTA_SOURCE_DIR) / "pixels/fonts/ovanta-default-sans.ttf";

// Points WINDIR at a fresh folder whose Fonts/ holds the named files.
class FontsTest : public ::testing::Test {
protected:
    fs::path windows_with(std::initializer_list<const char*> fonts) {
        const fs::path windir = testing::fresh_temp_dir("fonts") / "Windows";
        fs::create_directories(windir / "Fonts");
        // Each requested name gets its own copy of GOOD_FONT; an empty list leaves Fonts/ present
        // but empty.
        for (const char* name : fonts) fs::copy_file(GOOD_FONT, windir / "Fonts" / name);
        // The final 1 replaces any WINDIR already set, so the newest folder is the one the lookups
        // see.
        setenv("WINDIR", windir.c_str(), 1);
        return windir;
    }
    void TearDown() override { unsetenv("WINDIR"); }
};

// With both bold files present the bold lookup takes timesbd.ttf ahead of arialbd.ttf, so
// candidates are tried in a fixed order and the first that exists wins; the regular lookup passes
// over the bold files and finds calibri.ttf.
TEST_F(FontsTest, FirstExistingCandidateWins) {
    const fs::path windir = windows_with({"timesbd.ttf", "arialbd.ttf", "calibri.ttf"});
    EXPECT_EQ(font_path(true), windir / "Fonts" / "timesbd.ttf");
    EXPECT_EQ(font_path(false), windir / "Fonts" / "calibri.ttf");
    fs::remove(windir / "Fonts" / "timesbd.ttf");
    EXPECT_EQ(font_path(true), windir / "Fonts" / "arialbd.ttf") << "tested afresh on every call";
    // A second, empty folder replaces WINDIR; with no candidate present both weights find nothing.
    windows_with({});
    EXPECT_FALSE(font_path(true));
    EXPECT_FALSE(font_path(false));
}

// When WINDIR is set but empty, the search root is the working folder and the returned path stays
// relative.
TEST_F(FontsTest, EmptyWindirMeansFontsUnderTheWorkingFolder) {
    const fs::path dir = testing::fresh_temp_dir("fonts-cwd");
    fs::create_directories(dir / "Fonts");
    fs::copy_file(GOOD_FONT, dir / "Fonts" / "arial.ttf");
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    setenv("WINDIR", "", 1);
    EXPECT_EQ(font_path(false), fs::path("Fonts") / "arial.ttf");
    // Restoring the old working folder keeps later tests' relative paths unaffected.
    fs::current_path(previous);
}

// A 4040 px request with no font file gives a 10 px face in both weights, so the fallback ignores
// the requested size.
TEST_F(FontsTest, WithoutFontFilesEverySizeIsTheBuiltInFace) {
    windows_with({});
    const auto regular = load_font(4040);
    const auto bold = load_font(4040, true);
    EXPECT_EQ(regular->size_px(), 10);
    EXPECT_EQ(bold->size_px(), 10);
}

// After 3000 is loaded and hit once, the loop adds 32 new sizes (3001 to 3032), 33 distinct sizes
// in all. 3000 was also the most recent hit before the loop, so it is gone whether eviction goes
// by insertion or by use, and a fresh object comes back.
TEST_F(FontsTest, CacheKeepsThirtyTwoSizes) {
    windows_with({"arial.ttf"});
    const auto first = load_font(3000);
    EXPECT_EQ(first->size_px(), 3000);
    EXPECT_EQ(load_font(3000), first) << "a hit returns the cached font";
    for (int size = 3001; size <= 3032; ++size) load_font(size);
    EXPECT_NE(load_font(3000), first) << "the 33rd size evicted the first";
}

// Ten bytes of text under arial.ttf make loading throw Error. Replacing them with the good font at
// the same size 2222 then succeeds, so the failure left nothing in the cache.
TEST_F(FontsTest, DamagedFontFailsAndIsNotCached) {
    const fs::path windir = windows_with({});
    testing::write_bytes(windir / "Fonts" / "arial.ttf",
                         {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    EXPECT_THROW(load_font(2222), Error);
    fs::remove(windir / "Fonts" / "arial.ttf");
    fs::copy_file(GOOD_FONT, windir / "Fonts" / "arial.ttf");
    EXPECT_EQ(load_font(2222)->size_px(), 2222) << "the next call tries again";
}

// Without a resource folder, or with an empty path, the only candidate is program/assets/name.
// With one, the program's copy comes first and the folder's assets copy second, and subfolders in
// the name are kept in both.
TEST(Assets, CandidatesInOrder) {
    const fs::path program = "/opt/ovanta/bin";
    EXPECT_EQ(asset_candidates("brand_logo.png", program, std::nullopt),
              std::vector<fs::path>{program / "assets" / "brand_logo.png"});
    EXPECT_EQ(asset_candidates("brand_logo.png", program, fs::path()),
              std::vector<fs::path>{program / "assets" / "brand_logo.png"});
    const std::vector<fs::path> both =
        asset_candidates("templates/sample4_preview.png", program, fs::path("/usr/share/ovanta"));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], program / "assets" / "templates" / "sample4_preview.png");
    EXPECT_EQ(both[1], fs::path("/usr/share/ovanta/assets/templates/sample4_preview.png"));
    EXPECT_TRUE(app_directory().is_absolute());
}

// The packaged folder is found from the program's own folder, wherever the
// whole install was put, and only when it is there.
TEST(Assets, PackagedFolderLiesBesideTheInstalledProgram) {
    // The prefix imitates a staged usr tree; the packaged folder is looked for as share/ovanta
    // beside the program's bin folder.
    const fs::path dir = testing::fresh_temp_dir("assets_packaged");
    const fs::path prefix = dir / "staging" / "usr";
    fs::create_directories(prefix / "bin");
    EXPECT_EQ(packaged_resource_folder(prefix / "bin"), std::nullopt) << "nothing installed";
    fs::create_directories(prefix / "share");
    testing::write_bytes(prefix / "share" / "ovanta", {1});
    EXPECT_EQ(packaged_resource_folder(prefix / "bin"), std::nullopt) << "a file, not a folder";
    fs::remove(prefix / "share" / "ovanta");
    fs::create_directories(prefix / "share" / "ovanta" / "assets");
    EXPECT_EQ(packaged_resource_folder(prefix / "bin"), prefix / "share" / "ovanta");
    EXPECT_EQ(packaged_resource_folder(fs::path()), std::nullopt) << "no program folder";
}

// One state of the program's own asset copy: how to create it, and whether find_asset should pick
// it over the packaged copy.
struct AssetCase {
    const char* name;
    std::function<void(const fs::path& own_copy)> make;  // what stands in the program's folder
    bool own_copy_used;
};

// A copy beside the program that cannot be used counts as missing: the
// packaged copy is taken instead of failing the photo.
TEST(Assets, UnusableOwnCopyFallsBackToThePackagedOne) {
    const fs::path dir = testing::fresh_temp_dir("assets_fallback");
    const fs::path program = dir / "bin";
    const fs::path packaged = dir / "share";
    fs::create_directories(packaged / "assets");
    testing::write_bytes(packaged / "assets" / "brand_logo.png", {1});
    std::vector<AssetCase> cases = {
        {"a readable file", [](const fs::path& p) { testing::write_bytes(p, {1}); }, true},
        {"a dangling link", [&](const fs::path& p) { fs::create_symlink(dir / "gone.png", p); },
         false},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }, false},
        {"a link to a readable file",
         [&](const fs::path& p) {
             testing::write_bytes(dir / "real.png", {1});
             fs::create_symlink(dir / "real.png", p);
         },
         true},
    };
    // This probe checks whether permission bits actually deny reading here. A process that
    // bypasses them, as root can, would still read the file, so the unreadable case is added only
    // when access refuses the probe.
    testing::write_bytes(dir / "probe", {1});
    fs::permissions(dir / "probe", fs::perms::none);
    if (access((dir / "probe").c_str(), R_OK) != 0) {
        cases.push_back({"a file that may not be read",
                         [](const fs::path& p) {
                             testing::write_bytes(p, {1});
                             fs::permissions(p, fs::perms::none);
                         },
                         false});
    }
    for (const AssetCase& c : cases) {
        const fs::path own_copy = program / "assets" / "brand_logo.png";
        // Removing the whole program folder before each case clears the previous case's file, link
        // or folder, so make starts from an empty assets folder.
        fs::remove_all(program);
        fs::create_directories(own_copy.parent_path());
        c.make(own_copy);
        const std::optional<fs::path> found = find_asset("brand_logo.png", program, packaged);
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(*found, c.own_copy_used ? own_copy : packaged / "assets" / "brand_logo.png")
            << c.name;
    }
    fs::remove_all(program);
    // With no program folder and no packaged folder nothing is found.
    EXPECT_EQ(find_asset("brand_logo.png", program, std::nullopt), std::nullopt) << "missing";
}

}  // namespace
}  // namespace ovanta
