#ifndef OVANTA_FORMATS_JPEG_ICC_CHUNKS_H_
#define OVANTA_FORMATS_JPEG_ICC_CHUNKS_H_

// A JPEG's colour profile: split into APP2 "ICC_PROFILE" chunks (each with its
// sequence number and the chunk count) and joined again when read.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ovanta {

// One APP2 chunk as found in a JPEG: its 1-based sequence number, the chunk
// count it declares, and its part of the profile.
struct IccChunk {
    int sequence = 0;
    int count = 0;
    std::span<const std::uint8_t> data;
};

// "ICC_PROFILE\0": the identifier that opens every APP2 chunk.
inline constexpr std::size_t ICC_CHUNK_HEADER_SIZE = 14;  // identifier, sequence, count

// The profile made of `chunks` in sequence order. Empty when they are not one
// complete set: no chunks, differing counts, a sequence number missing, out of
// range or repeated.
std::vector<std::uint8_t> join_icc_chunks(const std::vector<IccChunk>& chunks);

// The APP2 payloads (identifier, sequence, count, data) that carry `profile`,
// each at most `max_payload` bytes, in order. Empty when the profile is empty
// or needs more than 255 chunks (callers check icc_fits_in_app2 first).
std::vector<std::vector<std::uint8_t>> split_icc_into_app2(std::span<const std::uint8_t> profile,
                                                           std::size_t max_payload);

// Whether `profile` fits in 255 APP2 chunks of `max_payload` bytes.
bool icc_fits_in_app2(std::size_t profile_size, std::size_t max_payload);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_JPEG_ICC_CHUNKS_H_
