// The XMP and IPTC a framed file carries: an XMP packet (and, after the first
// NUL byte, an extended packet) patched for the framed size, and the IPTC
// record found among Photoshop resources and wrapped again.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/jpeg_metadata_segments.h"
#include "formats/photoshop_iptc.h"
#include "metadata/md5.h"
#include "metadata/xmp_patch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view packet = input.substr(0, nul);
    const std::string_view extended = nul == std::string_view::npos ? "" : input.substr(nul + 1);

    const ovanta::FramedXmp out = ovanta::xmp_for_output(packet, extended, 6016, 4512);
    // Whatever does not fit one segment went to the extended packet.
    if (extended.empty() && out.packet.size() > ovanta::MAX_XMP_PACKET) __builtin_trap();
    if (!out.extended.empty() && out.extended_guid != ovanta::md5_hex(out.extended))
        __builtin_trap();
    if (packet.empty() && !out.packet.empty()) __builtin_trap();
    const std::string guid = ovanta::extended_xmp_guid(packet);
    if (!guid.empty() && guid.size() != ovanta::XMP_GUID_SIZE) __builtin_trap();

    const std::span<const std::uint8_t> bytes(data, size);
    (void)ovanta::iptc_from_photoshop_resources(bytes);
    // A record wrapped as a resource is found again unchanged.
    const std::vector<std::uint8_t> app13 = ovanta::photoshop_app13_for_iptc(bytes);
    const auto resources =
        std::span<const std::uint8_t>(app13).subspan(ovanta::PHOTOSHOP_APP13_ID_SIZE);
    if (ovanta::iptc_from_photoshop_resources(resources) !=
        std::vector<std::uint8_t>(data, data + size)) {
        __builtin_trap();
    }
    return 0;
}
