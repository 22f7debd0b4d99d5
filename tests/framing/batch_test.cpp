/*
 * These tests cover run_batch, which frames a list of photos into an output folder and reports
 * through BatchCallbacks: on_worker_start on each worker thread, on_photo as each photo finishes,
 * on_progress with a running count and the total, and on_done with the failures.
 * batch_destinations computes the output names from list order before anything is framed. A
 * repeated stem gets _2, _3 and so on, and stems differing only in case count as repeats. A
 * failing photo does not stop the run, and failures come back in the order the photos finished.
 * Each test uses a fresh temporary folder with two subfolders, so sources can share a file name.
 */
#include "framing/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "tests/support/deadline.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh folder matters because an existing output file shifts later names to _2, as the
        // palette test shows.
        dir_ = testing::fresh_temp_dir("batch");
        fs::create_directories(dir_ / "one");
        fs::create_directories(dir_ / "two");
    }
    // Writes a decodable PNG of the given size. The larger size in the naming test makes that
    // photo slower to frame.
    fs::path good(const fs::path& path, int width = 40, int height = 30) {
        testing::write_test_png(path, testing::asymmetric_image(width, height));
        return path;
    }
    fs::path bad(const fs::path& path) {
        // Three bytes that no decoder takes as an image, so framing this photo fails.
        testing::write_bytes(path, {'b', 'a', 'd'});
        return path;
    }
    fs::path dir_;
};

TEST_F(BatchTest, OnePhotoOneProgressThenDone) {
    BatchSnapshot batch;
    batch.files = {good(dir_ / "one" / "a.png")};
    batch.output_dir = dir_ / "out";
    std::vector<std::pair<int, int>> progress;
    std::optional<std::vector<PhotoFailure>> done;
    BatchCallbacks callbacks;
    callbacks.on_progress = [&](int current, int total) { progress.emplace_back(current, total); };
    callbacks.on_done = [&](const std::vector<PhotoFailure>& failed) { done = failed; };
    // The 2 is the worker count. Counts below 1 frame on the calling thread, as the last test
    // checks.
    run_batch(batch, 2, callbacks);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 1}}));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->empty());
    // The name is the stem plus _framed, and the file is a JPEG even though the source is a PNG.
    EXPECT_TRUE(fs::exists(dir_ / "out" / "a_framed.jpg"));
}

TEST_F(BatchTest, SameStemsAreNamedInListOrderAndFailuresGoOn) {
    BatchSnapshot batch;
    // The first photo is large, so the second usually finishes first.
    batch.files = {good(dir_ / "one" / "a.png", 900, 600), good(dir_ / "two" / "a.png"),
                   bad(dir_ / "one" / "broken.jpg"), good(dir_ / "two" / "A.png"),
                   dir_ / "one" / "missing.png"};
    // This nested folder is never created by the test, so the run must create it before writing.
    batch.output_dir = dir_ / "out" / "nested";
    // Destinations are indexed like batch.files, including the broken and missing entries, which
    // still reserve names.
    const std::vector<Destination> destinations = batch_destinations(batch);
    EXPECT_EQ(destinations[0].path.filename(), "a_framed.jpg");
    EXPECT_EQ(destinations[1].path.filename(), "a_framed_2.jpg");
    // A.png is third among the a stems by list position, so it gets _3 whatever order the photos
    // finish in.
    EXPECT_EQ(destinations[3].path.filename(), "A_framed_3.jpg");

    std::vector<PhotoFailure> failed;
    std::vector<int> counts;
    std::vector<fs::path> finished;
    BatchCallbacks callbacks;
    // on_photo fires for failures too, so this list gives the completion order of every photo.
    callbacks.on_photo = [&](const PhotoOutcome& outcome) { finished.push_back(outcome.source); };
    callbacks.on_progress = [&](int current, int total) {
        counts.push_back(current);
        EXPECT_EQ(total, 5);
    };
    callbacks.on_done = [&](const std::vector<PhotoFailure>& f) { failed = f; };
    run_batch(batch, 2, callbacks);

    // Progress is a count of finished photos and not a list index, so it runs 1 to 5 even when
    // photos finish out of order.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5}));
    // broken.jpg is not an image and missing.png was never written.
    ASSERT_EQ(failed.size(), 2u);
    // Failures are listed in the order the failing photos finished.
    std::vector<std::string> failing_in_completion_order;
    for (const fs::path& source : finished) {
        if (source.filename() == "broken.jpg" || source.filename() == "missing.png")
            failing_in_completion_order.push_back(source.filename().string());
    }
    for (std::size_t i = 0; i < failed.size(); ++i) {
        const std::string line = failure_line(failed[i].source, failed[i].error);
        // rfind(prefix, 0) == 0 checks that the failure line starts with the photo's file name
        // followed by ": ".
        EXPECT_EQ(line.rfind(failing_in_completion_order[i] + ": ", 0), 0u) << line;
    }
    for (int i : {0, 1, 3}) EXPECT_TRUE(fs::exists(destinations[i].path)) << destinations[i].path;
    // Failed photos leave nothing at their reserved names.
    for (int i : {2, 4}) EXPECT_FALSE(fs::exists(destinations[i].path)) << destinations[i].path;
}

TEST_F(BatchTest, RemembersPalettesPerPhotoAndRunningTwiceAddsNewFiles) {
    BatchSnapshot batch;
    const fs::path photo = good(dir_ / "one" / "p.png");
    batch.files = {photo};
    batch.output_dir = dir_ / "out";
    // The override is keyed by the source path and replaces the photo's own palette.
    batch.palette_overrides[photo] = Palette{{1, 2, 3}};
    std::optional<PhotoOutcome> outcome;
    BatchCallbacks callbacks;
    callbacks.on_photo = [&](const PhotoOutcome& o) { outcome = o; };
    run_batch(batch, 2, callbacks);
    ASSERT_TRUE(outcome && outcome->framed);
    EXPECT_EQ(outcome->framed->palette_colors, (Palette{{1, 2, 3}}));

    // With colours hidden, palette_colors comes back empty even though an override is still set.
    batch.choices.show_colors = false;
    run_batch(batch, 2, callbacks);
    // p_framed.jpg already exists from the first run, so the second run takes _2 and leaves the
    // first file in place.
    EXPECT_EQ(outcome->destination.filename(), "p_framed_2.jpg");
    EXPECT_TRUE(outcome->framed->palette_colors.empty());
    EXPECT_TRUE(fs::exists(dir_ / "out" / "p_framed.jpg"));
}

TEST_F(BatchTest, WorkerStartHookRunsOnceOnEachWorkerThread) {
    struct Case {
        const char* name;
        int photos;
        // With no photos no worker starts, and never more workers than photos.
        std::size_t workers;  // min(2, photos)
    };
    const Case cases[] = {{"no photo", 0, 0}, {"one photo", 1, 1}, {"three photos", 3, 2}};
    for (const Case& c : cases) {
        BatchSnapshot batch;
        const char* const names[] = {"w0.png", "w1.png", "w2.png"};
        for (int i = 0; i < c.photos; ++i) batch.files.push_back(good(dir_ / "one" / names[i]));
        batch.output_dir = dir_ / "out" / c.name;
        std::mutex mutex;
        std::vector<std::thread::id> started;
        // -1 means no photo has been reported yet. The first report records how many workers had
        // started by then.
        int photos_seen_at_first_report = -1;
        BatchCallbacks callbacks;
        callbacks.on_worker_start = [&] {
            std::lock_guard lock(mutex);
            started.push_back(std::this_thread::get_id());
        };
        callbacks.on_photo = [&](const PhotoOutcome&) {
            std::lock_guard lock(mutex);
            if (photos_seen_at_first_report < 0)
                photos_seen_at_first_report = static_cast<int>(started.size());
        };
        run_batch(batch, 2, callbacks);
        EXPECT_EQ(started.size(), c.workers) << c.name;
        std::sort(started.begin(), started.end());
        EXPECT_EQ(std::adjacent_find(started.begin(), started.end()), started.end())
            << c.name << ": one call per thread";
        // The calling thread coordinates and never runs the hook itself.
        EXPECT_EQ(std::count(started.begin(), started.end(), std::this_thread::get_id()), 0)
            << c.name << ": never on the coordinator";
        if (c.photos > 0) {
            // At least one hook has run before any photo is reported, so per-thread setup in the
            // hook comes before framing.
            EXPECT_GE(photos_seen_at_first_report, 1) << c.name << ": before framing";
        }
    }
}

// The output names cannot be examined (a folder path through a link loop):
// each photo fails with the system's reason and the run ends.
TEST_F(BatchTest, UnexaminableOutputFolderFailsEachPhotoAndEnds) {
    BatchSnapshot batch;
    batch.files = {good(dir_ / "one" / "a.png"), good(dir_ / "two" / "b.png")};
    // A link that points at itself makes every path through it fail with a loop error.
    fs::create_symlink(dir_ / "loop", dir_ / "loop");
    batch.output_dir = dir_ / "loop" / "out";
    std::optional<std::vector<PhotoFailure>> done;
    BatchCallbacks callbacks;
    callbacks.on_done = [&](const std::vector<PhotoFailure>& failed) { done = failed; };
    // The run is expected to end on its own rather than hang on the folder, and it is given 20
    // seconds.
    testing::finish_within(std::chrono::seconds(20), "unexaminable output folder",
                           [&] { run_batch(batch, 2, callbacks); });
    ASSERT_TRUE(done);
    ASSERT_EQ(done->size(), 2u);
    for (const PhotoFailure& failure : *done) {
        const std::string line = failure_line(failure.source, failure.error);
        EXPECT_EQ(failure.error.kind(), ErrorKind::name_unexaminable) << line;
        // The system's loop message is kept in the failure text, not replaced by a generic one.
        EXPECT_NE(line.find("Too many levels of symbolic links"), std::string::npos) << line;
    }
}

TEST_F(BatchTest, FewerThanOneWorkerFramesOnTheCallingThread) {
    // Zero and a negative count are both treated as fewer than one worker.
    for (const int workers : {0, -3}) {
        BatchSnapshot batch;
        batch.files = {good(dir_ / "one" / "a.png"), good(dir_ / "two" / "b.png")};
        // Each worker count gets its own folder, so the second pass does not produce
        // b_framed_2.jpg.
        batch.output_dir = dir_ / ("out" + std::to_string(workers));
        std::vector<int> counts;
        std::optional<std::vector<PhotoFailure>> done;
        std::thread::id caller;
        BatchCallbacks callbacks;
        callbacks.on_progress = [&](int current, int) {
            counts.push_back(current);
            // Every report arrives on the calling thread, so framing ran there and not on a
            // worker.
            EXPECT_EQ(std::this_thread::get_id(), caller);
        };
        callbacks.on_done = [&](const std::vector<PhotoFailure>& failed) { done = failed; };
        testing::finish_within(std::chrono::seconds(20), std::to_string(workers) + " workers", [&] {
            caller = std::this_thread::get_id();
            run_batch(batch, workers, callbacks);
        });
        EXPECT_EQ(counts, (std::vector<int>{1, 2})) << workers << " workers";
        ASSERT_TRUE(done && done->empty()) << workers << " workers";
        EXPECT_TRUE(fs::exists(batch.output_dir / "b_framed.jpg")) << workers << " workers";
    }
}

}  // namespace
}  // namespace ovanta
