// Batches whose output cannot be written: a folder that cannot be made, a disk
// that fills up. Whatever happens, a final name holds a complete JPEG or
// nothing, and files already in the folder are left as they were.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

#include "formats/file_writer.h"
#include "framing/batch.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Noise compresses badly, so each framed photo takes several of the
// writer's 1 MiB blocks.
Image noisy_image(int width, int height) {
    Image image(width, height, 3);
    std::mt19937 random(7);
    for (std::size_t i = 0; i < image.size_bytes(); ++i)
        image.data()[i] = static_cast<std::uint8_t>(random());
    return image;
}

std::map<fs::path, Bytes> folder_contents(const fs::path& folder) {
    std::map<fs::path, Bytes> contents;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        contents[entry.path().filename()] = testing::read_bytes(entry.path());
    return contents;
}

struct BatchRun {
    std::vector<PhotoOutcome> outcomes;
};

BatchRun run(const BatchSnapshot& batch, int workers) {
    BatchRun result;
    BatchCallbacks callbacks;
    callbacks.on_photo = [&](const PhotoOutcome& outcome) { result.outcomes.push_back(outcome); };
    run_batch(batch, workers, callbacks);
    return result;
}

// Checks the output folder after a batch: `before` is still there byte for
// byte, each framed photo's file decodes completely, a failed photo left no
// file, and nothing else (no temporary file) is in the folder.
void expect_no_loss(const fs::path& output, const std::map<fs::path, Bytes>& before,
                    const BatchRun& run, const std::string& name) {
    std::map<fs::path, Bytes> after = folder_contents(output);
    for (const auto& [file, bytes] : before) {
        EXPECT_TRUE(after.count(file) && after[file] == bytes)
            << name << ": " << file << " was touched";
        after.erase(file);
    }
    for (const PhotoOutcome& outcome : run.outcomes) {
        const fs::path file = outcome.destination.filename();
        if (outcome.framed) {
            EXPECT_TRUE(testing::decodes_completely(outcome.destination)) << name << ": " << file;
            after.erase(file);
        } else {
            EXPECT_EQ(after.count(file), 0u) << name << ": failed photo left " << file;
        }
    }
    for (const auto& [file, bytes] : after) ADD_FAILURE() << name << ": left behind " << file;
}

class WriteFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testing::fresh_temp_dir("write_faults");
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            batch_.files.push_back(dir_ / "in" / name);
            fs::create_directories(dir_ / "in");
            testing::write_test_png(batch_.files.back(), noisy_image(1000, 800));
        }
        batch_.choices.show_colors = false;  // the palette of noise is not the point
    }
    fs::path dir_;
    BatchSnapshot batch_;
};

TEST_F(WriteFaultTest, OutputFolderThatCannotBeMadeFailsEveryPhotoAndTouchesNothing) {
    testing::write_bytes(dir_ / "taken", {'f', 'i', 'l', 'e'});
    struct FolderCase {
        const char* name;
        fs::path output;
        const char* problem;
    };
    std::vector<FolderCase> cases = {
        {"a file where the folder should be", dir_ / "taken", "cannot create the output folder"},
        {"a file where a parent folder should be", dir_ / "taken" / "out",
         "cannot create the output folder"},
    };
    // sysfs refuses new folders even to root, which ignores permission bits.
    if (fs::is_directory("/sys/kernel")) {
        cases.push_back(
            {"a folder nobody may write in", "/sys/ovanta-test-output", "Operation not permitted"});
    }
    for (const FolderCase& c : cases) {
        batch_.output_dir = c.output;
        const BatchRun result = run(batch_, 2);
        ASSERT_EQ(result.outcomes.size(), 3u) << c.name;
        for (const PhotoOutcome& outcome : result.outcomes) {
            ASSERT_TRUE(outcome.error) << c.name;
            EXPECT_NE(std::string(outcome.error->what()).find(c.problem), std::string::npos)
                << c.name << ": " << outcome.error->what();
        }
        EXPECT_EQ(testing::read_bytes(dir_ / "taken"), (Bytes{'f', 'i', 'l', 'e'})) << c.name;
    }
    EXPECT_FALSE(fs::exists("/sys/ovanta-test-output"));
}

TEST_F(WriteFaultTest, FolderWithoutWritePermission) {
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    testing::write_bytes(locked / "old.jpg", {'o', 'l', 'd'});
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(locked.c_str(), W_OK) == 0) {
        fs::permissions(locked, fs::perms::owner_all);
        GTEST_SKIP() << "permissions are not enforced for this user (root)";
    }
    batch_.output_dir = locked;
    const BatchRun result = run(batch_, 2);
    fs::permissions(locked, fs::perms::owner_all);
    for (const PhotoOutcome& outcome : result.outcomes) {
        ASSERT_TRUE(outcome.error);
        EXPECT_NE(std::string(outcome.error->what()).find("Permission denied"), std::string::npos)
            << outcome.error->what();
    }
    expect_no_loss(locked, {{"old.jpg", {'o', 'l', 'd'}}}, result, "locked");
}

// Another run writing the same photos into the same folder: the file it
// wrote at the moment this run's first block is written.
fs::path other_run_file;
std::size_t write_after_other_run(const void* data, std::size_t size, std::FILE* file) {
    if (!other_run_file.empty() && !fs::exists(other_run_file)) {
        testing::write_bytes(other_run_file, {'o', 't', 'h', 'e', 'r'});
    }
    return std::fwrite(data, 1, size, file);
}

// The names are fixed when the batch starts; a file that takes one of them
// before its photo is written (another program, a second run) stays, and the
// photo takes the next number that is free and promised to no other photo.
TEST_F(WriteFaultTest, NameTakenAtTheMomentOfWritingGivesWayToTheNextFreeNumber) {
    batch_.output_dir = dir_ / "out";
    const std::vector<Destination> destinations = batch_destinations(batch_);
    fs::create_directories(batch_.output_dir);
    testing::write_bytes(destinations[1].path, {'n', 'e', 'w'});
    BatchRun alone;
    for (std::size_t i = 0; i < destinations.size(); ++i)
        alone.outcomes.push_back(process_photo(batch_, batch_.files[i], destinations[i].path));
    ASSERT_TRUE(alone.outcomes[1].framed) << alone.outcomes[1].error->what();
    EXPECT_EQ(alone.outcomes[1].destination, batch_.output_dir / "b_framed_2.jpg");
    expect_no_loss(batch_.output_dir, {{"b_framed.jpg", {'n', 'e', 'w'}}}, alone, "one photo");

    // In a batch: a.png twice, promised a_framed.jpg and a_framed_2.jpg; the
    // other run takes a_framed.jpg while the first is written.
    batch_.output_dir = dir_ / "out2";
    fs::create_directories(batch_.output_dir);
    batch_.files = {batch_.files[0], dir_ / "in2" / "a.png"};
    fs::create_directories(dir_ / "in2");
    fs::copy_file(batch_.files[0], batch_.files[1]);
    other_run_file = batch_.output_dir / "a_framed.jpg";
    const detail::FileWriteFunction previous =
        detail::set_file_write_function(write_after_other_run);
    const BatchRun in_batch = run(batch_, 1);
    detail::set_file_write_function(previous);
    other_run_file.clear();
    ASSERT_EQ(in_batch.outcomes.size(), 2u);
    for (const PhotoOutcome& outcome : in_batch.outcomes)
        ASSERT_TRUE(outcome.framed) << outcome.error->what();
    EXPECT_EQ(in_batch.outcomes[0].destination.filename(), "a_framed_3.jpg");
    EXPECT_EQ(in_batch.outcomes[1].destination.filename(), "a_framed_2.jpg");
    expect_no_loss(batch_.output_dir, {{"a_framed.jpg", {'o', 't', 'h', 'e', 'r'}}}, in_batch,
                   "batch");
}

// The disk fills up at the n-th block handed to the system, across the
// whole batch; the block is written in part, as a real full disk does.
std::atomic<int> writes_left{0};

std::size_t write_until_full(const void* data, std::size_t size, std::FILE* file) {
    if (writes_left.fetch_sub(1) > 0) return std::fwrite(data, 1, size, file);
    const std::size_t n = std::fwrite(data, 1, size / 2, file);
    errno = ENOSPC;
    return n;
}

TEST_F(WriteFaultTest, DiskFillingUpAtAnyBlockLosesNothing) {
    batch_.output_dir = dir_ / "out";
    fs::create_directories(batch_.output_dir);
    const detail::FileWriteFunction previous = detail::set_file_write_function(write_until_full);

    // How many blocks the whole batch hands over when nothing fails.
    constexpr int PLENTY = 1'000'000;
    writes_left = PLENTY;
    for (const PhotoOutcome& outcome : run(batch_, 1).outcomes) {
        ASSERT_TRUE(outcome.framed) << outcome.error->what();
        fs::remove(outcome.destination);
    }
    const int blocks = PLENTY - writes_left;
    ASSERT_GE(blocks, 6) << "each photo should take more than one block";

    const std::map<fs::path, Bytes> before = {{"a_framed.jpg", {'k', 'e', 'e', 'p'}},
                                              {"notes.txt", {'n'}}};
    for (const auto& [file, bytes] : before) testing::write_bytes(batch_.output_dir / file, bytes);
    struct FullCase {
        const char* name;
        int blocks_that_fit;
        int workers;
    };
    const FullCase cases[] = {
        {"full from the start", 0, 1},
        {"full inside the first photo", 1, 1},
        {"full half way", blocks / 2, 1},
        {"full at the last block", blocks - 1, 1},
        {"full half way, two workers", blocks / 2, 2},
        {"full at the last block, two workers", blocks - 1, 2},
    };
    for (const FullCase& c : cases) {
        writes_left = c.blocks_that_fit;
        const BatchRun result = run(batch_, c.workers);
        int failed = 0;
        for (const PhotoOutcome& outcome : result.outcomes) {
            if (!outcome.error) continue;
            ++failed;
            EXPECT_NE(std::string(outcome.error->what()).find("No space left on device"),
                      std::string::npos)
                << c.name << ": " << outcome.error->what();
        }
        EXPECT_GT(failed, 0) << c.name << ": the disk never filled up";
        expect_no_loss(batch_.output_dir, before, result, c.name);
        for (const PhotoOutcome& outcome : result.outcomes)
            if (outcome.framed) fs::remove(outcome.destination);
    }
    detail::set_file_write_function(previous);
}

// A mounted file system that is unmounted however the test ends (a failed
// assertion or an exception included), so that no run leaves one behind.
class Mount {
public:
    explicit Mount(fs::path at) : at_(std::move(at)) {}
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    ~Mount() {
        if (umount(at_.c_str()) != 0)
            ADD_FAILURE() << "umount " << at_ << ": " << std::strerror(errno);
    }

private:
    fs::path at_;
};

// A real full disk: a 2 MiB tmpfs, where the system allows mounting one.
TEST_F(WriteFaultTest, RealFullDiskLosesNothing) {
    const fs::path small = dir_ / "small";
    fs::create_directories(small);
    if (mount("ovanta-test", small.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    }
    const Mount mounted(small);
    const std::map<fs::path, Bytes> before = {{"existing.jpg", Bytes(600'000, 0x5A)}};
    testing::write_bytes(small / "existing.jpg", before.at("existing.jpg"));
    batch_.output_dir = small;
    const BatchRun result = run(batch_, 2);
    int failed = 0;
    for (const PhotoOutcome& outcome : result.outcomes) {
        if (!outcome.error) continue;
        ++failed;
        EXPECT_NE(std::string(outcome.error->what()).find("No space left on device"),
                  std::string::npos)
            << outcome.error->what();
    }
    EXPECT_GT(failed, 0) << "three framed photos of noise should not fit in 2 MiB";
    expect_no_loss(small, before, result, "tmpfs");
}

}  // namespace
}  // namespace ovanta
