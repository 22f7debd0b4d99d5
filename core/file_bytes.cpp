/*
 * Reads a photo file into a FileBytes: a span over bytes that a shared Storage keeps alive. The
 * bytes are either a vector read in full or, above LARGEST_FILE_READ_WHOLE, a read-only mapping of
 * the whole file. read_photo_bytes first refuses anything that is not a regular file or is larger
 * than MAX_PHOTO_FILE_BYTES. It then reads the first HEAD_SIZE bytes and asks the caller's
 * `wanted` whether to go on. Every failure is thrown as an Error carrying a kind and the system's
 * words.
 */
#include "core/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/error.h"

namespace ovanta {

// The owner behind a FileBytes view; deleting it through the base frees the vector or undoes the
// mapping, whichever the derived class holds.
class FileBytes::Storage {
public:
    virtual ~Storage() = default;
};

namespace {

// Enough for every format's signature: JPEG's 3 bytes, TIFF's and RIFF's 4,
// an ISO media file's 'ftyp' at bytes 4-7, PNG's 8.
constexpr std::size_t HEAD_SIZE = 8;

class VectorStorage final : public FileBytes::Storage {
public:
    explicit VectorStorage(std::vector<std::uint8_t> bytes) : bytes(std::move(bytes)) {}
    std::vector<std::uint8_t> bytes;
};

// An error number of 0 is reported as EIO, so a failure never reads as the system's wording for
// success.
std::string system_words(int error_number) {
    return std::generic_category().message(error_number != 0 ? error_number : EIO);
}

// The detail of a file_too_large error: a file of 5368709120 bytes gives "5.0" before the
// semicolon, and the limit is shown in whole GiB, rounded down by the shift.
std::string size_words(std::uint64_t bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f GiB; photo files of up to %llu GiB are read",
                  static_cast<double>(bytes) / double(std::uint64_t{1} << 30),
                  static_cast<unsigned long long>(MAX_PHOTO_FILE_BYTES >> 30));
    return text;
}

#if defined(_WIN32)

class MappedStorage final : public FileBytes::Storage {
public:
    MappedStorage(HANDLE mapping, const void* view) : mapping_(mapping), view_(view) {}
    ~MappedStorage() override {
        UnmapViewOfFile(view_);
        CloseHandle(mapping_);
    }

private:
    HANDLE mapping_;
    const void* view_;
};

struct HandleCloser {
    HANDLE handle;
    ~HandleCloser() { CloseHandle(handle); }
};

// A missing file and a missing folder on its path both become not_found; any other Windows error
// becomes cannot_read with the system's words.
[[noreturn]] void fail_read(const std::filesystem::path& path, DWORD error) {
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        throw Error(ErrorKind::not_found, path);
    }
    throw Error(ErrorKind::cannot_read, path,
                std::system_category().message(static_cast<int>(error)));
}

#else

class MappedStorage final : public FileBytes::Storage {
public:
    MappedStorage(void* address, std::size_t size) : address_(address), size_(size) {}
    ~MappedStorage() override { munmap(address_, size_); }

private:
    void* address_;
    std::size_t size_;
};

// Closes the descriptor on every way out, throws included; an mmap made from it stays valid after
// the close.
struct DescriptorCloser {
    int fd;
    ~DescriptorCloser() { close(fd); }
};

const char* what_it_is(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Reads up to `size` bytes from `offset`; fewer when the file ended sooner
// (it may shrink while it is read).
std::vector<std::uint8_t> read_at(int fd, const std::filesystem::path& path, std::size_t offset,
                                  std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::size_t got = 0;
    while (got < size) {
        // pread takes the offset itself and leaves the file position alone. A call cut short by a
        // signal (EINTR) is retried, and a read of 0 means the file ended early.
        const ssize_t n =
            pread(fd, bytes.data() + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Error(ErrorKind::cannot_read, path, system_words(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

#endif

}  // namespace

FileBytes::FileBytes(std::vector<std::uint8_t> bytes) {
    auto storage = std::make_shared<VectorStorage>(std::move(bytes));
    // The view points into the vector inside the shared storage, which does not move when the
    // pointer is moved into storage_. It stays valid as long as any copy holds the storage.
    view_ = storage->bytes;
    storage_ = std::move(storage);
}

FileBytes read_photo_bytes(const std::filesystem::path& path,
                           bool (*wanted)(std::span<const std::uint8_t> head)) {
#if defined(_WIN32)
    std::error_code status_error;
    // Checked before opening because CreateFileW cannot open a folder this way and would give only
    // an access error. If the status cannot be read, the open below reports the failure.
    if (std::filesystem::is_directory(path, status_error)) {
        throw Error(ErrorKind::not_regular_file, path, "a folder");
    }
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail_read(path, GetLastError());
    const HandleCloser closer{file};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        throw Error(ErrorKind::not_regular_file, path, "a device");
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) fail_read(path, GetLastError());
    const std::uint64_t file_size = static_cast<std::uint64_t>(size.QuadPart);
    if (file_size > MAX_PHOTO_FILE_BYTES) {
        throw Error(ErrorKind::file_too_large, path, size_words(file_size));
    }
    const auto read_some = [&](std::size_t count) {
        std::vector<std::uint8_t> bytes(count);
        std::size_t got = 0;
        while (got < count) {
            DWORD n = 0;
            // ReadFile takes a DWORD count, so the file is read in pieces of at most 1 GiB.
            const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count - got, 1u << 30));
            if (!ReadFile(file, bytes.data() + got, ask, &n, nullptr))
                fail_read(path, GetLastError());
            if (n == 0) break;
            got += n;
        }
        bytes.resize(got);
        return bytes;
    };
    std::vector<std::uint8_t> head = read_some(std::min<std::uint64_t>(file_size, HEAD_SIZE));
    // A file of fewer than 8 bytes (an empty one included), or one that `wanted` refuses, comes
    // back as just the bytes read. The rest of the file is then never read.
    if (head.size() < HEAD_SIZE || !wanted(head)) return FileBytes(std::move(head));
    if (file_size <= LARGEST_FILE_READ_WHOLE) {
        std::vector<std::uint8_t> rest =
            read_some(static_cast<std::size_t>(file_size) - head.size());
        head.insert(head.end(), rest.begin(), rest.end());
        return FileBytes(std::move(head));
    }
    const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) fail_read(path, GetLastError());
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) {
        const DWORD error = GetLastError();
        CloseHandle(mapping);
        fail_read(path, error);
    }
    FileBytes bytes;
    bytes.storage_ = std::make_shared<MappedStorage>(mapping, view);
    bytes.view_ = {static_cast<const std::uint8_t*>(view), static_cast<std::size_t>(file_size)};
    bytes.mapped_ = true;
    return bytes;
#else
    // Non-blocking, so that opening a named pipe returns at once instead of
    // waiting for a writer; what the name really is comes from fstat.
    int fd = -1;
    // The open is retried when a signal interrupts it. O_CLOEXEC keeps the descriptor from child
    // processes, and O_NOCTTY keeps a terminal from becoming the controlling one.
    do {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error_number = errno;
        if (error_number == ENOENT) throw Error(ErrorKind::not_found, path);
        // A socket cannot be opened at all (ENXIO); say what it is instead.
        struct stat status {};
        if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            throw Error(ErrorKind::not_regular_file, path, what_it_is(status.st_mode));
        }
        throw Error(ErrorKind::cannot_read, path, system_words(error_number));
    }
    const DescriptorCloser closer{fd};
    struct stat status {};
    // fstat describes what was actually opened, so a folder, device or pipe that did open is
    // refused here.
    if (fstat(fd, &status) != 0) throw Error(ErrorKind::cannot_read, path, system_words(errno));
    if (!S_ISREG(status.st_mode)) {
        throw Error(ErrorKind::not_regular_file, path, what_it_is(status.st_mode));
    }
    const auto file_size = static_cast<std::uint64_t>(status.st_size);
    if (file_size > MAX_PHOTO_FILE_BYTES) {
        throw Error(ErrorKind::file_too_large, path, size_words(file_size));
    }
    std::vector<std::uint8_t> head =
        read_at(fd, path, 0, std::min<std::uint64_t>(file_size, HEAD_SIZE));
    if (head.size() < HEAD_SIZE || !wanted(head)) return FileBytes(std::move(head));
    if (file_size <= LARGEST_FILE_READ_WHOLE) {
        // pread ignores the file position, so the whole file is read again from offset 0, head
        // included; a file that shrank yields fewer bytes.
        return FileBytes(read_at(fd, path, 0, static_cast<std::size_t>(file_size)));
    }
    void* address =
        mmap(nullptr, static_cast<std::size_t>(file_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (address == MAP_FAILED) throw Error(ErrorKind::cannot_read, path, system_words(errno));
    // Decoders read front to back: let the system read ahead and drop what
    // has been read.
    madvise(address, static_cast<std::size_t>(file_size), MADV_SEQUENTIAL);
    FileBytes bytes;
    bytes.storage_ = std::make_shared<MappedStorage>(address, static_cast<std::size_t>(file_size));
    bytes.view_ = {static_cast<const std::uint8_t*>(address), static_cast<std::size_t>(file_size)};
    bytes.mapped_ = true;
    return bytes;
#endif
}

}  // namespace ovanta
