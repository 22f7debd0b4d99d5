#ifndef OVANTA_FORMATS_PNG_MEMORY_H_
#define OVANTA_FORMATS_PNG_MEMORY_H_

// Internal to formats/: libpng fed from bytes in memory, its error text kept
// for the C++ side. libpng's error callback must not return, so
// png_memory_error records the message and longjmps to the caller's setjmp;
// the caller's function between setjmp and the jump holds no object with a
// destructor.

#include <png.h>

#include <cstddef>
#include <cstdint>

namespace ovanta {

struct PngMemoryInput {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
    char message[256] = {};
    bool ran_out = false;  // the error was reading past the last byte
};

// Give the PngMemoryInput as error pointer (png_create_read_struct) and as io
// pointer (png_set_read_fn).
void png_memory_error(png_structp png, png_const_charp message);
// Warnings concern ancillary chunks (which libpng then skips) or harmless
// trailing data; the pixels are still right, so they are dropped.
void png_memory_warning(png_structp png, png_const_charp message);
void png_memory_read(png_structp png, png_bytep out, png_size_t count);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_PNG_MEMORY_H_
