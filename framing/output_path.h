#ifndef OVANTA_FRAMING_OUTPUT_PATH_H_
#define OVANTA_FRAMING_OUTPUT_PATH_H_

#include <filesystem>
#include <string>
#include <unordered_set>

namespace ovanta {

// Destinations already promised to earlier photos of one batch. Paths compare
// without letter case on every platform, so a batch stays safe on
// case-insensitive volumes. Used by one batch's coordinating thread only.
class ReservedPaths {
public:
    void add(const std::filesystem::path& path);
    bool contains(const std::filesystem::path& path) const;

private:
    std::unordered_set<std::string> keys_;
};

// The numbered search for a free output name gives up after this index.
inline constexpr int MAX_OUTPUT_INDEX = 100'000;

// The destination of `source` in `output_dir`: "{stem}_framed.jpg", or the first
// free "{stem}_framed_{index}.jpg" (index 2, 3, ... up to MAX_OUTPUT_INDEX)
// when that name exists as any kind of entry or is in `reserved`. The name
// keeps the bytes of the photo's stem. Creates nothing. The caller adds the
// result to `reserved` before asking for the next photo. Throws Error:
// name_unexaminable when the system cannot say whether a name exists (no
// permission to search the folder, a link loop, a path too long), with the
// system's words; no_free_name when every number is taken.
std::filesystem::path output_path(const std::filesystem::path& source,
                                  const std::filesystem::path& output_dir,
                                  const ReservedPaths* reserved = nullptr);

// Whether `path` exists as any kind of entry, a dangling link included. A
// missing folder on the way means not taken. Throws Error (name_unexaminable)
// when the system cannot tell.
bool name_taken(const std::filesystem::path& path);

// Path text folded for comparison without letter case (ASCII letters only
// fold; other characters compare as they stand).
std::string folded_path_key(const std::filesystem::path& path);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_OUTPUT_PATH_H_
