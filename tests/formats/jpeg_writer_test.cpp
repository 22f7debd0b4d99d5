/*
 * Checks write_jpeg by reading its output back: libjpeg decodes each file to confirm size, 4:4:4
 * sampling, the quality-95 luminance table, the standard DC Huffman table and baseline coding, and
 * a small marker parser confirms there is exactly one EXIF APP1 segment. Other tests check that
 * rows are pulled in order and that RGBA and streamed input give the same bytes as their RGB or
 * whole-image forms. The failure tests cover EXIF that is too long, a missing folder, bad sizes, a
 * full disk and a failing row source, and each must leave the folder as it was. Several tests swap
 * the file write routine through detail::set_file_write_function for a hook that either watches
 * the folder or fakes a full disk. Those hooks share state with their tests through file-scope
 * globals, so every test that installs a hook has to put the previous routine back.
 */
#include "formats/jpeg_writer.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/error.h"
#include "formats/file_writer.h"
#include "tests/support/fixtures.h"

namespace ovanta {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Reading back what the writer produced.

struct Segment {
    int marker;  // 0xE0 for APP0, 0xC0 for SOF0, ...
    // Holds the bytes after the two length bytes, so it excludes both the marker and the length
    // field.
    std::vector<std::uint8_t> payload;
};

// The marker segments between SOI and SOS, as they stand in the file.
std::vector<Segment> header_segments(const std::vector<std::uint8_t>& file) {
    std::vector<Segment> segments;
    // A file must start with SOI (FF D8) and have room for at least one more marker.
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) throw std::runtime_error("no SOI");
    std::size_t at = 2;
    // Stops when fewer than four bytes remain for a marker and its length. A file without SOS
    // therefore just ends the list.
    while (at + 4 <= file.size()) {
        if (file[at] != 0xFF)
            throw std::runtime_error("expected a marker at " + std::to_string(at));
        const int marker = file[at + 1];
        // The big-endian length counts its own two bytes but not the marker. For example, bytes 00
        // 10 give 16, and the payload is the 14 bytes from at+4 to at+18.
        const std::size_t length = (std::size_t{file[at + 2]} << 8) | file[at + 3];
        // A length below 2 would make the payload range run backwards, and an end past the file
        // would read out of bounds.
        if (length < 2 || at + 2 + length > file.size())
            throw std::runtime_error("bad segment length");
        segments.push_back({marker, {file.begin() + at + 4, file.begin() + at + 2 + length}});
        // The SOS header is still pushed, so callers see the scan's own segment too.
        if (marker == 0xDA) break;  // SOS: entropy-coded data follows
        at += 2 + length;
    }
    return segments;
}

struct Decoded {
    // Each field is filled by decode_into from the decoder's header. rgb is filled from its
    // output.
    int width = 0, height = 0, components = 0;
    std::vector<int> h_samp, v_samp;
    std::vector<int> luminance_table;  // natural (row-major) order
    // Filled from bits[1] to bits[16]: the number of codes of each length from 1 to 16 bits.
    // bits[0] is not read.
    std::vector<int> dc_luminance_bits;
    // Defaults to true, so the baseline check passes only if the decoded header really reports
    // non-progressive coding.
    bool progressive = true;
    std::vector<std::uint8_t> rgb;
};

// Gathers everything the error handler needs so that it can reach all of it through
// cinfo->client_data. decode allocates it on the heap.
struct DecodeJob {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error_manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default error_exit, which would end the process. It formats the message into
// the job and jumps back to the setjmp in decode_into.
[[noreturn]] void decode_error_exit(j_common_ptr cinfo) {
    auto* job = static_cast<DecodeJob*>(cinfo->client_data);
    cinfo->err->format_message(cinfo, job->message);
    std::longjmp(job->jump, 1);
}

// C-style on purpose: no local object with a destructor lives across the
// longjmp; `out` belongs to the caller.
bool decode_into(const std::vector<std::uint8_t>* file, Decoded* out, DecodeJob* job) {
    jpeg_decompress_struct* cinfo = &job->cinfo;
    // The error manager must be installed before jpeg_create_decompress, because that call can
    // already report errors through it.
    cinfo->err = jpeg_std_error(&job->error_manager);
    job->error_manager.error_exit = decode_error_exit;
    cinfo->client_data = job;
    // setjmp returns 0 on the first pass and non-zero after decode_error_exit jumps back. By then
    // the message is stored, and the struct is destroyed to free libjpeg's memory.
    if (setjmp(job->jump) != 0) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    // The source borrows the vector's bytes without copying them, so `file` must outlive the whole
    // decode.
    jpeg_mem_src(cinfo, file->data(), static_cast<unsigned long>(file->size()));
    // TRUE makes a tables-only stream an error, because the test needs an image.
    jpeg_read_header(cinfo, TRUE);
    out->width = static_cast<int>(cinfo->image_width);
    out->height = static_cast<int>(cinfo->image_height);
    out->components = cinfo->num_components;
    out->progressive = cinfo->progressive_mode != FALSE;
    for (int c = 0; c < cinfo->num_components; ++c) {
        out->h_samp.push_back(cinfo->comp_info[c].h_samp_factor);
        out->v_samp.push_back(cinfo->comp_info[c].v_samp_factor);
    }
    // Slot 0 holds the luminance table. It is copied after the header is read and before
    // decompression starts.
    if (cinfo->quant_tbl_ptrs[0] != nullptr) {
        for (int i = 0; i < DCTSIZE2; ++i)
            out->luminance_table.push_back(cinfo->quant_tbl_ptrs[0]->quantval[i]);
    }
    if (cinfo->dc_huff_tbl_ptrs[0] != nullptr) {
        for (int i = 1; i <= 16; ++i)
            out->dc_luminance_bits.push_back(cinfo->dc_huff_tbl_ptrs[0]->bits[i]);
    }
    // Asks for RGB output so the pixels compare directly with the written colours.
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
    out->rgb.resize(static_cast<std::size_t>(out->width) * out->height * 3);
    while (cinfo->output_scanline < cinfo->output_height) {
        // Points at row output_scanline of the packed rgb buffer. Each call fills one line and
        // advances output_scanline.
        JSAMPROW row =
            out->rgb.data() + static_cast<std::size_t>(cinfo->output_scanline) * out->width * 3;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

Decoded decode(const std::vector<std::uint8_t>& file) {
    Decoded out;
    auto job = std::make_unique<DecodeJob>();
    // Turns a libjpeg failure into an exception carrying the message that decode_error_exit
    // formatted.
    if (!decode_into(&file, &out, job.get())) throw std::runtime_error(job->message);
    return out;
}

std::vector<std::uint8_t> tiff_block(std::size_t size) {
    std::vector<std::uint8_t> tiff(size);
    // Byte i is (i*7+3) mod 256, for example 3, 10, 17. A shifted or cut-off copy therefore fails
    // the comparison.
    for (std::size_t i = 0; i < size; ++i) tiff[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // Blocks of four bytes or more start with a little-endian TIFF header: "II", 42, 0.
    if (size >= 4) tiff[0] = 'I', tiff[1] = 'I', tiff[2] = 42, tiff[3] = 0;
    return tiff;
}

std::vector<std::string> folder_entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted, so comparisons and messages do not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    // Each name is followed by a space. The result is only used in failure messages.
    for (const auto& name : names) out += name + " ";
    return out;
}

// Noise compresses badly, so a few hundred kilobytes of pixels already make
// the encoder hand over several output blocks.
Image noisy_image(int width, int height) {
    Image image(width, height, 3);
    // The fixed seed makes every call with the same size return the same pixels. The
    // multiplication wraps modulo 2^32 because the type is unsigned.
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < image.size_bytes(); ++i) {
        state = state * 1664525u + 1013904223u;
        // Uses the top byte, since the low bits of this kind of generator repeat with a short
        // period.
        image.data()[i] = static_cast<std::uint8_t>(state >> 24);
    }
    return image;
}

// ---------------------------------------------------------------------------

// IJG quality 95 scales the JPEG standard's example luminance table (Annex K)
// by 10 %: (q * 10 + 50) / 100, at least 1. E.g. 16 -> 2, 109 -> 11.
const int LUMINANCE_Q95[64] = {
    2, 1,  1,  2, 2, 4, 5, 6, 1,  1,  1,  2,  3, 6, 6,  6,  1,  1,  2,  2,  4, 6,
    7, 6,  1,  2, 2, 3, 5, 9, 8,  6,  2,  2,  4, 6, 7,  11, 10, 8,  2,  4,  6, 6,
    8, 10, 11, 9, 5, 6, 8, 9, 10, 12, 12, 10, 7, 9, 10, 10, 11, 10, 10, 10,
};
// Code lengths of the standard DC luminance Huffman table (Annex K.3).
const std::vector<int> STANDARD_DC_LUMINANCE_BITS = {0, 1, 5, 1, 1, 1, 1, 1,
                                                     1, 0, 0, 0, 0, 0, 0, 0};

struct RoundTripCase {
    const char* name;
    int width, height, channels;
    // The number of TIFF bytes passed as EXIF, not counting the six-byte "Exif\0\0" header the
    // writer adds.
    std::size_t exif_size;
};

const RoundTripCase ROUND_TRIPS[] = {
    {"RGB, small EXIF", 37, 21, 3, 120},
    {"RGBA rows", 64, 48, 4, 26},
    {"one pixel", 1, 1, 3, 8},
    {"EXIF exactly filling its segment", 16, 16, 4, 65'527},
};

TEST(WriteJpeg, RoundTripKeepsSizeSettingsAndExif) {
    const fs::path dir = testing::fresh_temp_dir("jpeg_round_trip");
    for (const RoundTripCase& c : ROUND_TRIPS) {
        const Image image = testing::asymmetric_image(c.width, c.height, c.channels);
        const std::vector<std::uint8_t> tiff = tiff_block(c.exif_size);
        const fs::path path =
            dir / (std::to_string(c.width) + "x" + std::to_string(c.exif_size) + ".jpg");
        write_jpeg(path, image, tiff);
        const std::vector<std::uint8_t> file = testing::read_bytes(path);

        const Decoded decoded = decode(file);
        EXPECT_EQ(decoded.width, c.width) << c.name;
        EXPECT_EQ(decoded.height, c.height) << c.name;
        // This is an ASSERT because the sampling checks below compare against three entries. RGBA
        // input must also decode as three components.
        ASSERT_EQ(decoded.components, 3) << c.name;
        EXPECT_EQ(decoded.h_samp, (std::vector<int>{1, 1, 1})) << c.name << ": 4:4:4";
        EXPECT_EQ(decoded.v_samp, (std::vector<int>{1, 1, 1})) << c.name << ": 4:4:4";
        EXPECT_EQ(decoded.luminance_table, std::vector<int>(LUMINANCE_Q95, LUMINANCE_Q95 + 64))
            << c.name;
        EXPECT_EQ(decoded.dc_luminance_bits, STANDARD_DC_LUMINANCE_BITS) << c.name;
        EXPECT_FALSE(decoded.progressive) << c.name;

        // Sums the absolute difference of every RGB byte. The check below needs a mean below 2
        // levels per channel.
        double total_error = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 3; ++k) {
                    const int written = image.pixel(x, y)[k];
                    const int read =
                        decoded.rgb[(static_cast<std::size_t>(y) * c.width + x) * 3 + k];
                    total_error += std::abs(written - read);
                }
        EXPECT_LT(total_error / (c.width * c.height * 3), 2.0)
            << c.name << ": quality 95 keeps the pixels close";

        // Segments: SOF0 (baseline), exactly one APP1 holding "Exif\0\0" and
        // the TIFF block, no other APPn (a JFIF APP0 would be allowed), no COM.
        int app1 = 0, sof0 = 0;
        for (const Segment& s : header_segments(file)) {
            const bool app = s.marker >= 0xE0 && s.marker <= 0xEF;
            if (s.marker == 0xE1) {
                ++app1;
                // Checked as an ASSERT first so that std::equal below never reads past the
                // payload.
                ASSERT_EQ(s.payload.size(), 6 + tiff.size()) << c.name;
                EXPECT_EQ(std::string(s.payload.begin(), s.payload.begin() + 6),
                          std::string("Exif\0\0", 6))
                    << c.name;
                EXPECT_TRUE(std::equal(tiff.begin(), tiff.end(), s.payload.begin() + 6)) << c.name;
            } else if (s.marker == 0xE0) {
                EXPECT_EQ(std::string(s.payload.begin(), s.payload.begin() + 5),
                          std::string("JFIF\0", 5))
                    << c.name;
            } else {
                EXPECT_FALSE(app) << c.name << ": APP" << (s.marker - 0xE0);
            }
            EXPECT_NE(s.marker, 0xFE) << c.name << ": comment";
            // Among markers C1 to CF, only C4 (Huffman tables) and CC (arithmetic conditioning)
            // are allowed. Any other is a frame type other than SOF0, which is C0 and passes.
            EXPECT_TRUE(s.marker < 0xC1 || s.marker > 0xCF || s.marker == 0xC4 || s.marker == 0xCC)
                << c.name << ": SOF" << (s.marker - 0xC0);
            sof0 += s.marker == 0xC0;
        }
        EXPECT_EQ(app1, 1) << c.name;
        EXPECT_EQ(sof0, 1) << c.name;
    }
}

// Opacity is ignored: RGBA rows give exactly the file of their RGB colours.
TEST(WriteJpeg, RgbaRowsEncodeAsTheirColours) {
    const fs::path dir = testing::fresh_temp_dir("jpeg_rgba_rows");
    const Image rgb = testing::asymmetric_image(40, 30, 3);
    Image rgba(40, 30, 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            std::copy_n(rgb.pixel(x, y), 3, rgba.pixel(x, y));
            // The alpha value changes with each pixel (x*6+y), so identical files prove the alpha
            // channel is ignored rather than merely constant.
            rgba.pixel(x, y)[3] = static_cast<std::uint8_t>(x * 6 + y);
        }
    write_jpeg(dir / "rgb.jpg", rgb, tiff_block(30));
    write_jpeg(dir / "rgba.jpg", rgba, tiff_block(30));
    // The comparison is byte for byte over the whole file, headers and EXIF included.
    EXPECT_EQ(testing::read_bytes(dir / "rgb.jpg"), testing::read_bytes(dir / "rgba.jpg"));
}

TEST(WriteJpeg, StreamsRowsInOrderFromTheSource) {
    const fs::path dir = testing::fresh_temp_dir("jpeg_row_source");
    const Image image = testing::asymmetric_image(24, 17, 4);
    std::vector<int> asked;
    write_jpeg(
        dir / "streamed.jpg", 24, 17, 4,
        [&](int y) {
            asked.push_back(y);
            return image.row(y);
        },
        tiff_block(10));
    // Each row is expected exactly once, from 0 to 16 in order, with no re-reads and no skipped
    // rows.
    std::vector<int> expected(17);
    for (int y = 0; y < 17; ++y) expected[y] = y;
    EXPECT_EQ(asked, expected);
    write_jpeg(dir / "whole.jpg", image, tiff_block(10));
    // The row-source overload and the whole-image overload must produce identical bytes.
    EXPECT_EQ(testing::read_bytes(dir / "streamed.jpg"), testing::read_bytes(dir / "whole.jpg"));
}

TEST(WriteJpeg, ReplacesAnExistingFile) {
    const fs::path dir = testing::fresh_temp_dir("jpeg_replace");
    const fs::path path = dir / "a_framed.jpg";
    // The old content is not a JPEG. A successful decode shows it was replaced, not appended to.
    testing::write_bytes(path, {'o', 'l', 'd'});
    write_jpeg(path, testing::asymmetric_image(8, 8), tiff_block(10));
    EXPECT_EQ(decode(testing::read_bytes(path)).width, 8);
    // Only the final name is left, so no temporary remains after the replacement.
    EXPECT_EQ(folder_entries(dir), std::vector<std::string>{"a_framed.jpg"});
}

// ---------------------------------------------------------------------------
// Failures leave nothing behind.

struct TooLongCase {
    const char* name;
    std::size_t tiff_size;
};

TEST(WriteJpeg, TooLongExifFailsBeforeCreatingAFile) {
    const TooLongCase cases[] = {
        {"one byte over the segment", 65'528},
        {"far over", 200'000},
    };
    const fs::path dir = testing::fresh_temp_dir("jpeg_exif_too_long");
    for (const TooLongCase& c : cases) {
        try {
            write_jpeg(dir / "a_framed.jpg", testing::asymmetric_image(8, 8),
                       tiff_block(c.tiff_size));
            ADD_FAILURE() << c.name << ": written";
        } catch (const Error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("EXIF data is too long"), std::string::npos)
                << c.name << ": " << message;
            EXPECT_NE(message.find("a_framed.jpg"), std::string::npos) << c.name << ": " << message;
        }
        // Rechecked after every case, because a leftover from the first case would also break the
        // second.
        EXPECT_TRUE(folder_entries(dir).empty()) << c.name << ": " << joined(folder_entries(dir));
    }
}

// What the folder held while the first block was written.
fs::path watched_folder;
// Filled only on the first call. At that point the temporary is already open, so the listing shows
// it under its own name.
std::vector<std::string> entries_while_writing;
std::size_t watching_write(const void* data, std::size_t size, std::FILE* file) {
    if (entries_while_writing.empty()) entries_while_writing = folder_entries(watched_folder);
    // Passes the bytes through unchanged, so the written file is the normal one.
    return std::fwrite(data, 1, size, file);
}

struct LongNameCase {
    const char* name;
    std::string final_name;
};

// A final name at the system's 255-byte limit is legal; its temporary name
// must be too, so it may never be longer.
TEST(WriteJpeg, TemporaryNameIsNeverLongerThanALongFinalName) {
    std::string chinese_stem;
    while (chinese_stem.size() + 3 <= 244) chinese_stem += "\u56fe";  // 3 bytes each
    const LongNameCase cases[] = {
        {"short", "a_framed.jpg"},
        {"255 bytes", std::string(244, 's') + "_framed.jpg"},
        {"234 bytes", std::string(223, 's') + "_framed.jpg"},
        {"three-byte characters", chinese_stem + "_framed.jpg"},
        {"latin-1 bytes", std::string(243, 's') + "\xe9_framed.jpg"},
    };
    const fs::path dir = testing::fresh_temp_dir("jpeg_long_names");
    watched_folder = dir;
    // The hook is global, so the previous routine is saved here and restored after the loop.
    const detail::FileWriteFunction previous = detail::set_file_write_function(watching_write);
    for (const LongNameCase& c : cases) {
        entries_while_writing.clear();
        const fs::path path = dir / c.final_name;
        try {
            EXPECT_EQ(write_jpeg(path, testing::asymmetric_image(8, 8), tiff_block(10)), path);
        } catch (const Error& error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
        // Exactly one entry is expected: the temporary. The final name must not exist yet while
        // data is being written.
        ASSERT_EQ(entries_while_writing.size(), 1u)
            << c.name << ": " << joined(entries_while_writing);
        const std::string& temporary = entries_while_writing[0];
        EXPECT_EQ(temporary.front(), '.') << c.name << ": hidden";
        EXPECT_TRUE(temporary.ends_with(".tmp")) << c.name << ": " << temporary;
        // The temporary may be up to 64 bytes for short names, but never longer than a long final
        // name. For example, "a_framed.jpg" is 12 bytes, so 64 is allowed.
        EXPECT_LE(temporary.size(), std::max<std::size_t>(c.final_name.size(), 64)) << c.name;
        EXPECT_EQ(folder_entries(dir), std::vector<std::string>{c.final_name}) << c.name;
        // Removed so that the next case's listing holds only its own file.
        fs::remove(path);
    }
    detail::set_file_write_function(previous);
}

TEST(WriteJpeg, MissingFolderFailsAndCreatesNothing) {
    const fs::path dir = testing::fresh_temp_dir("jpeg_missing_folder");
    const fs::path path = dir / "not-there" / "a_framed.jpg";
    try {
        write_jpeg(path, testing::asymmetric_image(8, 8), tiff_block(10));
        ADD_FAILURE() << "written into a missing folder";
    } catch (const Error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        // The message must carry both the full path and the system's text for a missing directory.
        EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    }
    EXPECT_TRUE(folder_entries(dir).empty()) << joined(folder_entries(dir));
}

struct BadArgumentCase {
    const char* name;
    int width, height, channels;
};

TEST(WriteJpeg, RefusesImagesAJpegCannotHold) {
    const BadArgumentCase cases[] = {
        {"two channels", 8, 8, 2},
        {"zero width", 0, 8, 3},
        {"negative height", 8, -1, 3},
        {"wider than 65500", 65'501, 1, 3},
    };
    const fs::path dir = testing::fresh_temp_dir("jpeg_bad_arguments");
    // One row sized for the widest case at four channels, so the row source would return enough
    // bytes even if it were called.
    const std::vector<std::uint8_t> row(65'501 * 4, 128);
    for (const BadArgumentCase& c : cases) {
        EXPECT_THROW(write_jpeg(
                         dir / "a.jpg", c.width, c.height, c.channels,
                         [&](int) { return row.data(); }, tiff_block(10)),
                     Error)
            << c.name;
        EXPECT_TRUE(folder_entries(dir).empty()) << c.name;
    }
}

// A disk that fills up after `fail_after` bytes of this test's writes.
std::size_t fail_after = 0;
std::size_t written_so_far = 0;

std::size_t filling_disk_write(const void* data, std::size_t size, std::FILE* file) {
    // Room drops to 0 once the limit is reached. For example, with fail_after 100, 80 bytes
    // written and a 50-byte request, 20 bytes are written and 20 is returned.
    const std::size_t room = fail_after > written_so_far ? fail_after - written_so_far : 0;
    const std::size_t n = std::fwrite(data, 1, std::min(size, room), file);
    written_so_far += n;
    // A short count sets ENOSPC, so the writer's error reads "No space left on device", as a real
    // full disk would.
    if (n < size) errno = ENOSPC;
    return n;
}

class FullDisk : public ::testing::Test {
protected:
    // The hook is installed for each test and restored in TearDown, which also runs when a test
    // fails.
    void SetUp() override { previous_ = detail::set_file_write_function(filling_disk_write); }
    void TearDown() override { detail::set_file_write_function(previous_); }
    // Also resets the byte count, so each case or step starts with an empty disk.
    static void fill_after(std::size_t bytes) {
        fail_after = bytes;
        written_so_far = 0;
    }

private:
    detail::FileWriteFunction previous_ = nullptr;
};

struct FullDiskCase {
    const char* name;
    int width, height;
    std::size_t fail_after;
};

TEST_F(FullDisk, FailedWriteLeavesNoFileAndNoTemporary) {
    const FullDiskCase cases[] = {
        {"nothing fits", 16, 16, 0},
        {"the last block does not fit", 16, 16, 100},
        {"a middle block does not fit", 900, 700, 1'500'000},
    };
    const fs::path dir = testing::fresh_temp_dir("jpeg_full_disk");
    for (const FullDiskCase& c : cases) {
        fill_after(c.fail_after);
        const fs::path path = dir / "a_framed.jpg";
        try {
            write_jpeg(path, noisy_image(c.width, c.height), tiff_block(200));
            ADD_FAILURE() << c.name << ": written";
        } catch (const Error& error) {
            // The whole message is compared: the path plus the system's text for ENOSPC.
            EXPECT_EQ(std::string(error.what()),
                      "cannot write " + path.string() + ": No space left on device")
                << c.name;
        }
        EXPECT_TRUE(folder_entries(dir).empty()) << c.name << ": " << joined(folder_entries(dir));
    }
}

TEST_F(FullDisk, ExistingFileIsReplacedOnlyAfterSuccess) {
    const fs::path dir = testing::fresh_temp_dir("jpeg_full_disk_existing");
    const fs::path path = dir / "a_framed.jpg";
    testing::write_bytes(path, {'o', 'l', 'd'});
    // 50 bytes is less than the new file, so the write fails after the temporary already holds
    // data.
    fill_after(50);
    EXPECT_THROW(write_jpeg(path, noisy_image(32, 32), tiff_block(200)), Error);
    // The old three bytes are untouched, which shows the replacement happens only after a complete
    // write.
    EXPECT_EQ(testing::read_bytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(folder_entries(dir), std::vector<std::string>{"a_framed.jpg"});

    // SIZE_MAX never runs out, so this second write succeeds through the same hook.
    fill_after(SIZE_MAX);
    write_jpeg(path, noisy_image(32, 32), tiff_block(200));
    EXPECT_EQ(decode(testing::read_bytes(path)).width, 32);
    EXPECT_EQ(folder_entries(dir), std::vector<std::string>{"a_framed.jpg"});
}

TEST(WriteJpeg, FailingRowSourcePassesItsErrorOnAndLeavesNothing) {
    const fs::path dir = testing::fresh_temp_dir("jpeg_failing_source");
    const Image image = testing::asymmetric_image(16, 16, 4);
    try {
        write_jpeg(
            dir / "a_framed.jpg", 16, 16, 4,
            [&](int y) -> const std::uint8_t* {
                // Fails on row 9 of 16, after the encoder has already taken rows 0 to 8.
                if (y == 9) throw Error("cannot decode photo.jpg: premature end of data");
                return image.row(y);
            },
            tiff_block(10));
        ADD_FAILURE() << "written";
    } catch (const Error& error) {
        // The row source's own Error must come through with its text unchanged.
        EXPECT_EQ(std::string(error.what()), "cannot decode photo.jpg: premature end of data");
    }
    EXPECT_TRUE(folder_entries(dir).empty()) << joined(folder_entries(dir));
}

}  // namespace
}  // namespace ovanta
