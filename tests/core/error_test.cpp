/*
 * Checks how an Error is worded in two forms. Standing alone, through what() and
 * error_text(error), it names its file. For a line already about a given photo, through
 * error_text(error, photo), it names the file only when that file is not the photo. It also checks
 * that an Error can carry another Error as its cause, and that the cause keeps its kind, file and
 * detail through a copy. Last, it checks that current_error(), called inside a catch (...) block,
 * turns std::bad_alloc, a filesystem_error or a thrown Error into an Error value.
 */
#include "core/error.h"

#include <gtest/gtest.h>

#include <new>
#include <system_error>

namespace ovanta {
namespace {

namespace fs = std::filesystem;

// One table row: an Error and the two wordings expected of it. name only labels a failing row in
// the test output.
struct WordingCase {
    const char* name;
    Error error;
    std::string on_its_own;   // what(): the file named
    std::string about_photo;  // in the photo's own line
};

// Every row is checked three ways. photo is in/x.jpg, so rows built on photo drop the file from
// about_photo. Rows built on out name a different file, so both wordings match there.
TEST(ErrorText, NamesTheFileOnlyWhenTheLineIsNotAboutIt) {
    const fs::path photo = fs::path("in") / "x.jpg";
    const fs::path out = fs::path("out") / "x_framed.jpg";
    const WordingCase cases[] = {
        {"not an image", Error(ErrorKind::not_an_image, photo),
         "in/x.jpg is not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image",
         "not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image"},
        {"not found", Error(ErrorKind::not_found, photo), "in/x.jpg: no such file", "no such file"},
        {"a folder", Error(ErrorKind::not_regular_file, photo, "a folder"),
         "in/x.jpg is a folder, not a photo file", "it is a folder, not a photo file"},
        {"truncated", Error(ErrorKind::truncated, photo, "Premature end of JPEG file"),
         "in/x.jpg is truncated: Premature end of JPEG file",
         "the file is truncated: Premature end of JPEG file"},
        {"out of memory", Error(ErrorKind::out_of_memory, photo, "6000 x 4000"),
         "not enough memory to decode in/x.jpg (6000 x 4000)",
         "not enough memory to decode it (6000 x 4000)"},
        // The destination is another file than the photo: named in both.
        {"destination", Error(ErrorKind::cannot_write, out, "No space left on device"),
         "cannot write out/x_framed.jpg: No space left on device",
         "cannot write out/x_framed.jpg: No space left on device"},
        {"exif too long", Error(ErrorKind::exif_too_long, out, "70000"),
         "cannot write out/x_framed.jpg: the EXIF data is too long (70000 bytes; one JPEG segment "
         "holds at most 65,533)",
         "cannot write out/x_framed.jpg: the EXIF data is too long (70000 bytes; one JPEG segment "
         "holds at most 65,533)"},
        {"other metadata too long",
         Error(ErrorKind::metadata_too_long, out,
               "the IPTC data is too long (70,000 bytes; a JPEG holds at most 65,507)"),
         "cannot write out/x_framed.jpg: the IPTC data is too long (70,000 bytes; a JPEG holds at "
         "most 65,507)",
         "cannot write out/x_framed.jpg: the IPTC data is too long (70,000 bytes; a JPEG holds at "
         "most 65,507)"},
        {"plain text", Error("something odd"), "something odd", "something odd"},
    };
    for (const WordingCase& c : cases) {
        // what() and error_text without a photo must give the same standalone text.
        EXPECT_EQ(std::string(c.error.what()), c.on_its_own) << c.name;
        EXPECT_EQ(error_text(c.error), c.on_its_own) << c.name;
        // For "plain text", which carries no file, all three forms give the same words.
        EXPECT_EQ(error_text(c.error, photo), c.about_photo) << c.name;
    }
}

// A logo error wraps the decode failure that made the logo unusable. The logo path appears once,
// in the outer prefix, because the cause is worded as a line about its own file.
TEST(ErrorCause, KeptAsDataAndWordedWithoutItsFile) {
    const fs::path logo = fs::path("assets") / "brand_logo.png";
    const Error cause(ErrorKind::truncated, logo, "Premature end of JPEG file");
    const Error error(ErrorKind::logo_unusable, logo, cause);
    EXPECT_EQ(error.detail(), "the file is truncated: Premature end of JPEG file");
    EXPECT_EQ(
        error_text(error, "x.jpg"),
        "cannot use the brand logo assets/brand_logo.png: the file is truncated: Premature end "
        "of JPEG file");
    const Error copy = error;  // as a batch outcome or a window message carries it
    // ASSERT stops the test here, so the dereferences below never run on a null cause.
    ASSERT_NE(copy.cause(), nullptr);
    EXPECT_EQ(copy.cause()->kind(), ErrorKind::truncated);
    EXPECT_EQ(copy.cause()->file(), logo);
    // The cause keeps its raw detail, not the "the file is truncated: ..." form that the outer
    // detail() shows.
    EXPECT_EQ(copy.cause()->detail(), "Premature end of JPEG file");
    // An Error built without a cause reports nullptr.
    EXPECT_EQ(Error(ErrorKind::not_found, logo).cause(), nullptr);
}

TEST(CurrentError, LibraryExceptionsBecomeErrorsWithoutTheirBareWords) {
    // Runs the lambda and converts whatever it throws. current_error() is called inside the catch
    // block, where the caught exception is still the current one. The fallback Error only shows up
    // if a lambda throws nothing.
    const auto caught = [](auto throwing) {
        try {
            throwing();
        } catch (...) {
            return current_error();
        }
        return Error("nothing thrown");
    };
    const Error memory = caught([] { throw std::bad_alloc(); });
    EXPECT_EQ(memory.kind(), ErrorKind::out_of_memory);
    // bad_alloc carries no file, so the text is the bare phrase and not the library's own what().
    EXPECT_EQ(std::string(memory.what()), "not enough memory");

    const Error file_system = caught([] {
        throw fs::filesystem_error("directory_iterator", fs::path("a"),
                                   std::make_error_code(std::errc::permission_denied));
    });
    EXPECT_EQ(file_system.file(), fs::path("a"));
    // Worded about its own path "a", only the system error text is left; the operation name
    // "directory_iterator" does not appear.
    EXPECT_EQ(error_text(file_system, "a"), "Permission denied");

    // An Error thrown as an exception comes back with the same kind and file. Its file is given as
    // a string literal that becomes a path.
    const Error own = caught([] { throw Error(ErrorKind::empty_file, "e.png"); });
    EXPECT_EQ(own.kind(), ErrorKind::empty_file);
    EXPECT_EQ(own.file(), fs::path("e.png"));
}

}  // namespace
}  // namespace ovanta
