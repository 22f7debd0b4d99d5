#include "imaging/profile_conversion.h"

#include <lcms2.h>

#include <cstring>
#include <optional>

#include "imaging/icc_profile.h"

namespace ovanta {
namespace {

// Profiles are closed as soon as the transform exists; the transform keeps
// what it needs.
struct ProfilePair {
    cmsHPROFILE source = nullptr;
    cmsHPROFILE srgb = nullptr;
    ~ProfilePair() {
        if (source != nullptr) cmsCloseProfile(source);
        if (srgb != nullptr) cmsCloseProfile(srgb);
    }
};

cmsHTRANSFORM make_transform(std::span<const std::uint8_t> profile, IccDataSpace space,
                             cmsUInt32Number input_format, cmsUInt32Number output_format,
                             cmsUInt32Number flags) {
    const std::optional<IccHeader> header = read_icc_header(profile);
    if (!header || header->data_space != space) return nullptr;
    ProfilePair profiles;
    profiles.source =
        cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    profiles.srgb = cmsCreate_sRGBProfile();
    if (profiles.source == nullptr || profiles.srgb == nullptr) return nullptr;
    return cmsCreateTransform(profiles.source, input_format, profiles.srgb, output_format,
                              static_cast<cmsUInt32Number>(header->rendering_intent), flags);
}

}  // namespace

namespace {

constexpr int NODES = 16;          // per ink axis
constexpr int STEP = 17;           // ink levels between nodes: 15 * 17 = 255
constexpr int LANE = 21;           // bits per channel in a packed colour
constexpr std::uint64_t LANE_MASK = (std::uint64_t{1} << LANE) - 1;

std::uint64_t pack10(const cmsUInt16Number rgb[3]) {
    std::uint64_t packed = 0;
    for (int c = 0; c < 3; ++c) {
        // 16 bits to 255 * 4 steps (two bits below the output's), rounded.
        const std::uint64_t v = (std::uint64_t{rgb[c]} * 1020 + 32767) / 65535;
        packed |= v << (LANE * c);
    }
    return packed;
}

// Tetrahedral interpolation in one cyan plane of the grid over magenta,
// yellow and black (axes a, b, c with strides sa, sb, 1): the cube's diagonal
// is split into six tetrahedra by the order of the three fractions. Each lane
// then holds at most 1020 * 17.
inline std::uint64_t tetrahedral(const std::uint64_t* g, std::uint32_t sa, std::uint32_t sb,
                                 std::uint32_t fa, std::uint32_t fb, std::uint32_t fc) {
    const std::uint64_t c000 = g[0];
    const std::uint64_t c111 = g[sa + sb + 1];
    if (fa >= fb) {
        if (fb >= fc) {  // a >= b >= c
            return c000 * (STEP - fa) + g[sa] * (fa - fb) + g[sa + sb] * (fb - fc) + c111 * fc;
        }
        if (fa >= fc) {  // a >= c > b
            return c000 * (STEP - fa) + g[sa] * (fa - fc) + g[sa + 1] * (fc - fb) + c111 * fb;
        }
        // c > a >= b
        return c000 * (STEP - fc) + g[1] * (fc - fa) + g[sa + 1] * (fa - fb) + c111 * fb;
    }
    if (fa >= fc) {  // b > a >= c
        return c000 * (STEP - fb) + g[sb] * (fb - fa) + g[sa + sb] * (fa - fc) + c111 * fc;
    }
    if (fb >= fc) {  // b >= c > a
        return c000 * (STEP - fb) + g[sb] * (fb - fc) + g[sb + 1] * (fc - fa) + c111 * fa;
    }
    // c > b > a
    return c000 * (STEP - fc) + g[1] * (fc - fb) + g[sb + 1] * (fb - fa) + c111 * fa;
}

}  // namespace

std::unique_ptr<CmykToSrgb> CmykToSrgb::create(std::span<const std::uint8_t> profile,
                                               bool inverted, int channels) {
    // The grid is evaluated without LittleCMS's own optimisation: it would
    // build a table of its own first, only to be sampled at these nodes.
    cmsHTRANSFORM transform = make_transform(profile, IccDataSpace::cmyk, TYPE_CMYK_16, TYPE_RGB_16,
                                             cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    if (transform == nullptr) return nullptr;
    auto conversion = std::unique_ptr<CmykToSrgb>(new CmykToSrgb());
    conversion->channels_ = channels;
    constexpr int COUNT = NODES * NODES * NODES * NODES;
    // Node order matches the grid: cyan slowest, then magenta, yellow, black.
    // Cyan is the linear axis, as in LittleCMS's own 4-input interpolation,
    // so that both cut the cells the same way.
    std::vector<cmsUInt16Number> inks(static_cast<std::size_t>(COUNT) * 4);
    for (int i = 0; i < COUNT; ++i) {
        const int c = i / (NODES * NODES * NODES), m = (i / (NODES * NODES)) % NODES;
        const int y = (i / NODES) % NODES, k = i % NODES;
        const int node[4] = {c, m, y, k};
        for (int ink = 0; ink < 4; ++ink) {
            inks[static_cast<std::size_t>(i) * 4 + ink] = static_cast<cmsUInt16Number>(node[ink] * STEP * 257);
        }
    }
    std::vector<cmsUInt16Number> rgb(static_cast<std::size_t>(COUNT) * 3);
    cmsDoTransform(transform, inks.data(), rgb.data(), COUNT);
    cmsDeleteTransform(transform);
    conversion->grid_.resize(COUNT);
    for (int i = 0; i < COUNT; ++i) conversion->grid_[i] = pack10(&rgb[static_cast<std::size_t>(i) * 3]);

    // Strides of cyan, magenta, yellow and black in the grid.
    const std::uint32_t strides[4] = {NODES * NODES * NODES, NODES * NODES, NODES, 1};
    for (int ink = 0; ink < 4; ++ink) {
        for (int stored = 0; stored < 256; ++stored) {
            const int v = inverted ? 255 - stored : stored;
            int node = v / STEP, fraction = v % STEP;
            if (node == NODES - 1) {  // 255 lies on the last node: the last cell's far end
                node = NODES - 2;
                fraction = STEP;
            }
            conversion->offset_[ink][stored] = static_cast<std::uint32_t>(node) * strides[ink];
            conversion->fraction_[ink][stored] = static_cast<std::uint8_t>(fraction);
        }
    }
    return conversion;
}

void CmykToSrgb::convert(const std::uint8_t* cmyk, std::uint8_t* out, int width) const {
    constexpr std::uint32_t SC = NODES * NODES * NODES, SM = NODES * NODES, SY = NODES;
    const std::uint64_t* grid = grid_.data();
    std::uint32_t last_ink = 0;
    std::uint8_t last[3] = {0, 0, 0};
    bool have_last = false;
    for (int x = 0; x < width; ++x, cmyk += 4, out += channels_) {
        std::uint32_t ink;
        std::memcpy(&ink, cmyk, 4);
        if (!have_last || ink != last_ink) {  // flat areas repeat one colour
            const std::uint64_t* g = grid + offset_[0][cmyk[0]] + offset_[1][cmyk[1]] +
                                     offset_[2][cmyk[2]] + offset_[3][cmyk[3]];
            const std::uint32_t fc = fraction_[0][cmyk[0]], fm = fraction_[1][cmyk[1]];
            const std::uint32_t fy = fraction_[2][cmyk[2]], fk = fraction_[3][cmyk[3]];
            const std::uint64_t lower = tetrahedral(g, SM, SY, fm, fy, fk);
            const std::uint64_t upper = fc == 0 ? 0 : tetrahedral(g + SC, SM, SY, fm, fy, fk);
            const std::uint64_t mixed = lower * (STEP - fc) + upper * fc;  // lanes <= 1020 * 289
            for (int c = 0; c < 3; ++c) {
                const std::uint64_t lane = (mixed >> (LANE * c)) & LANE_MASK;
                last[c] = static_cast<std::uint8_t>((lane + 578) / 1156);  // / (289 * 4), rounded
            }
            last_ink = ink;
            have_last = true;
        }
        out[0] = last[0];
        out[1] = last[1];
        out[2] = last[2];
        if (channels_ == 4) out[3] = 255;
    }
}

std::unique_ptr<GreyToSrgbTable> grey_to_srgb_table(std::span<const std::uint8_t> profile) {
    cmsHTRANSFORM transform =
        make_transform(profile, IccDataSpace::grey, TYPE_GRAY_8, TYPE_RGB_8, cmsFLAGS_NOCACHE);
    if (transform == nullptr) return nullptr;
    std::uint8_t levels[256];
    for (int i = 0; i < 256; ++i) levels[i] = static_cast<std::uint8_t>(i);
    auto table = std::make_unique<GreyToSrgbTable>();
    cmsDoTransform(transform, levels, table->data(), 256);
    cmsDeleteTransform(transform);
    return table;
}

void apply_grey_table(const GreyToSrgbTable& table, std::uint8_t* pixels, std::size_t count,
                      int channels) {
    for (std::size_t i = 0; i < count; ++i, pixels += channels) {
        const std::array<std::uint8_t, 3>& colour = table[pixels[0]];
        pixels[0] = colour[0];
        pixels[1] = colour[1];
        pixels[2] = colour[2];
    }
}

}  // namespace ovanta
