#include "framing/output_path.h"

#include "framing/assets.h"

namespace ovanta {

std::string folded_path_key(const std::filesystem::path& path) {
    const std::u8string text = path.lexically_normal().u8string();
    std::string key(text.begin(), text.end());
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

void ReservedPaths::add(const std::filesystem::path& path) { keys_.insert(folded_path_key(path)); }

bool ReservedPaths::contains(const std::filesystem::path& path) const {
    return keys_.contains(folded_path_key(path));
}

std::filesystem::path output_path(const std::filesystem::path& source,
                                  const std::filesystem::path& output_dir,
                                  const ReservedPaths* reserved) {
    const std::u8string stem = source.stem().u8string();
    const auto name = [&](const std::u8string& suffix) {
        return output_dir / std::filesystem::path(stem + suffix);
    };
    std::filesystem::path candidate = name(u8"_framed.jpg");
    for (long long index = 2; entry_exists(candidate) || (reserved && reserved->contains(candidate));
         ++index) {
        const std::string number = std::to_string(index);
        candidate = name(u8"_framed_" + std::u8string(number.begin(), number.end()) + u8".jpg");
    }
    return candidate;
}

}  // namespace ovanta
