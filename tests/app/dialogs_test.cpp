/*
 * Checks the filter text file_dialog_filter builds for a file chooser. Each filter becomes "name
 * (patterns)", and the filters are joined by ";;". Outside Windows every letter turns into an
 * upper/lower character class, while digits stay and surrounding spaces are trimmed. No filters
 * gives an empty string.
 */
#include "app/dialogs.h"

#include <gtest/gtest.h>

#include "tests/app/app_fixture.h"

namespace ovanta::testing {
namespace {

TEST(FileDialogFilter, NamesEachFilterWithItsPatterns) {
    struct Case {
        const char* name;
        std::vector<FileFilter> filters;
        QString expected;
    };
    const Case cases[] = {
#if defined(_WIN32)
        {"photos and all files",
         {{QStringLiteral("图片"), QStringLiteral("*.jpg *.jpeg *.png")},
          {QStringLiteral("所有文件"), QStringLiteral("*.*")}},
         QStringLiteral("图片 (*.jpg *.jpeg *.png);;所有文件 (*.*)")},
#else
        // Cameras write .JPG; outside Windows the names compare exactly.
        {"photos and all files",
         {{QStringLiteral("图片"), QStringLiteral("*.jpg *.jpeg *.png")},
          {QStringLiteral("所有文件"), QStringLiteral("*.*")}},
         QStringLiteral("图片 (*.[jJ][pP][gG] *.[jJ][pP][eE][gG] *.[pP][nN][gG]);;所有文件 (*.*)")},
        {"digits and extra spaces stay",
         {{QStringLiteral("x"), QStringLiteral(" *.mp4  ")}},
         QStringLiteral("x (*.[mM][pP]4)")},
#endif
        {"no filters", {}, QString()},
    };
    // The case name goes into the failure message, so a mismatch points at its case.
    for (const Case& c : cases) EXPECT_EQ(file_dialog_filter(c.filters), c.expected) << c.name;
}

}  // namespace
}  // namespace ovanta::testing
