/*
 * Keeps the write function in one atomic pointer, starting at a plain fwrite wrapper; readers load
 * it with acquire ordering, and a replacement is swapped in and the previous one returned.
 */
#include "formats/file_writer.h"

#include <atomic>

namespace ovanta::detail {
namespace {

std::size_t standard_write(const void* data, std::size_t size, std::FILE* file) {
    return std::fwrite(data, 1, size, file);
}

std::atomic<FileWriteFunction> current_write{&standard_write};

}  // namespace

FileWriteFunction file_write_function() {
    return current_write.load(std::memory_order_acquire);
}

FileWriteFunction set_file_write_function(FileWriteFunction function) {
    // A null argument maps back to standard_write, so the pointer is never null and callers may
    // call what file_write_function returns without checking.
    return current_write.exchange(function != nullptr ? function : &standard_write,
                                  std::memory_order_acq_rel);
}

}  // namespace ovanta::detail
