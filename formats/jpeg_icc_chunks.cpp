/*
 * Splits an ICC profile into the numbered payloads that APP2 segments carry, and joins such chunks
 * back into one profile. Joining is all or nothing: any inconsistency in the set gives an empty
 * profile, never a partial one. Splitting and the size check share one rule: each chunk holds its
 * payload size minus the 14-byte header, and there are at most 255 chunks.
 */
#include "formats/jpeg_icc_chunks.h"

#include <algorithm>
#include <cstring>

namespace ovanta {
namespace {

// Sequence and count are each written as one byte, which caps a profile at this many chunks.
constexpr int MAX_CHUNKS = 255;
constexpr char CHUNK_IDENTIFIER[] = "ICC_PROFILE";  // + NUL: 12 bytes

}  // namespace

std::vector<std::uint8_t> join_icc_chunks(const std::vector<IccChunk>& chunks) {
    if (chunks.empty()) return {};
    const int count = chunks.front().count;
    // With the count equal to the number of chunks, the loop below leaves no slot null once each
    // chunk has landed in a distinct in-range slot, so the joining loop never meets a null
    // pointer.
    if (count < 1 || static_cast<std::size_t>(count) != chunks.size()) return {};
    std::vector<const IccChunk*> in_order(static_cast<std::size_t>(count), nullptr);
    for (const IccChunk& chunk : chunks) {
        if (chunk.count != count || chunk.sequence < 1 || chunk.sequence > count) return {};
        const IccChunk*& slot = in_order[static_cast<std::size_t>(chunk.sequence - 1)];
        if (slot != nullptr) return {};
        slot = &chunk;
    }
    std::vector<std::uint8_t> profile;
    for (const IccChunk* chunk : in_order) {
        profile.insert(profile.end(), chunk->data.begin(), chunk->data.end());
    }
    return profile;
}

bool icc_fits_in_app2(std::size_t profile_size, std::size_t max_payload) {
    if (max_payload <= ICC_CHUNK_HEADER_SIZE) return false;
    const std::size_t per_chunk = max_payload - ICC_CHUNK_HEADER_SIZE;
    return profile_size <= per_chunk * MAX_CHUNKS;
}

std::vector<std::vector<std::uint8_t>> split_icc_into_app2(std::span<const std::uint8_t> profile,
                                                           std::size_t max_payload) {
    if (profile.empty() || !icc_fits_in_app2(profile.size(), max_payload)) return {};
    const std::size_t per_chunk = max_payload - ICC_CHUNK_HEADER_SIZE;
    // Rounds up: with 1000 bytes of room per chunk, a 2500-byte profile takes three chunks of
    // 1000, 1000 and 500 bytes.
    const std::size_t count = (profile.size() + per_chunk - 1) / per_chunk;
    std::vector<std::vector<std::uint8_t>> payloads;
    payloads.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t begin = i * per_chunk;
        const std::size_t end = std::min(profile.size(), begin + per_chunk);
        // sizeof counts the literal's NUL, so each payload opens with the 12 identifier bytes,
        // followed by the two one-byte fields.
        std::vector<std::uint8_t> payload(CHUNK_IDENTIFIER,
                                          CHUNK_IDENTIFIER + sizeof CHUNK_IDENTIFIER);
        payload.push_back(static_cast<std::uint8_t>(i + 1));
        payload.push_back(static_cast<std::uint8_t>(count));
        payload.insert(payload.end(), profile.begin() + static_cast<std::ptrdiff_t>(begin),
                       profile.begin() + static_cast<std::ptrdiff_t>(end));
        payloads.push_back(std::move(payload));
    }
    return payloads;
}

}  // namespace ovanta
