#include "imaging/jpeg_writer.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "imaging/error.h"
#include "imaging/file_writer.h"

namespace ovanta {
namespace {

// libjpeg's limit on either side of a baseline JPEG.
constexpr int MAX_JPEG_SIDE = 65'500;
constexpr int QUALITY = 95;
constexpr unsigned char EXIF_HEADER[] = {'E', 'x', 'i', 'f', 0, 0};
// The encoder hands the file large blocks, so the C library adds no buffering
// of its own and every failed write is seen where it happens.
constexpr std::size_t OUTPUT_BLOCK = std::size_t{1} << 20;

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
    const JOCTET* exif_segment;
    unsigned int exif_segment_size;
    // Returns row y, or nullptr after the source failed (the failure is kept
    // by the caller, since a C++ exception must not unwind through libjpeg).
    const std::uint8_t* (*fetch_row)(void* context, int y);
    void* fetch_context;
};

EncodeJob* job_of(j_common_ptr cinfo) { return static_cast<EncodeJob*>(cinfo->client_data); }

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
    jpeg_write_marker(cinfo, JPEG_APP0 + 1, job->exif_segment, job->exif_segment_size);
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
        if (row == nullptr) throw Error("the image supplied no pixels for row " + std::to_string(y));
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

// The temporary file beside the destination. Removed on destruction unless
// the write was committed by renaming it into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& destination) : destination_(destination) {
        static thread_local std::mt19937_64 random{std::random_device{}()};
        for (int attempt = 0;; ++attempt) {
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
            std::filesystem::path name = u8".";
            name += destination.filename();
            name += suffix;
            path_ = destination.parent_path() / name;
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

    std::FILE* file() const { return file_; }

    // Makes the bytes durable, closes the file and moves it over the
    // destination. Throws Error on any failure (the destructor then cleans up).
    void commit(ExistingFile existing) {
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
            const int failure = rename_without_replacing(path_, destination_);
            if (failure == EEXIST) throw Error(ErrorKind::destination_exists, destination_);
            if (failure != 0) fail(system_message(failure));
        } else {
            std::error_code error;
            std::filesystem::rename(path_, destination_, error);
            if (error) fail(error.message());
        }
        committed_ = true;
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

}  // namespace

void write_jpeg(const std::filesystem::path& destination, int width, int height, int channels,
                const RowSource& rows, std::span<const std::uint8_t> exif_tiff,
                ExistingFile existing) {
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
    const std::size_t segment_size = sizeof EXIF_HEADER + exif_tiff.size();
    if (segment_size > MAX_EXIF_SEGMENT) {
        throw Error(ErrorKind::exif_too_long, destination, std::to_string(segment_size));
    }
    std::vector<JOCTET> segment(EXIF_HEADER, EXIF_HEADER + sizeof EXIF_HEADER);
    segment.insert(segment.end(), exif_tiff.begin(), exif_tiff.end());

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
    job->exif_segment = segment.data();
    job->exif_segment_size = static_cast<unsigned int>(segment.size());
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
    temporary.commit(existing);
}

void write_jpeg(const std::filesystem::path& destination, const Image& image,
                std::span<const std::uint8_t> exif_tiff) {
    const RowSource rows = [&image](int y) { return image.row(y); };
    write_jpeg(destination, image.width(), image.height(), image.channels(), rows, exif_tiff);
}

}  // namespace ovanta
