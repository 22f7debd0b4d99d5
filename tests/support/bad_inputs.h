#ifndef OVANTA_TESTS_SUPPORT_BAD_INPUTS_H_
#define OVANTA_TESTS_SUPPORT_BAD_INPUTS_H_

// A corpus of damaged and hostile inputs with a photo extension, built from
// the fixture generators, for tests that run whole batches over them (and as
// seeds for anyone probing the decoders by hand: tests/make_bad_inputs).

#include <filesystem>
#include <string>
#include <vector>

namespace ovanta::testing {

struct BadInput {
    std::string file;     // name inside the corpus folder
    std::string problem;  // words the failure line must hold; "" when the photo frames
    std::string note;     // what is wrong with it
};

// Writes the corpus into `folder` (created when missing) and returns its
// entries in a fixed order. Entries whose `problem` is empty are photos whose
// damage lies only in metadata that framing can do without. Also writes
// "vanishing.jpg" (a good photo for callers to delete after listing) and a
// folder named "x.jpg", neither of which is in the list.
std::vector<BadInput> write_bad_input_corpus(const std::filesystem::path& folder);

}  // namespace ovanta::testing

#endif  // OVANTA_TESTS_SUPPORT_BAD_INPUTS_H_
