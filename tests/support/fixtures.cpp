#include "tests/support/fixtures.h"

#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <stdexcept>

namespace ovanta::testing {

std::filesystem::path fresh_temp_dir(std::string_view name) {
    const char* root = std::getenv("OVANTA_TEST_TMP");
    std::filesystem::path base =
        root != nullptr && *root != '\0' ? std::filesystem::path(root)
                                         : std::filesystem::temp_directory_path() / "ovanta-tests";
    const std::filesystem::path dir = base / std::string(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::optional<std::filesystem::path> samples_dir() {
    const char* dir = std::getenv("OVANTA_SAMPLES_DIR");
    if (dir == nullptr || *dir == '\0' || !std::filesystem::is_directory(dir)) return std::nullopt;
    return std::filesystem::path(dir);
}

Image asymmetric_image(int width, int height, int channels) {
    Image image(width, height, channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
            p[2] = static_cast<std::uint8_t>((x < width / 3 && y < height / 3) ? 255 : 40);
            if (channels == 4) p[3] = static_cast<std::uint8_t>(255 - (x + y) % 64);
        }
    }
    return image;
}

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write fixture " + path.string());
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace ovanta::testing
