// A main for one fuzz target in place of libFuzzer's: it hands every input
// named on the command line to the target's own LLVMFuzzerTestOneInput once,
// so that a kept input is replayed through exactly the code that was fuzzed,
// with the target's own checks, in any build and with any compiler.
//
// Usage: fuzz_replay_<target> FILE|FOLDER...
//
// A folder stands for the regular files in it and below, in name order. Each
// input's name is printed before it runs, so the last name printed is the one
// that killed the process when a check traps or a sanitizer stops it. Exit
// status: 0 when every input ran, 1 when an argument names nothing readable,
// no input was found, or the target threw or returned a reserved value.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional in a target, as libFuzzer has it: a weak declaration reads as null
// when the target defines none.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// The inputs an argument stands for, appended to `inputs`; false when it names
// nothing that can be listed.
bool collect_inputs(const fs::path& argument, std::vector<fs::path>& inputs) {
    std::error_code error;
    if (fs::is_regular_file(argument, error)) {
        inputs.push_back(argument);
        return true;
    }
    if (!fs::is_directory(argument, error)) return false;
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(argument, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error)) found.push_back(it->path());
    }
    if (error) return false;
    // Directory order differs between machines; a fixed order makes two runs
    // comparable.
    std::sort(found.begin(), found.end());
    inputs.insert(inputs.end(), found.begin(), found.end());
    return true;
}

// The file's bytes in a heap block of exactly their size, as libFuzzer hands
// them over, so that AddressSanitizer sees a read one byte past the end.
bool read_input(const fs::path& path, std::unique_ptr<std::uint8_t[]>& data, std::size_t& size) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    if (file.bad()) return false;
    size = bytes.size();
    data = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::copy(bytes.begin(), bytes.end(), data.get());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);

    bool failed = false;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (!collect_inputs(argv[i], inputs)) {
            std::fprintf(stderr, "replay: %s: no such file or folder\n", argv[i]);
            failed = true;
        }
    }
    if (inputs.empty()) {
        // A folder emptied or misnamed by mistake must not pass as replayed.
        std::fprintf(stderr, "replay: no inputs found\n");
        return 1;
    }

    for (const fs::path& path : inputs) {
        const std::string name = path.string();
        std::printf("%s\n", name.c_str());
        // Printed before the target runs: a trap or a sanitizer ends the
        // process without flushing.
        std::fflush(stdout);
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
        if (!read_input(path, data, size)) {
            std::fprintf(stderr, "replay: %s: cannot read\n", name.c_str());
            failed = true;
            continue;
        }
        try {
            // 0 keeps an input, -1 tells libFuzzer not to; anything else is
            // reserved and libFuzzer stops on it.
            const int result = LLVMFuzzerTestOneInput(data.get(), size);
            if (result != 0 && result != -1) {
                std::fprintf(stderr, "replay: %s: the target returned %d\n", name.c_str(), result);
                failed = true;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "replay: %s: the target threw: %s\n", name.c_str(), e.what());
            failed = true;
        } catch (...) {
            std::fprintf(stderr, "replay: %s: the target threw\n", name.c_str());
            failed = true;
        }
    }
    std::printf("replay: %zu inputs%s\n", inputs.size(), failed ? ", with failures" : "");
    return failed ? 1 : 0;
}
