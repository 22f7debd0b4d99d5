// Closing the window while a preview renders and a batch runs, then ending
// the process as the program does, many times over at different moments. Each
// round is a child process of its own, so that exit itself (static objects
// torn down while the detached preview worker may still render) is exercised.

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/batch_threads.h"
#include "app/ovanta_app.h"
#include "app/paths.h"
#include "formats/decode.h"
#include "formats/photo_file.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixtures.h"

namespace ovanta::testing {
namespace {

namespace fs = std::filesystem;

constexpr int ROUNDS = 24;
const char* const PHOTOS[] = {"a.png", "b.png", "c.png"};

// The program's run_ovanta, with the window closed `close_after_ms` after the
// batch starts instead of by a user.
[[noreturn]] void run_round(const fs::path& in, const fs::path& out, int close_after_ms) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "ovanta_exit_test";
    char* argv[] = {name, nullptr};
    {
        QApplication application(argc, argv);
        ScriptedDialogs dialogs;
        OvantaApp window(dialogs);
        window.show();
        std::vector<fs::path> photos;
        for (const char* photo : PHOTOS) photos.push_back(in / photo);
        window._add_paths(photos);  // selects the first photo: a preview starts
        window.output_var.set(path_utf8(out));
        window.generate();
        QTimer::singleShot(close_after_ms, &window, [&window, &out] {
            // Leaves a mark when the preview was still rendering at the close.
            if (window.preview_worker->active())
                write_bytes(out.parent_path() / (out.filename().string() + ".busy"), {});
            window.close();
        });
        QApplication::exec();
    }
    join_batch_threads();
    std::exit(0);
}

bool decodes_completely(const fs::path& path) {
    try {
        return !decode_photo(open_photo(path)).empty();
    } catch (const std::exception&) {
        return false;
    }
}

TEST(ExitDuringWork, ClosingWhilePreviewAndBatchRunFinishesTheBatch) {
    const fs::path dir = fresh_temp_dir("exit_during_work");
    fs::create_directories(dir / "in");
    for (const char* photo : PHOTOS)
        write_test_png(dir / "in" / photo, asymmetric_image(1200, 800));
    int closed_while_rendering = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        const int close_after_ms = (round % 6) * 25;  // 0 closes before the first pump
        const fs::path out = dir / ("out" + std::to_string(round));
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) run_round(dir / "in", out, close_after_ms);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "round " << round << " (closed after " << close_after_ms << " ms) ended with status "
            << status << (WIFSIGNALED(status) ? " by a signal" : "");
        for (const char* photo : PHOTOS) {
            const fs::path framed = out / (fs::path(photo).stem().string() + "_framed.jpg");
            EXPECT_TRUE(decodes_completely(framed)) << "round " << round << ": " << framed;
        }
        closed_while_rendering += fs::exists(dir / ("out" + std::to_string(round) + ".busy"));
    }
    std::cout << closed_while_rendering << " of " << ROUNDS
              << " rounds closed the window while its preview was rendering\n";
}

}  // namespace
}  // namespace ovanta::testing
