/*
 * Lets libpng read from a PngMemoryInput buffer. Reads copy from the current offset. A short read
 * sets ran_out and raises png_error, which reaches png_memory_error; that keeps the text and
 * longjmps.
 */
#include "formats/png_memory.h"

#include <cstdio>
#include <cstring>

namespace ovanta {

void png_memory_error(png_structp png, png_const_charp message) {
    auto* input = static_cast<PngMemoryInput*>(png_get_error_ptr(png));
    // "%s" keeps any '%' in libpng's text literal; the message is cut to fit and always
    // NUL-terminated.
    std::snprintf(input->message, sizeof input->message, "%s", message);
    png_longjmp(png, 1);
}

void png_memory_warning(png_structp, png_const_charp) {}

void png_memory_read(png_structp png, png_bytep out, png_size_t count) {
    auto* input = static_cast<PngMemoryInput*>(png_get_io_ptr(png));
    // Written as a subtraction so that offset + count cannot overflow.
    if (count > input->size - input->offset) {
        input->ran_out = true;
        png_error(png, "unexpected end of file");
    }
    std::memcpy(out, input->data + input->offset, count);
    input->offset += count;
}

}  // namespace ovanta
