#include "colour/profile_conversion.h"

#include <lcms2.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "colour/icc_profile.h"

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

constexpr int NODES = 16;  // per ink axis
constexpr int STEP = 17;   // ink levels between nodes: 15 * 17 = 255
constexpr int LANE = 21;   // bits per channel in a packed colour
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

// The tetrahedron of a grid cell that holds a point, by the order of its
// three fractions (magenta, yellow, black): indices of the largest, middle and
// smallest, for each outcome of the three comparisons fm >= fy, fy >= fk,
// fm >= fk (bits 0, 1, 2). Looked up rather than branched on: in a photo's
// grain the order changes from pixel to pixel and branches would mispredict.
constexpr std::uint8_t ORDER[8][3] = {
    {2, 1, 0},  // k > y > m
    {2, 0, 1},  // k > m >= y
    {1, 2, 0},  // y >= k > m
    {0, 1, 2},  // cannot happen
    {0, 1, 2},  // cannot happen
    {0, 2, 1},  // m >= k > y
    {1, 0, 2},  // y > m >= k
    {0, 1, 2},  // m >= y >= k
};

}  // namespace

std::unique_ptr<CmykToSrgb> CmykToSrgb::create(std::span<const std::uint8_t> profile, bool inverted,
                                               int channels) {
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
            inks[static_cast<std::size_t>(i) * 4 + ink] =
                static_cast<cmsUInt16Number>(node[ink] * STEP * 257);
        }
    }
    std::vector<cmsUInt16Number> rgb(static_cast<std::size_t>(COUNT) * 3);
    cmsDoTransform(transform, inks.data(), rgb.data(), COUNT);
    cmsDeleteTransform(transform);
    conversion->grid_.resize(COUNT);
    for (int i = 0; i < COUNT; ++i)
        conversion->grid_[i] = pack10(&rgb[static_cast<std::size_t>(i) * 3]);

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
    constexpr std::uint32_t SC = NODES * NODES * NODES;
    constexpr std::uint32_t STRIDES[3] = {NODES * NODES, NODES, 1};  // magenta, yellow, black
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
            const std::uint32_t fc = fraction_[0][cmyk[0]];
            const std::uint32_t f[3] = {fraction_[1][cmyk[1]], fraction_[2][cmyk[2]],
                                        fraction_[3][cmyk[3]]};
            const std::uint8_t* order =
                ORDER[(f[0] >= f[1]) | ((f[1] >= f[2]) << 1) | ((f[0] >= f[2]) << 2)];
            // Tetrahedral interpolation over magenta, yellow and black: from
            // the cell's first corner along its largest, middle and smallest
            // fraction to the opposite corner (each lane <= 1020 * 17).
            const std::uint32_t first = STRIDES[order[0]];
            const std::uint32_t second = first + STRIDES[order[1]];
            const std::uint32_t last_corner = STRIDES[0] + STRIDES[1] + STRIDES[2];
            const std::uint64_t w0 = STEP - f[order[0]], w1 = f[order[0]] - f[order[1]];
            const std::uint64_t w2 = f[order[1]] - f[order[2]], w3 = f[order[2]];
            const std::uint64_t lower =
                g[0] * w0 + g[first] * w1 + g[second] * w2 + g[last_corner] * w3;
            // ... in both cyan planes of the cell, then linearly in cyan.
            const std::uint64_t* h = g + SC;
            const std::uint64_t upper =
                fc == 0 ? 0 : h[0] * w0 + h[first] * w1 + h[second] * w2 + h[last_corner] * w3;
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

// Bands cycle through a small ring: the decoder fills one while the helper
// converts those before it.
struct CmykBandPipeline::Shared {
    static constexpr int BANDS = 8;
    std::vector<std::uint8_t> buffers;
    std::mutex lock;
    std::condition_variable changed;
    struct Band {
        int first = 0;
        int rows = 0;
    };
    std::deque<std::pair<int, Band>> waiting;  // (buffer, band) handed over, in order
    std::vector<int> free;                     // buffers the decoder may fill
    int filling = -1;                          // the buffer next_band gave out
    bool converting = false;
    bool stop = false;
    std::thread helper;
    bool threaded = false;
};

CmykBandPipeline::CmykBandPipeline(const CmykToSrgb& conversion, int width, int rows_per_band,
                                   std::uint8_t* pixels, std::size_t stride, bool helper)
    : conversion_(conversion),
      width_(width),
      band_bytes_(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(rows_per_band)),
      pixels_(pixels),
      stride_(stride),
      shared_(std::make_unique<Shared>()) {
    shared_->buffers.resize(band_bytes_ * Shared::BANDS);
    for (int i = Shared::BANDS - 1; i >= 0; --i) shared_->free.push_back(i);
    if (!helper) return;
    try {
        shared_->helper = std::thread([this] { run(); });
        shared_->threaded = true;
    } catch (const std::system_error&) {
        // No thread to be had (process limits): convert as the bands come.
    }
}

CmykBandPipeline::~CmykBandPipeline() {
    if (!shared_->threaded) return;
    {
        const std::lock_guard<std::mutex> guard(shared_->lock);
        shared_->stop = true;
    }
    shared_->changed.notify_all();
    shared_->helper.join();
}

std::uint8_t* CmykBandPipeline::next_band() {
    std::unique_lock<std::mutex> guard(shared_->lock);
    shared_->changed.wait(guard, [this] { return !shared_->free.empty(); });
    shared_->filling = shared_->free.back();
    shared_->free.pop_back();
    return shared_->buffers.data() + band_bytes_ * static_cast<std::size_t>(shared_->filling);
}

void CmykBandPipeline::submit(int first, int rows) {
    const int buffer = shared_->filling;
    if (!shared_->threaded) {
        const std::uint8_t* band =
            shared_->buffers.data() + band_bytes_ * static_cast<std::size_t>(buffer);
        for (int i = 0; i < rows; ++i) {
            conversion_.convert(band + static_cast<std::size_t>(width_) * 4 * i,
                                pixels_ + stride_ * static_cast<std::size_t>(first + i), width_);
        }
        const std::lock_guard<std::mutex> guard(shared_->lock);
        shared_->free.push_back(buffer);
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(shared_->lock);
        shared_->waiting.push_back({buffer, {first, rows}});
    }
    shared_->changed.notify_all();
}

void CmykBandPipeline::finish() {
    std::unique_lock<std::mutex> guard(shared_->lock);
    shared_->changed.wait(guard,
                          [this] { return shared_->waiting.empty() && !shared_->converting; });
}

void CmykBandPipeline::run() {
    std::unique_lock<std::mutex> guard(shared_->lock);
    for (;;) {
        shared_->changed.wait(guard, [this] { return shared_->stop || !shared_->waiting.empty(); });
        if (shared_->stop) return;
        const auto [buffer, band] = shared_->waiting.front();
        shared_->waiting.pop_front();
        shared_->converting = true;
        guard.unlock();
        const std::uint8_t* rows =
            shared_->buffers.data() + band_bytes_ * static_cast<std::size_t>(buffer);
        for (int i = 0; i < band.rows; ++i) {
            conversion_.convert(rows + static_cast<std::size_t>(width_) * 4 * i,
                                pixels_ + stride_ * static_cast<std::size_t>(band.first + i),
                                width_);
        }
        guard.lock();
        shared_->converting = false;
        shared_->free.push_back(buffer);
        shared_->changed.notify_all();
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

void convert_grey_to_srgb(std::span<const std::uint8_t> profile, Image& image) {
    if (profile.empty()) return;
    if (const auto table = grey_to_srgb_table(profile)) {
        const int channels = image.channels();
        apply_grey_table(*table, image.data(), image.size_bytes() / channels, channels);
    }
}

namespace {

inline std::uint8_t product255(unsigned a, unsigned b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

}  // namespace

void cmyk_to_rgb_by_ink(const std::uint8_t* cmyk, std::uint8_t* out, int width, int channels,
                        bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, out += channels) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[0] = product255(c, k);
        out[1] = product255(m, k);
        out[2] = product255(y, k);
        if (channels == 4) out[3] = 255;
    }
}

}  // namespace ovanta
