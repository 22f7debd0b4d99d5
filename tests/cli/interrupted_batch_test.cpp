// ovanta-frame killed with SIGKILL in the middle of a batch: no cleanup code
// runs, so only the way files are written protects what is left behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "cli/commands.h"
#include "tests/support/fixtures.h"

namespace ovanta::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// A name counts as temporary when it is hidden (leading dot) and ends in ".tmp"; these are the
// files the batch may leave behind when killed.
bool is_temporary(const fs::path& file) {
    const std::string name = file.filename().string();
    return name.starts_with(".") && name.ends_with(".tmp");
}

// A name counts as final when it contains "_framed" and ends in ".jpg", so both "p1_framed.jpg"
// and a numbered "p2_framed_2.jpg" match.
bool is_final(const fs::path& file) {
    const std::string name = file.filename().string();
    return name.find("_framed") != std::string::npos && name.ends_with(".jpg") &&
           !is_temporary(file);
}

// first_temporary kills as soon as any new temporary appears, while a photo is still being
// written; first_final waits until a new framed file has its final name.
enum class KillWhen { first_temporary, first_final };

struct KillCase {
    const char* name;
    KillWhen when;
};

TEST(InterruptedBatch, KilledMidBatchLeavesOnlyCompleteFilesAndTemporaries) {
    const fs::path dir = testing::fresh_temp_dir("interrupted_batch");
    const fs::path in = dir / "in";
    fs::create_directories(in);
    // Large enough that a photo takes a good part of a second to frame.
    Image noise(2400, 1600, 3);
    // A fixed seed makes every run write the same four photos.
    std::mt19937 random(3);
    for (std::size_t i = 0; i < noise.size_bytes(); ++i)
        noise.data()[i] = static_cast<std::uint8_t>(random());
    for (const char* name : {"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg"})
        testing::write_test_jpeg(in / name, noise);

    const KillCase cases[] = {
        {"killed while the first file is written", KillWhen::first_temporary},
        {"killed after the first file is in place", KillWhen::first_final},
    };
    for (const KillCase& c : cases) {
        const fs::path out = dir / "out" / c.name;
        fs::create_directories(out);
        // Files already in place under framed-looking names; they must come out byte for byte
        // unchanged, so the batch has to write around them.
        const std::map<fs::path, Bytes> before = {{"p1_framed.jpg", {'o', 'l', 'd'}},
                                                  {"p2_framed_2.jpg", Bytes(5000, 7)}};
        for (const auto& [file, bytes] : before) testing::write_bytes(out / file, bytes);

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execl(OVANTA_FRAME_EXE, "ovanta-frame", in.c_str(), "-o", out.c_str(), "-j", "2",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Polls the folder until the moment to kill, or the child ends first.
        bool killed = false;
        int status = 0;
        for (auto deadline = std::chrono::steady_clock::now() + 120s;
             std::chrono::steady_clock::now() < deadline;) {
            bool moment = false;
            for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
                const fs::path file = entry.path().filename();
                // Skipping the files that were there before keeps "p1_framed.jpg" from triggering
                // the first_final kill at once.
                if (before.count(file)) continue;
                moment = moment || (c.when == KillWhen::first_temporary ? is_temporary(file)
                                                                        : is_final(file));
            }
            if (moment) {
                killed = kill(child, SIGKILL) == 0;
                break;
            }
            // If the child ends before the moment comes, the loop stops with killed still false,
            // and the assertion below fails.
            if (waitpid(child, &status, WNOHANG) == child) break;
            std::this_thread::sleep_for(1ms);
        }
        // Reaping after the kill makes the status show the signal for WIFSIGNALED.
        if (killed) waitpid(child, &status, 0);
        ASSERT_TRUE(killed && WIFSIGNALED(status))
            << c.name << ": the batch ended before it was killed";

        int finals = 0;
        int temporaries = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            const fs::path file = entry.path().filename();
            // Every entry falls into one of three kinds: a file from before (unchanged), a final
            // file (must decode completely), or anything else, which must be a temporary.
            if (const auto it = before.find(file); it != before.end()) {
                EXPECT_EQ(testing::read_bytes(entry.path()), it->second)
                    << c.name << ": " << file << " touched";
            } else if (is_final(file)) {
                ++finals;
                EXPECT_TRUE(testing::decodes_completely(entry.path()))
                    << c.name << ": " << file << " is partial";
            } else {
                EXPECT_TRUE(is_temporary(file)) << c.name << ": unexpected " << file;
                ++temporaries;
            }
        }
        // Fewer than four finals shows the kill landed before every photo was framed.
        EXPECT_LT(finals, 4) << c.name << ": the batch was not interrupted";
        // Temporaries left behind are allowed, so they are only reported, not asserted.
        std::cout << c.name << ": " << finals << " framed file(s) complete, " << temporaries
                  << " temporary file(s) left\n";
    }
}

}  // namespace
}  // namespace ovanta::cli
