#ifndef OVANTA_FORMATS_FILE_WRITER_H_
#define OVANTA_FORMATS_FILE_WRITER_H_

// Internal to formats/: the one place where the JPEG writer hands encoded bytes
// to the operating system. Tests replace it to see how a write that fails half
// way (a full disk, a pulled drive) is handled, which no real folder can be
// made to do on demand.

#include <cstddef>
#include <cstdio>

namespace ovanta::detail {

// Writes `size` bytes to `file` and returns how many were written; on a short
// count errno says why (as with std::fwrite).
using FileWriteFunction = std::size_t (*)(const void* data, std::size_t size, std::FILE* file);

// The function in use (std::fwrite unless replaced).
FileWriteFunction file_write_function();

// Replaces the function and returns the previous one; nullptr restores
// std::fwrite. REQUIRES: no JPEG is being written at the time (tests only).
FileWriteFunction set_file_write_function(FileWriteFunction function);

}  // namespace ovanta::detail

#endif  // OVANTA_FORMATS_FILE_WRITER_H_
