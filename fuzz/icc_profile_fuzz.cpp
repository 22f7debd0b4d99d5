// An embedded ICC profile: the header check, the APP2 chunking both ways, and,
// for a profile that passes the check, LittleCMS building the CMYK and grey
// conversions from it and running them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "colour/icc_profile.h"
#include "colour/profile_conversion.h"
#include "formats/jpeg_icc_chunks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> profile(data, size);
    const auto header = ovanta::read_icc_header(profile);

    // Split into chunks of a size chosen by the data, joined again.
    const std::size_t payload = ovanta::ICC_CHUNK_HEADER_SIZE + 1 + (size > 0 ? data[0] : 0) * 16;
    const auto payloads = ovanta::split_icc_into_app2(profile, payload);
    if (!payloads.empty()) {
        std::vector<ovanta::IccChunk> chunks;
        for (auto it = payloads.rbegin(); it != payloads.rend(); ++it) {  // any order
            const std::vector<std::uint8_t>& p = *it;
            chunks.push_back({p[12], p[13], std::span<const std::uint8_t>(p).subspan(14)});
        }
        if (ovanta::join_icc_chunks(chunks) != std::vector<std::uint8_t>(data, data + size)) {
            __builtin_trap();
        }
    } else if (size > 0 && ovanta::icc_fits_in_app2(size, payload)) {
        __builtin_trap();
    }

    if (!header) return 0;
    std::uint8_t in[16 * 4];
    std::uint8_t out[16 * 4];
    for (std::size_t i = 0; i < sizeof in; ++i) in[i] = static_cast<std::uint8_t>(i * 17);
    for (const bool inverted : {false, true}) {
        if (const auto cmyk = ovanta::CmykToSrgb::create(profile, inverted, 4)) {
            cmyk->convert(in, out, 16);
            for (int x = 0; x < 16; ++x) {
                if (out[4 * x + 3] != 255) __builtin_trap();
            }
        }
    }
    if (const auto table = ovanta::grey_to_srgb_table(profile)) {
        ovanta::apply_grey_table(*table, in, 16, 3);
    }
    return 0;
}
