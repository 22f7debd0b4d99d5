// The programs as an installed system meets them: a real `cmake --install`
// into a staging folder (DESTDIR), as the package is made, run from another
// working folder; the documented find | ovanta-frame pipeline; and the manual
// page and shell completion checked against the program's own options.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "framing/frame_template.h"
#include "framing/photo_list.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

std::string text_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `argv` (argv[0] a path) in `cwd` with `env` added to the environment
// and standard input from /dev/null; collects its output through files, so
// that a large output cannot stall it.
ProgramRun run_program(const std::vector<std::string>& argv, const fs::path& cwd,
                       const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const fs::path capture = testing::fresh_temp_dir("install_capture");
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open((capture / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open((capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0) {
            _exit(126);
        }
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return ProgramRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text_of(capture / "out"),
                      text_of(capture / "err")};
}

// The staging folder of one `cmake --install` per test process.
const fs::path& staged_install() {
    static const fs::path stage = [] {
        const fs::path folder = testing::fresh_temp_dir("install_stage");
        const ProgramRun install =
            run_program({OVANTA_CMAKE_COMMAND, "--install", OVANTA_BINARY_DIR, "--prefix", "/usr"},
                        folder, {{"DESTDIR", folder.string()}});
        EXPECT_EQ(install.status, 0) << install.out << install.err;
        return folder;
    }();
    return stage;
}

// ovanta-frame --help, split by what the options belong to.
struct HelpOptions {
    std::set<std::string> frame;   // framing photos, and --help, --version
    std::set<std::string> layout;  // the layout subcommand
    std::set<std::string> subcommands;
};

HelpOptions help_options() {
    std::ostringstream out, err;
    EXPECT_EQ(cli::run_cli({"--help"}, cli::Console{out, err, false}), cli::EXIT_ALL_FRAMED);
    HelpOptions options;
    static const std::regex option("(^|[\\s\\[|,])(--?[A-Za-z0-9][A-Za-z0-9-]*)");
    static const std::regex subcommand("ovanta-frame ([a-z]+)");
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        // What a line names comes before its description, which follows a
        // gap of two spaces or more.
        line.erase(0, line.find_first_not_of(' '));
        line = line.substr(0, line.find("  "));
        std::smatch match;
        const bool layout = line.find("ovanta-frame layout") != std::string::npos;
        if (std::regex_search(line, match, subcommand)) options.subcommands.insert(match[1]);
        for (auto it = std::sregex_iterator(line.begin(), line.end(), option);
             it != std::sregex_iterator(); ++it) {
            (layout ? options.layout : options.frame).insert((*it)[2]);
        }
    }
    EXPECT_TRUE(options.frame.contains("--output") && options.layout.contains("--size"))
        << out.str();
    return options;
}

struct InstalledFile {
    const char* name;
    std::string path;  // under the staging folder
    bool window_only;
};

TEST(Install, PutsEveryFileInItsPlace) {
    const std::string id = OVANTA_APP_ID;
    std::vector<InstalledFile> files = {
        {"the command-line program", "usr/bin/ovanta-frame", false},
        {"the window program", "usr/bin/ovanta", true},
        {"the brand logo", "usr/share/ovanta/assets/brand_logo.png", false},
        {"a template card", "usr/share/ovanta/assets/templates/sample6_preview.png", false},
        {"the menu entry", "usr/share/applications/" + id + ".desktop", true},
        {"the metadata", "usr/share/metainfo/" + id + ".metainfo.xml", true},
        {"the scalable icon", "usr/share/icons/hicolor/scalable/apps/" + id + ".svg", true},
        {"the shell completion", "usr/share/bash-completion/completions/ovanta-frame", false},
        {"the manual of ovanta-frame", "usr/share/man/man1/ovanta-frame.1.gz", false},
        {"the manual of ovanta", "usr/share/man/man1/ovanta.1.gz", true},
        {"the built-in font's licence", "usr/share/doc/ovanta/LICENSE-ovanta-default-sans.txt",
         false},
    };
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        files.push_back(
            {"an icon", "usr/share/icons/hicolor/" + folder + "/apps/" + id + ".png", true});
    }
    const fs::path& stage = staged_install();
    for (const InstalledFile& file : files) {
        if (file.window_only && !OVANTA_WITH_WINDOW) continue;
        EXPECT_TRUE(fs::is_regular_file(stage / file.path)) << file.name << ": " << file.path;
    }
    if (OVANTA_WITH_WINDOW) {
        const ProgramRun version =
            run_program({(stage / "usr/bin/ovanta").string(), "--version"}, stage);
        EXPECT_EQ(version.status, 0) << version.err;
        EXPECT_TRUE(version.out.starts_with("ovanta ")) << version.out;
    }
}

// Installed anywhere, the program finds its logo in its own share folder and
// not through the working folder: framed from elsewhere, its photo is the
// build tree's (whose assets lie beside it), and not one without a logo.
TEST(Install, InstalledProgramFramesWithThePackagedLogo) {
    const fs::path& stage = staged_install();
    const fs::path elsewhere = testing::fresh_temp_dir("install_elsewhere");
    testing::write_test_png(elsewhere / "photo.png", testing::asymmetric_image(600, 400));
    const std::string installed = (stage / "usr/bin/ovanta-frame").string();
    const auto frame = [&](const std::string& program, const std::string& out,
                           std::vector<std::string> options) {
        std::vector<std::string> argv{program, "photo.png", "-o", out};
        argv.insert(argv.end(), options.begin(), options.end());
        const ProgramRun run = run_program(argv, elsewhere);
        EXPECT_EQ(run.status, 0) << out << ": " << run.err;
        return text_of(elsewhere / out / "photo_framed.jpg");
    };
    const std::string with_logo = frame(installed, "installed", {});
    const std::string without_logo = frame(installed, "no-logo", {"--no-logo"});
    const std::string build_tree = frame(OVANTA_FRAME_EXE, "build-tree", {});
    ASSERT_FALSE(with_logo.empty());
    EXPECT_NE(with_logo, without_logo);
    EXPECT_TRUE(with_logo == build_tree) << "the installed program drew another brand mark";
}

// The pipeline the manual and README give, over names that an argument list
// or a line-based list would break: spaces, a line break, a leading dash, a
// quote. A file that is no photo is skipped without failing the run.
TEST(Install, FindPrint0PipelineFramesEveryName) {
    const fs::path dir = testing::fresh_temp_dir("install_pipeline");
    const fs::path photos = dir / "my photos";
    const std::vector<std::string> names = {"a b.jpg", "line\nbreak.jpg", "-dash.jpg", "it's.JPG",
                                            "sub folder/c d.jpg"};
    for (const std::string& name : names) {
        fs::create_directories((photos / name).parent_path());
        testing::write_test_jpeg(photos / name, testing::asymmetric_image(48, 32));
    }
    testing::write_bytes(photos / "notes.txt", {'x'});
    const ProgramRun run = run_program(
        {"/bin/sh", "-c", "find \"$1\" -type f -print0 | \"$2\" -0 --files-from - -o framed", "sh",
         photos.string(), OVANTA_FRAME_EXE},
        dir);
    EXPECT_EQ(run.status, 0) << run.err;
    std::set<std::string> framed;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "framed"))
        framed.insert(entry.path().filename().string());
    EXPECT_EQ(framed,
              (std::set<std::string>{"a b_framed.jpg", "line\nbreak_framed.jpg", "-dash_framed.jpg",
                                     "it's_framed.jpg", "c d_framed.jpg"}))
        << run.err;
    EXPECT_NE(run.err.find("framed 5 of 5 photos"), std::string::npos) << run.err;
}

// Every option and subcommand --help shows is in the manual page.
TEST(Install, ManualPageNamesEveryOptionAndSubcommand) {
    std::string manual = text_of(fs::path(OVANTA_PACKAGING_DIR) / "ovanta-frame.1");
    ASSERT_FALSE(manual.empty());
    manual = std::regex_replace(manual, std::regex("\\\\-"), "-");
    const HelpOptions help = help_options();
    std::set<std::string> options = help.frame;
    options.insert(help.layout.begin(), help.layout.end());
    for (const std::string& option : options) {
        const std::regex word("(^|[^A-Za-z0-9-])" + option + "($|[^A-Za-z0-9-])");
        EXPECT_TRUE(std::regex_search(manual, word)) << option;
    }
    for (const std::string& subcommand : help.subcommands) {
        EXPECT_NE(manual.find(".B ovanta-frame " + subcommand), std::string::npos) << subcommand;
    }
}

// What bash offers after `ovanta-frame` for the words typed so far, in `cwd`.
std::set<std::string> completions(const std::vector<std::string>& words, const fs::path& cwd) {
    std::string script =
        "source \"$1\"; shift; COMP_WORDS=(ovanta-frame \"$@\"); "
        "COMP_CWORD=$#; _ovanta_frame 2>/dev/null; "
        "for word in \"${COMPREPLY[@]}\"; do printf '%s\\0' \"$word\"; done";
    std::vector<std::string> argv{"/bin/bash",
                                  "--norc",
                                  "--noprofile",
                                  "-c",
                                  script,
                                  "bash",
                                  (fs::path(OVANTA_PACKAGING_DIR) / "ovanta-frame").string()};
    argv.insert(argv.end(), words.begin(), words.end());
    const ProgramRun run = run_program(argv, cwd);
    EXPECT_EQ(run.status, 0) << run.err;
    std::set<std::string> offered;
    std::istringstream out(run.out);
    for (std::string word; std::getline(out, word, '\0');) offered.insert(word);
    return offered;
}

struct CompletionCase {
    const char* name;
    std::vector<std::string> words;  // the last is being completed
    std::set<std::string> offered;
};

TEST(Install, CompletionOffersOptionsTemplatesAndPhotoNames) {
    if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no bash here";
    const fs::path dir = testing::fresh_temp_dir("install_completion");
    // The names offered are those the photo list accepts, so the test
    // follows the list when a type joins it.
    std::set<std::string> photos{"folder"};
    fs::create_directories(dir / "folder");
    for (const char* name : {"a.jpg", "B.JPEG", "c.Png", "d.heic", "e.webp", "f.tiff", "g.txt",
                             "h.jpg.txt", "i.avif", "j.tif", "k", "with space.png"}) {
        testing::write_bytes(dir / name, {1});
        if (is_supported_photo(name)) photos.insert(name);
    }
    testing::write_bytes(dir / ".jpg", {1});  // no name before the dot: no photo
    const HelpOptions help = help_options();
    std::set<std::string> templates(TEMPLATE_IDS.begin(), TEMPLATE_IDS.end());
    std::set<std::string> s_templates;
    for (const std::string& id : templates)
        if (id.starts_with("s")) s_templates.insert(id);
    std::set<std::string> first_word = photos;
    first_word.insert({"palette", "caption", "layout"});

    const CompletionCase cases[] = {
        {"photos, folders and subcommands first", {""}, first_word},
        {"photos and folders after an option", {"--no-logo", ""}, photos},
        {"photos for the palette command", {"palette", ""}, photos},
        {"template ids", {"-t", ""}, templates},
        {"template ids by prefix", {"--template", "s"}, s_templates},
        {"folders for the output", {"-o", ""}, {"folder"}},
        {"a name with a space typed escaped", {"with\\ "}, {"with space.png"}},
    };
    for (const CompletionCase& c : cases) {
        EXPECT_EQ(completions(c.words, dir), c.offered) << c.name;
    }
    const std::set<std::string> frame_options = completions({"-"}, dir);
    for (const std::string& option : help.frame)
        EXPECT_TRUE(frame_options.contains(option)) << "framing option " << option;
    const std::set<std::string> layout_options = completions({"layout", "--"}, dir);
    for (const std::string& option : help.layout) {
        if (option.starts_with("--")) {
            EXPECT_TRUE(layout_options.contains(option)) << "layout option " << option;
        }
    }
}

}  // namespace
}  // namespace ovanta
