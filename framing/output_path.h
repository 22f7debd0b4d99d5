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

// The destination of `source` in `output_dir`: "{stem}_framed.jpg", or the first
// free "{stem}_framed_{index}.jpg" (index 2, 3, ...) when that name exists as
// any kind of entry or is in `reserved`. Creates nothing. The caller adds the
// result to `reserved` before asking for the next photo.
std::filesystem::path output_path(const std::filesystem::path& source,
                                  const std::filesystem::path& output_dir,
                                  const ReservedPaths* reserved = nullptr);

// Path text folded for comparison without letter case (ASCII letters only
// fold; other characters compare as they stand).
std::string folded_path_key(const std::filesystem::path& path);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_OUTPUT_PATH_H_
