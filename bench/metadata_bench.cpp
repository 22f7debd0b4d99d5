// Caption reading, the output EXIF block and all the framed file's metadata,
// on a real camera photo from
// $OVANTA_SAMPLES_DIR (the one with the largest EXIF block) or, when that is
// unset, on a generated block with the four shooting values and an XMP packet.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/photo_file.h"
#include "metadata/caption.h"
#include "metadata/exif_data.h"
#include "metadata/framed_metadata.h"

namespace ovanta {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Little-endian TIFF: IFD0 with Make and the Exif pointer; the Exif IFD with
// FocalLength, FNumber, ExposureTime (RATIONAL) and ISO (SHORT).
std::vector<std::uint8_t> generated_exif() {
    std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    // IFD0 at 8: 2 entries -> 2 + 24 + 4 = 30 bytes, Make text at 38, Exif IFD at 44.
    put16(tiff, 2);
    put16(tiff, 271), put16(tiff, 2), put32(tiff, 6), put32(tiff, 38);
    put16(tiff, 34665), put16(tiff, 4), put32(tiff, 1), put32(tiff, 44);
    put32(tiff, 0);
    for (char c : std::string("Canon")) tiff.push_back(static_cast<std::uint8_t>(c));
    tiff.push_back(0);
    // Exif IFD at 44: 4 entries -> 2 + 48 + 4 = 54 bytes, rationals from 98.
    put16(tiff, 4);
    put16(tiff, 33434), put16(tiff, 5), put32(tiff, 1), put32(tiff, 98);
    put16(tiff, 33437), put16(tiff, 5), put32(tiff, 1), put32(tiff, 106);
    put16(tiff, 34855), put16(tiff, 3), put32(tiff, 1), put32(tiff, 200);
    put16(tiff, 37386), put16(tiff, 5), put32(tiff, 1), put32(tiff, 114);
    put32(tiff, 0);
    for (std::uint32_t v : {1u, 125u, 18u, 10u, 50u, 1u}) put32(tiff, v);
    return tiff;
}

PhotoFile benchmark_photo() {
    if (const char* dir = std::getenv("OVANTA_SAMPLES_DIR"); dir != nullptr && *dir != '\0') {
        PhotoFile best;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() != ".jpg") continue;
            PhotoFile photo = open_photo(entry.path());
            if (photo.exif.size() > best.exif.size()) best = std::move(photo);
        }
        if (!best.exif.empty()) return best;
    }
    PhotoFile photo;
    photo.exif = generated_exif();
    photo.xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:Description " + std::string(4000, ' ') +
                "exifEX:LensModel=\"EF50mm f/1.8\"/></x:xmpmeta>";
    return photo;
}

void BM_ReadExifCaption(benchmark::State& state) {
    const PhotoFile photo = benchmark_photo();
    state.SetLabel(photo.path.filename().string() + " " + read_exif_caption(photo));
    for (auto _ : state) benchmark::DoNotOptimize(read_exif_caption(photo));
}
BENCHMARK(BM_ReadExifCaption);

void BM_ExifForOutput(benchmark::State& state) {
    const PhotoFile photo = benchmark_photo();
    state.SetLabel(photo.path.filename().string());
    for (auto _ : state) benchmark::DoNotOptimize(exif_for_output(photo.exif));
}
BENCHMARK(BM_ExifForOutput);

// Everything a framed file carries of the photo: EXIF patched in place, XMP,
// IPTC and profile.
void BM_FramedMetadata(benchmark::State& state) {
    const PhotoFile photo = benchmark_photo();
    state.SetLabel(photo.path.filename().string());
    for (auto _ : state) benchmark::DoNotOptimize(framed_metadata(photo, 6960, 5560));
}
BENCHMARK(BM_FramedMetadata);

}  // namespace
}  // namespace ovanta
