// ovanta-frame run as a program, in the situations only a whole process
// meets: signals, a closed standard output, system limits on threads, and a
// second run writing into the same folder at the same time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How a child process is started.
struct Launch {
    std::vector<std::string> args;                     // after the program name
    fs::path err_file;                                 // standard error goes here
    int out_fd = -1;                                   // standard output, or /dev/null when -1
    std::optional<rlimit> stack_limit = std::nullopt;  // RLIMIT_STACK for the child
};

pid_t start(const Launch& launch) {
    const pid_t child = fork();
    if (child != 0) return child;
    const int err = open(launch.err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int out = launch.out_fd >= 0 ? launch.out_fd : open("/dev/null", O_WRONLY);
    if (err < 0 || out < 0 || dup2(err, 2) < 0 || dup2(out, 1) < 0) _exit(126);
    if (launch.stack_limit && setrlimit(RLIMIT_STACK, &*launch.stack_limit) != 0) _exit(125);
    // As a shell starts a command: every signal in its default state, so a
    // closed pipe is felt as SIGPIPE.
    for (const int signal_number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
        signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char*> argv{const_cast<char*>("ovanta-frame")};
    for (const std::string& arg : launch.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(OVANTA_FRAME_EXE, argv.data());
    _exit(127);
}

// Waits for the child at most `limit`; kills it and returns nullopt when it
// does not end by then.
std::optional<int> wait_for(pid_t child, std::chrono::seconds limit = 120s) {
    int status = 0;
    for (const auto deadline = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < deadline;) {
        if (waitpid(child, &status, WNOHANG) == child) return status;
        std::this_thread::sleep_for(5ms);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return std::nullopt;
}

std::string text_of(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Folder {
    int framed = 0;       // complete framed files
    int temporaries = 0;  // hidden temporary files
    int broken = 0;       // final names that do not decode
};

Folder look_into(const fs::path& out) {
    Folder folder;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(out, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".")) {
            ++folder.temporaries;
        } else if (testing::decodes_completely(entry.path())) {
            ++folder.framed;
        } else {
            ++folder.broken;
        }
    }
    return folder;
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing::fresh_temp_dir("process"); }

    // `count` photos of noise (which compresses badly, so each takes a
    // while to write) named 1.jpg, 2.jpg, ... in a folder of their own.
    fs::path photos(const std::string& folder, int count, int width, int height) {
        const fs::path in = dir_ / folder;
        fs::create_directories(in);
        Image noise(width, height, 3);
        std::mt19937 random(5);
        for (std::size_t i = 0; i < noise.size_bytes(); ++i)
            noise.data()[i] = static_cast<std::uint8_t>(random());
        for (int i = 1; i <= count; ++i)
            testing::write_test_jpeg(in / (std::to_string(i) + ".jpg"), noise);
        return in;
    }

    fs::path dir_;
};

struct SignalCase {
    const char* name;
    int signal_number;
};

// Stopped by a signal: no new photo starts, the photos being written leave no
// temporary file, the summary says what was written, and the program ends by
// the signal as the shell expects.
TEST_F(ProcessTest, SignalStopsTheRunCleanly) {
    const fs::path in = photos("in", 6, 2000, 1500);
    const SignalCase cases[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
    for (const SignalCase& c : cases) {
        const fs::path out = dir_ / (std::string("out-") + c.name);
        fs::create_directories(out);
        const fs::path err = dir_ / (std::string("err-") + c.name);
        const pid_t child = start({{in.string(), "-o", out.string(), "-j", "2"}, err});
        bool sent = false;
        for (const auto deadline = std::chrono::steady_clock::now() + 60s;
             !sent && std::chrono::steady_clock::now() < deadline;) {
            if (look_into(out).temporaries > 0) sent = kill(child, c.signal_number) == 0;
            std::this_thread::sleep_for(1ms);
        }
        const std::optional<int> status = wait_for(child);
        ASSERT_TRUE(sent) << c.name << ": no photo was being written";
        ASSERT_TRUE(status) << c.name << ": still running after the signal";
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal_number)
            << c.name << ": ended with status " << *status << "\n"
            << text_of(err);
        const Folder folder = look_into(out);
        EXPECT_EQ(folder.temporaries, 0) << c.name << ": temporary files left";
        EXPECT_EQ(folder.broken, 0) << c.name;
        EXPECT_LT(folder.framed, 6) << c.name << ": the run was not stopped";
        const std::string summary = "framed " + std::to_string(folder.framed) + " of 6 photos";
        EXPECT_NE(text_of(err).find(summary), std::string::npos) << c.name << ": " << text_of(err);
        EXPECT_NE(text_of(err).find(std::string("interrupted by ") + c.name), std::string::npos)
            << c.name << ": " << text_of(err);
    }
}

// `ovanta-frame --json DIR | head -n 1`: the reader goes away after one line,
// and every photo is framed all the same.
TEST_F(ProcessTest, ClosedStandardOutputDoesNotCutTheRunShort) {
    const fs::path in = photos("in", 8, 800, 600);
    const fs::path out = dir_ / "out";
    int channel[2];
    // Close-on-exec: the child must not hold the reading end open itself.
    ASSERT_EQ(pipe2(channel, O_CLOEXEC), 0);
    const pid_t child =
        start({{"--json", in.string(), "-o", out.string(), "-j", "2"}, dir_ / "err", channel[1]});
    close(channel[1]);
    std::string first_line;
    for (char c; read(channel[0], &c, 1) == 1 && c != '\n';) first_line += c;
    close(channel[0]);
    const std::optional<int> status = wait_for(child);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "\n"
                                                                 << text_of(dir_ / "err");
    EXPECT_NE(first_line.find("\"destination\""), std::string::npos) << first_line;
    EXPECT_EQ(look_into(out).framed, 8);
    EXPECT_NE(text_of(dir_ / "err").find("framed 8 of 8 photos"), std::string::npos);
}

// With so large a stack per thread that no thread can be started, the run
// frames on its main thread and says so.
TEST_F(ProcessTest, NoWorkerThreadFramesOnTheMainThread) {
    const fs::path in = photos("in", 3, 64, 48);
    const fs::path out = dir_ / "out";
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
    const rlim_t huge = rlim_t{1} << 40;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < huge) {
        GTEST_SKIP() << "the stack limit cannot be raised here";
    }
    const pid_t child = start({{in.string(), "-o", out.string(), "-j", "2"},
                               dir_ / "err",
                               -1,
                               rlimit{huge, limit.rlim_max}});
    const std::optional<int> status = wait_for(child);
    ASSERT_TRUE(status);
    const std::string err = text_of(dir_ / "err");
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "\n"
                                                                 << err;
    EXPECT_EQ(look_into(out).framed, 3) << err;
    EXPECT_NE(err.find("framed 3 of 3 photos"), std::string::npos) << err;
}

// Two runs started together on the same photos into the same folder: each
// takes the next free number where the other was first, both succeed, and
// nothing is overwritten.
TEST_F(ProcessTest, TwoRunsIntoOneFolderBothSucceed) {
    const fs::path in = photos("in", 10, 300, 200);
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    const pid_t first = start({{in.string(), "-o", out.string(), "-j", "2"}, dir_ / "err1"});
    const pid_t second = start({{in.string(), "-o", out.string(), "-j", "2"}, dir_ / "err2"});
    const std::optional<int> first_status = wait_for(first);
    const std::optional<int> second_status = wait_for(second);
    ASSERT_TRUE(first_status && second_status);
    EXPECT_TRUE(WIFEXITED(*first_status) && WEXITSTATUS(*first_status) == 0)
        << text_of(dir_ / "err1");
    EXPECT_TRUE(WIFEXITED(*second_status) && WEXITSTATUS(*second_status) == 0)
        << text_of(dir_ / "err2");
    const Folder folder = look_into(out);
    EXPECT_EQ(folder.framed, 20);
    EXPECT_EQ(folder.temporaries + folder.broken, 0);
}

}  // namespace
}  // namespace ovanta
