#include "formats/jpeg_writer.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/error.h"
#include "formats/file_writer.h"
#include "formats/jpeg_icc_chunks.h"
#include "formats/jpeg_metadata_segments.h"
#include "formats/photo_file.h"
#include "formats/photoshop_iptc.h"

namespace ovanta {
namespace {

constexpr int QUALITY = 95;
constexpr unsigned char EXIF_HEADER[] = {'E', 'x', 'i', 'f', 0, 0};
// The encoder hands the file large blocks, so the C library adds no buffering
// of its own and every failed write is seen where it happens.
constexpr std::size_t OUTPUT_BLOCK = std::size_t{1} << 20;
// Names tried after the chosen one was found taken at the moment of writing.
constexpr int MAX_RENAME_ATTEMPTS = 100;

std::string system_message(int error_number) {
    return std::generic_category().message(error_number != 0 ? error_number : EIO);
}

// ---------------------------------------------------------------------------
// The encoder proper. libjpeg reports errors by calling error_exit, which must
// not return; it longjmps back into encode(). Everything the jump crosses is
// plain C data: EncodeJob, libjpeg's frames, and the callbacks below.

struct EncodeJob {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error_manager;
    jpeg_destination_mgr destination;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int write_error;  // errno of a failed write, 0 when libjpeg itself failed

    std::FILE* file;
    JOCTET* block;
    std::size_t block_size;
    detail::FileWriteFunction write;

    int width, height, channels;
    // The marker segments written right after SOI, in order.
    const int* segment_markers;
    const JOCTET* const* segment_data;
    const unsigned int* segment_sizes;
    std::size_t segment_count;
    // Returns row y, or nullptr after the source failed (the failure is kept
    // by the caller, since a C++ exception must not unwind through libjpeg).
    const std::uint8_t* (*fetch_row)(void* context, int y);
    void* fetch_context;
};

EncodeJob* job_of(j_common_ptr cinfo) {
    return static_cast<EncodeJob*>(cinfo->client_data);
}

[[noreturn]] void on_error_exit(j_common_ptr cinfo) {
    EncodeJob* job = job_of(cinfo);
    cinfo->err->format_message(cinfo, job->message);
    std::longjmp(job->jump, 1);
}

// Warnings (e.g. about odd marker lengths) are not worth a line on stderr.
void on_output_message(j_common_ptr) {}

void on_init_destination(j_compress_ptr cinfo) {
    EncodeJob* job = job_of(reinterpret_cast<j_common_ptr>(cinfo));
    cinfo->dest->next_output_byte = job->block;
    cinfo->dest->free_in_buffer = job->block_size;
}

void write_block(j_compress_ptr cinfo, std::size_t size) {
    EncodeJob* job = job_of(reinterpret_cast<j_common_ptr>(cinfo));
    if (size == 0) return;
    errno = 0;
    if (job->write(job->block, size, job->file) != size) {
        job->write_error = errno != 0 ? errno : EIO;
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
}

boolean on_empty_output_buffer(j_compress_ptr cinfo) {
    EncodeJob* job = job_of(reinterpret_cast<j_common_ptr>(cinfo));
    write_block(cinfo, job->block_size);
    cinfo->dest->next_output_byte = job->block;
    cinfo->dest->free_in_buffer = job->block_size;
    return TRUE;
}

void on_term_destination(j_compress_ptr cinfo) {
    EncodeJob* job = job_of(reinterpret_cast<j_common_ptr>(cinfo));
    write_block(cinfo, job->block_size - cinfo->dest->free_in_buffer);
}

enum class EncodeResult { ok, libjpeg_failed, source_failed };

// Encodes the whole image into job->file. Holds no object with a destructor,
// so the longjmp from on_error_exit skips nothing.
EncodeResult encode(EncodeJob* job) {
    jpeg_compress_struct* cinfo = &job->cinfo;
    cinfo->err = jpeg_std_error(&job->error_manager);
    job->error_manager.error_exit = on_error_exit;
    job->error_manager.output_message = on_output_message;
    cinfo->client_data = job;
    if (setjmp(job->jump) != 0) {
        jpeg_destroy_compress(cinfo);
        return EncodeResult::libjpeg_failed;
    }
    jpeg_create_compress(cinfo);

    job->destination.init_destination = on_init_destination;
    job->destination.empty_output_buffer = on_empty_output_buffer;
    job->destination.term_destination = on_term_destination;
    cinfo->dest = &job->destination;

    cinfo->image_width = static_cast<JDIMENSION>(job->width);
    cinfo->image_height = static_cast<JDIMENSION>(job->height);
    cinfo->input_components = job->channels;
    // The extended colour spaces let libjpeg-turbo read RGBA rows (skipping
    // opacity) straight from the canvas, with no RGB copy in between.
    cinfo->in_color_space = job->channels == 4 ? JCS_EXT_RGBA : JCS_EXT_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, QUALITY, TRUE);
    for (int c = 0; c < cinfo->num_components; ++c) {
        cinfo->comp_info[c].h_samp_factor = 1;
        cinfo->comp_info[c].v_samp_factor = 1;
    }
    cinfo->optimize_coding = FALSE;
    // EXIF readers expect APP1 right after SOI; no JFIF APP0 in front of it.
    cinfo->write_JFIF_header = FALSE;
    cinfo->write_Adobe_marker = FALSE;

    jpeg_start_compress(cinfo, TRUE);
    for (std::size_t i = 0; i < job->segment_count; ++i) {
        jpeg_write_marker(cinfo, job->segment_markers[i], job->segment_data[i],
                          job->segment_sizes[i]);
    }
    for (int y = 0; y < job->height; ++y) {
        const std::uint8_t* row = job->fetch_row(job->fetch_context, y);
        if (row == nullptr) {
            jpeg_destroy_compress(cinfo);
            return EncodeResult::source_failed;
        }
        JSAMPROW rows[1] = {const_cast<JSAMPROW>(row)};
        jpeg_write_scanlines(cinfo, rows, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return EncodeResult::ok;
}

// ---------------------------------------------------------------------------

struct RowFetcher {
    const RowSource* rows;
    std::exception_ptr failure;
};

const std::uint8_t* fetch_row(void* context, int y) {
    auto* fetcher = static_cast<RowFetcher*>(context);
    try {
        const std::uint8_t* row = (*fetcher->rows)(y);
        if (row == nullptr)
            throw Error("the image supplied no pixels for row " + std::to_string(y));
        return row;
    } catch (...) {
        fetcher->failure = std::current_exception();
        return nullptr;
    }
}

// Renames `from` to `to` unless `to` exists, as one step, so that a file
// created under that name at any moment is never replaced. Returns 0 or the
// errno (EEXIST when the name is taken).
int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(_WIN32)
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST : EIO;
#else
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Some file systems lack the flag; a hard link is the older way.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
    // Neither is supported here (FAT, some network shares): check, then
    // rename, which leaves a moment in which a new file could be replaced.
    std::error_code error;
    if (std::filesystem::exists(to, error) || error) return EEXIST;
    std::filesystem::rename(from, to, error);
    return error ? error.value() : 0;
#endif
}

// ".{name}.{8 hex digits}.tmp" for the final name `name`, never longer than
// `name` itself once that is longer than a name every file system takes: a
// final name at the system's limit must not fail for its temporary one. The
// name is shortened at a character boundary.
std::filesystem::path temporary_name(const std::filesystem::path& name, std::uint32_t random) {
    using Text = std::filesystem::path::string_type;
    constexpr std::size_t ALWAYS_FINE = 64;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random));
    const Text tail(suffix, suffix + std::strlen(suffix));
    Text head = name.native();
    const std::size_t overhead = 1 + tail.size();
    if (head.size() + overhead > std::max(ALWAYS_FINE, head.size())) {
        std::size_t keep = head.size() > overhead ? head.size() - overhead : 0;
#if defined(_WIN32)
        // Do not split a surrogate pair.
        while (keep > 0 && head[keep] >= 0xDC00 && head[keep] <= 0xDFFF) --keep;
#else
        // Do not split a UTF-8 sequence: back off over continuation bytes.
        while (keep > 0 && (static_cast<unsigned char>(head[keep]) & 0xC0) == 0x80) --keep;
#endif
        head.resize(keep);
    }
    return std::filesystem::path(Text(1, '.') + head + tail);
}

// The temporary file beside the destination. Removed on destruction unless
// the write was committed by renaming it into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& destination) : destination_(destination) {
        static thread_local std::mt19937 random{std::random_device{}()};
        for (int attempt = 0;; ++attempt) {
            path_ = destination.parent_path() / temporary_name(destination.filename(), random());
            errno = 0;
#if defined(_WIN32)
            file_ = _wfopen(path_.c_str(), L"wbx");
#else
            file_ = std::fopen(path_.c_str(), "wbx");
#endif
            if (file_ != nullptr) break;
            if (errno != EEXIST || attempt == 16) {
                throw Error(ErrorKind::cannot_write, destination, system_message(errno));
            }
        }
        std::setvbuf(file_, nullptr, _IONBF, 0);
    }

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    ~TemporaryFile() {
        if (file_ != nullptr) std::fclose(file_);
        if (!committed_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }

    std::FILE* file() const {
        return file_;
    }

    // Makes the bytes durable, closes the file and moves it over the
    // destination, or with ExistingFile::keep to the first name that is free
    // at that moment: the destination, else the names `next_name` gives.
    // Returns the name written. Throws Error on any failure (the destructor
    // then cleans up).
    std::filesystem::path commit(ExistingFile existing, const NextName& next_name) {
        errno = 0;
        bool ok = std::fflush(file_) == 0;
#if defined(_WIN32)
        ok = ok && _commit(_fileno(file_)) == 0;
#else
        // A file system that cannot sync (EINVAL) has nothing to make durable.
        ok = ok && (fsync(fileno(file_)) == 0 || errno == EINVAL || errno == ENOTSUP);
#endif
        int error_number = ok ? 0 : errno;
        std::FILE* file = file_;
        file_ = nullptr;
        errno = 0;
        if (std::fclose(file) != 0 && ok) {
            ok = false;
            error_number = errno;
        }
        if (!ok) fail(system_message(error_number));

        if (existing == ExistingFile::keep) {
            for (int attempt = 0;; ++attempt) {
                const int failure = rename_without_replacing(path_, destination_);
                if (failure == 0) break;
                if (failure != EEXIST) fail(system_message(failure));
                // Taken since the name was chosen (another program, a second
                // run into the same folder): never replaced.
                if (!next_name || attempt == MAX_RENAME_ATTEMPTS) {
                    throw Error(ErrorKind::destination_exists, destination_);
                }
                destination_ = next_name();
            }
        } else {
            std::error_code error;
            std::filesystem::rename(path_, destination_, error);
            if (error) fail(error.message());
        }
        committed_ = true;
        return destination_;
    }

    [[noreturn]] void fail(const std::string& problem) const {
        throw Error(ErrorKind::cannot_write, destination_, problem);
    }

private:
    std::filesystem::path destination_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

// The marker segments of a JPEG's metadata, built and measured before any
// file is created.
struct Segments {
    std::vector<int> markers;
    std::vector<std::vector<JOCTET>> payloads;

    void add(int marker, std::vector<JOCTET> payload) {
        markers.push_back(marker);
        payloads.push_back(std::move(payload));
    }
};

std::string thousands(std::size_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::vector<JOCTET> with_id(const char* id, std::size_t id_size, const void* data,
                            std::size_t size) {
    std::vector<JOCTET> payload;
    payload.reserve(id_size + size);
    payload.insert(payload.end(), id, id + id_size);
    const auto* bytes = static_cast<const JOCTET*>(data);
    payload.insert(payload.end(), bytes, bytes + size);
    return payload;
}

// What one APPn segment holds: 65,535 bytes minus its two length bytes.
constexpr std::size_t MAX_SEGMENT_PAYLOAD = 65'533;

Segments metadata_segments(const std::filesystem::path& destination, const JpegMetadata& metadata) {
    const auto too_long = [&](const char* what, std::size_t size, std::size_t limit) {
        return Error(ErrorKind::metadata_too_long, destination,
                     std::string("the ") + what + " is too long (" + thousands(size) +
                         " bytes; a JPEG holds at most " + thousands(limit) + ")");
    };
    Segments segments;
    // One segment holds 65,535 bytes minus its two length bytes.
    const std::size_t exif_segment_size = sizeof EXIF_HEADER + metadata.exif.size();
    if (exif_segment_size > MAX_EXIF_SEGMENT) {
        throw Error(ErrorKind::exif_too_long, destination, std::to_string(exif_segment_size));
    }
    segments.add(JPEG_APP0 + 1,
                 with_id(reinterpret_cast<const char*>(EXIF_HEADER), sizeof EXIF_HEADER,
                         metadata.exif.data(), metadata.exif.size()));

    if (!metadata.icc_profile.empty()) {
        if (!icc_fits_in_app2(metadata.icc_profile.size(), MAX_SEGMENT_PAYLOAD)) {
            throw too_long("colour profile", metadata.icc_profile.size(),
                           255 * (MAX_SEGMENT_PAYLOAD - ICC_CHUNK_HEADER_SIZE));
        }
        for (auto& chunk : split_icc_into_app2(metadata.icc_profile, MAX_SEGMENT_PAYLOAD)) {
            segments.add(JPEG_APP0 + 2, std::move(chunk));
        }
    }

    if (!metadata.xmp.empty()) {
        const std::size_t limit = MAX_SEGMENT_PAYLOAD - sizeof XMP_APP1_ID;
        if (metadata.xmp.size() > limit) throw too_long("XMP packet", metadata.xmp.size(), limit);
        segments.add(JPEG_APP0 + 1, with_id(XMP_APP1_ID, sizeof XMP_APP1_ID, metadata.xmp.data(),
                                            metadata.xmp.size()));
    }
    if (!metadata.xmp_extended.empty()) {
        const std::string_view extended = metadata.xmp_extended;
        if (metadata.xmp_extended_guid.size() != XMP_GUID_SIZE ||
            extended.size() > std::numeric_limits<std::uint32_t>::max()) {
            throw too_long("extended XMP packet", extended.size(),
                           std::numeric_limits<std::uint32_t>::max());
        }
        const std::size_t per_chunk = MAX_SEGMENT_PAYLOAD - XMP_EXTENSION_HEADER_SIZE;
        const auto full_length = static_cast<std::uint32_t>(extended.size());
        for (std::size_t offset = 0; offset < extended.size(); offset += per_chunk) {
            std::vector<JOCTET> chunk = with_id(XMP_EXTENSION_APP1_ID, sizeof XMP_EXTENSION_APP1_ID,
                                                metadata.xmp_extended_guid.data(), XMP_GUID_SIZE);
            for (const std::uint32_t value : {full_length, static_cast<std::uint32_t>(offset)}) {
                for (int shift = 24; shift >= 0; shift -= 8)
                    chunk.push_back(static_cast<JOCTET>(value >> shift));
            }
            const std::size_t size = std::min(per_chunk, extended.size() - offset);
            chunk.insert(chunk.end(), extended.begin() + static_cast<std::ptrdiff_t>(offset),
                         extended.begin() + static_cast<std::ptrdiff_t>(offset + size));
            segments.add(JPEG_APP0 + 1, std::move(chunk));
        }
    }

    if (!metadata.iptc.empty()) {
        std::vector<JOCTET> app13 = photoshop_app13_for_iptc(metadata.iptc);
        if (app13.size() > MAX_SEGMENT_PAYLOAD) {
            throw too_long("IPTC data", metadata.iptc.size(),
                           MAX_SEGMENT_PAYLOAD - (app13.size() - metadata.iptc.size()));
        }
        segments.add(JPEG_APP0 + 13, std::move(app13));
    }
    return segments;
}

}  // namespace

std::filesystem::path write_jpeg(const std::filesystem::path& destination, int width, int height,
                                 int channels, const RowSource& rows,
                                 std::span<const std::uint8_t> exif_tiff, ExistingFile existing,
                                 const NextName& next_name) {
    JpegMetadata metadata;
    metadata.exif = exif_tiff;
    return write_jpeg(destination, width, height, channels, rows, metadata, existing, next_name);
}

std::filesystem::path write_jpeg(const std::filesystem::path& destination, int width, int height,
                                 int channels, const RowSource& rows, const JpegMetadata& metadata,
                                 ExistingFile existing, const NextName& next_name) {
    if (channels != 3 && channels != 4) {
        throw Error(
            ErrorKind::cannot_write, destination,
            "an image with " + std::to_string(channels) + " channels cannot be saved as JPEG");
    }
    if (width < 1 || height < 1 || width > MAX_JPEG_SIDE || height > MAX_JPEG_SIDE) {
        throw Error(ErrorKind::cannot_write, destination,
                    "a JPEG cannot be " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels (each side must be 1 to 65,500)");
    }
    const Segments segments = metadata_segments(destination, metadata);
    std::vector<const JOCTET*> segment_data;
    std::vector<unsigned int> segment_sizes;
    for (const std::vector<JOCTET>& payload : segments.payloads) {
        segment_data.push_back(payload.data());
        segment_sizes.push_back(static_cast<unsigned int>(payload.size()));
    }

    TemporaryFile temporary(destination);
    std::unique_ptr<JOCTET[]> block(new JOCTET[OUTPUT_BLOCK]);
    RowFetcher fetcher{&rows, nullptr};

    // Heap-allocated (value-initialised, so all zero): jmp_buf and the
    // compressor state are a few kilobytes.
    auto job = std::make_unique<EncodeJob>();
    job->file = temporary.file();
    job->block = block.get();
    job->block_size = OUTPUT_BLOCK;
    job->write = detail::file_write_function();
    job->width = width;
    job->height = height;
    job->channels = channels;
    job->segment_markers = segments.markers.data();
    job->segment_data = segment_data.data();
    job->segment_sizes = segment_sizes.data();
    job->segment_count = segment_data.size();
    job->fetch_row = fetch_row;
    job->fetch_context = &fetcher;

    switch (encode(job.get())) {
        case EncodeResult::ok:
            break;
        case EncodeResult::source_failed:
            std::rethrow_exception(fetcher.failure);
        case EncodeResult::libjpeg_failed:
            temporary.fail(job->write_error != 0 ? system_message(job->write_error)
                                                 : std::string(job->message));
    }
    return temporary.commit(existing, next_name);
}

std::filesystem::path write_jpeg(const std::filesystem::path& destination, const Image& image,
                                 std::span<const std::uint8_t> exif_tiff) {
    const RowSource rows = [&image](int y) { return image.row(y); };
    return write_jpeg(destination, image.width(), image.height(), image.channels(), rows,
                      exif_tiff);
}

}  // namespace ovanta
