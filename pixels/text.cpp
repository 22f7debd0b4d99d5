/*
 * Turns UTF-8 text into anti-aliased pixels with FreeType. Font::load reads a font file into
 * memory and Font::builtin wraps static font data; both build a FreeTypeFont that owns a FreeType
 * library and face sized to a pixel height. text_box and draw decode the text to code points, then
 * call render under the font's mutex. render lays out the glyphs with kerning, rasterises each one
 * and merges them into one coverage mask trimmed to its ink. draw splits the x origin into a whole
 * pixel and a 26.6 fraction, passes the fraction to render and blends the mask into the image at
 * the whole-pixel position; FreeType failures throw Error of kind font_unusable naming the font
 * file.
 */
#include "pixels/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/rounding.h"
#include "pixels/builtin_font.h"

namespace ovanta {
namespace {

// FreeType's own message for an error code. The library is usually built
// without FT_Error_String, so the table is taken from its error list.
const char* freetype_message(FT_Error error) {
#undef FTERRORS_H_
// With FTERRORS_H_ undefined the error header can be included again here, and these macros turn
// each of its entries into a {code, message} initialiser; the end macro appends a {0, nullptr}
// sentinel and closes the array.
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
    { 0, nullptr }        \
    }                     \
    ;
    static const struct {
        int code;
        const char* message;
    } MESSAGES[] =
#include FT_ERRORS_H
        for (const auto& entry : MESSAGES) {
        // The null check skips the sentinel, so an unlisted code falls through to the generic
        // message.
        if (entry.message != nullptr && entry.code == error) return entry.message;
    }
    return "unknown FreeType error";
}

// UTF-8 to code points; a byte that does not start a well-formed sequence
// (overlong, surrogate, beyond U+10FFFF, cut short) becomes U+FFFD.
std::u32string code_points(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            // Example: bytes C3 A9 start with cp = 0x03, and the loop makes (0x03 << 6) | 0x29 =
            // 0xE9. The minimum rejects overlong forms, so C0 80, which would give 0, becomes
            // U+FFFD.
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        }
        // A lead byte that matches no pattern (a stray continuation byte, or F8 to FF) leaves
        // length at 0, and a sequence cut off by the end of the text fails the size test; both
        // count as invalid.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (next & 0x3F);
        }
        valid = valid && cp >= minimum && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (valid) {
            out.push_back(cp);
            i += length;
        } else {
            out.push_back(U'\uFFFD');
            // Only the bad lead byte is consumed, so each byte after it is examined again as a
            // possible lead, and every stray byte yields its own U+FFFD.
            ++i;
        }
    }
    return out;
}

// The anti-aliased coverage of a whole string, 0 to 255 per pixel, trimmed to
// its inked pixels. left is relative to the whole-pixel part of the text
// origin, top to the ascender line.
struct CoverageMask {
    // left and top are the mask's first column and row, width and height its extent; coverage is
    // row-major with no padding.
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
    bool empty() const { return width == 0 || height == 0; }
    std::uint8_t at(int x, int y) const {
        return coverage[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    }
};

// These deleters let unique_ptr release the library and the face with FreeType's own calls.
struct LibraryDeleter {
    void operator()(FT_Library library) const noexcept { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const noexcept { FT_Done_Face(face); }
};

// Hinted: FreeType's TrueType interpreter snaps outlines vertically only,
// which keeps small captions crisp and leaves sub-pixel x positions intact.
// Never embedded bitmaps, which could not be placed at a sub-pixel position.
constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;

class FreeTypeFont final : public Font {
public:
    // `bytes` is owned by the font when not empty; otherwise `data` must have
    // static storage. Throws Error (font_unusable) naming `file` (empty for the
    // built-in font).
    FreeTypeFont(std::vector<std::uint8_t> bytes, std::span<const std::uint8_t> data, int size_px,
                 const std::filesystem::path& file)
        : bytes_(std::move(bytes)), size_px_(size_px) {
        // FreeType reads the buffer in place, so when the font owns the bytes, the face must be
        // made from bytes_ and not from the caller's span.
        if (!bytes_.empty()) data = bytes_;
        FT_Library library = nullptr;
        if (const FT_Error error = FT_Init_FreeType(&library)) {
            throw Error(ErrorKind::font_unusable, file, freetype_message(error));
        }
        // Each handle is stored as soon as it exists, so a throw in a later step still releases it
        // through the member destructors.
        library_.reset(library);
        FT_Face face = nullptr;
        if (const FT_Error error = FT_New_Memory_Face(
                library, data.data(), static_cast<FT_Long>(data.size()), 0, &face)) {
            throw Error(ErrorKind::font_unusable, file, freetype_message(error));
        }
        face_.reset(face);
        if (const FT_Error error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size_px))) {
            throw Error(
                ErrorKind::font_unusable, file,
                "no face at " + std::to_string(size_px) + " pixels: " + freetype_message(error));
        }
        // Metrics are 26.6 fixed point: an ascender of 1216 gives 1216 / 64 = 19 pixels. Glyph
        // tops are measured down from this line.
        ascender_px_ = rounded(static_cast<double>(face->size->metrics.ascender) / 64.0);
        file_ = file;
    }

    int size_px() const override { return size_px_; }

    // Laid out with no sub-pixel offset. Returns the inked rectangle with exclusive right and
    // bottom ends, or an empty box when nothing is inked (empty text or only spaces).
    TextBox text_box(std::string_view text) const override {
        const std::u32string characters = code_points(text);
        CoverageMask mask;
        {
            // The lock covers only render, which uses the face's shared glyph slot; decoding and
            // blending run outside it.
            std::lock_guard lock(mutex_);
            mask = render(characters, 0);
        }
        if (mask.empty()) return {};
        return {mask.left, mask.top, mask.left + mask.width, mask.top + mask.height};
    }

    void draw(Image& image, double x, int y, std::string_view text, Rgba ink) const override {
        // An empty image, empty text or a non-finite x draws nothing.
        if (image.empty() || text.empty() || !std::isfinite(x)) return;
        // Far off the image nothing can show; clamping keeps the 26.6 arithmetic
        // in range.
        const double limit = 4.0 * (static_cast<double>(image.width()) + 1e6);
        const double clamped_x = std::clamp(x, -limit, limit);
        const auto origin_26_6 = static_cast<std::int64_t>(round_half_even(clamped_x * 64.0));
        // Floor division for negative origins. Example: x = -1.3 gives -83.2 * 64, rounded to -83;
        // whole_x = -((83 + 63) / 64) = -2, fraction = -83 + 128 = 45, so the fraction stays in 0
        // to 63.
        const std::int64_t whole_x =
            origin_26_6 >= 0 ? origin_26_6 / 64 : -((-origin_26_6 + 63) / 64);
        const auto fraction = static_cast<FT_Pos>(origin_26_6 - whole_x * 64);

        const std::u32string characters = code_points(text);
        CoverageMask mask;
        {
            std::lock_guard lock(mutex_);
            mask = render(characters, fraction);
        }
        // The mask is placed relative to the whole-pixel origin; the sums are 64-bit so a clamped
        // far-off x cannot overflow.
        if (!mask.empty()) blend(image, mask, whole_x + mask.left, std::int64_t{y} + mask.top, ink);
    }

private:
    // Lays out and rasterises `characters` with the pen starting `x_offset`
    // (26.6, 0 to 63) right of a whole pixel. REQUIRES: mutex_ held.
    CoverageMask render(const std::u32string& characters, FT_Pos x_offset) const {
        struct Glyph {
            int left, top;  // of the bitmap, relative to the integer origin and the ascender line
            int width, rows;
            int ink_x0, ink_y0, ink_x1, ink_y1;  // inked part of the bitmap, exclusive ends
            std::vector<std::uint8_t> pixels;
        };
        std::vector<Glyph> glyphs;
        FT_Face face = face_.get();
        FT_Pos pen = x_offset;
        FT_UInt previous = 0;
        // Kerning is looked up only between two glyphs the face actually maps; index 0, the
        // missing glyph, breaks the chain.
        const bool kerning = FT_HAS_KERNING(face);
        for (const char32_t character : characters) {
            const FT_UInt index = FT_Get_Char_Index(face, character);
            if (kerning && previous != 0 && index != 0) {
                FT_Vector delta{0, 0};
                if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta) == 0)
                    pen += delta.x;
            }
            previous = index;
            if (const FT_Error error = FT_Load_Glyph(face, index, LOAD_FLAGS)) {
                throw Error(ErrorKind::font_unusable, file_, freetype_message(error));
            }
            FT_GlyphSlot slot = face->glyph;
            // The pen is split into a floored whole pixel and a 0 to 63 remainder. Shifting the
            // loaded outline by the remainder before rendering puts the glyph's sub-pixel position
            // into its coverage, and the whole part goes into left.
            const FT_Pos whole = pen >= 0 ? pen / 64 : -((-pen + 63) / 64);
            if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Outline_Translate(&slot->outline, pen - whole * 64, 0);
            }
            if (const FT_Error error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) {
                throw Error(ErrorKind::font_unusable, file_, freetype_message(error));
            }
            const FT_Bitmap& bitmap = slot->bitmap;
            // The ink box starts inverted (x0 and y0 at the far edge, x1 and y1 at 0), so the
            // first inked pixel sets it. A glyph with no ink keeps ink_x0 >= ink_x1.
            Glyph glyph{static_cast<int>(whole) + slot->bitmap_left,
                        ascender_px_ - slot->bitmap_top,
                        static_cast<int>(bitmap.width),
                        static_cast<int>(bitmap.rows),
                        static_cast<int>(bitmap.width),
                        static_cast<int>(bitmap.rows),
                        0,
                        0,
                        {}};
            glyph.pixels.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
            for (int row = 0; row < glyph.rows; ++row) {
                const unsigned char* source =
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
                for (int column = 0; column < glyph.width; ++column) {
                    std::uint8_t value = 0;
                    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                        // Gray bitmaps with fewer levels are stretched to 0 to 255; with 16
                        // levels, value 15 becomes 15 * 255 / 15 = 255. Mono bitmaps hold one bit
                        // per pixel, most significant first. Any other pixel mode gives no
                        // coverage.
                        value = static_cast<std::uint8_t>(bitmap.num_grays == 256
                                                              ? source[column]
                                                              : source[column] * 255 /
                                                                    (bitmap.num_grays - 1));
                    } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                        value = (source[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
                    }
                    glyph.pixels[static_cast<std::size_t>(row) * glyph.width + column] = value;
                    if (value != 0) {
                        glyph.ink_x0 = std::min(glyph.ink_x0, column);
                        glyph.ink_y0 = std::min(glyph.ink_y0, row);
                        glyph.ink_x1 = std::max(glyph.ink_x1, column + 1);
                        glyph.ink_y1 = std::max(glyph.ink_y1, row + 1);
                    }
                }
            }
            // Inkless glyphs such as spaces are dropped from the mask, but their advance still
            // moves the pen.
            if (glyph.ink_x0 < glyph.ink_x1) glyphs.push_back(std::move(glyph));
            pen += slot->advance.x;
        }

        CoverageMask mask;
        if (glyphs.empty()) return mask;
        // The mask bounds are the union of every kept glyph's inked rectangle, in origin and
        // ascender coordinates.
        int x0 = glyphs[0].left + glyphs[0].ink_x0, y0 = glyphs[0].top + glyphs[0].ink_y0;
        int x1 = glyphs[0].left + glyphs[0].ink_x1, y1 = glyphs[0].top + glyphs[0].ink_y1;
        for (const Glyph& g : glyphs) {
            x0 = std::min(x0, g.left + g.ink_x0);
            y0 = std::min(y0, g.top + g.ink_y0);
            x1 = std::max(x1, g.left + g.ink_x1);
            y1 = std::max(y1, g.top + g.ink_y1);
        }
        mask.left = x0;
        mask.top = y0;
        mask.width = x1 - x0;
        mask.height = y1 - y0;
        mask.coverage.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
        // Where glyphs overlap the stronger coverage wins, so a pixel inked by
        // two glyphs is not darkened twice.
        for (const Glyph& g : glyphs) {
            for (int row = g.ink_y0; row < g.ink_y1; ++row) {
                // out points at where the glyph's bitmap column 0 falls in this mask row. Indexing
                // it with columns from ink_x0 therefore stays inside the mask, whose left edge is
                // at or before every glyph's ink.
                std::uint8_t* out =
                    &mask.coverage[static_cast<std::size_t>(g.top + row - y0) * mask.width +
                                   static_cast<std::size_t>(g.left - x0)];
                const std::uint8_t* in = &g.pixels[static_cast<std::size_t>(row) * g.width];
                for (int column = g.ink_x0; column < g.ink_x1; ++column) {
                    out[column] = std::max(out[column], in[column]);
                }
            }
        }
        return mask;
    }

    // Moves each covered pixel from its value toward `ink` by coverage / 255,
    // every channel alike, opacity included.
    static void blend(Image& image, const CoverageMask& mask, std::int64_t left, std::int64_t top,
                      Rgba ink) {
        // The mask rectangle is clipped to the image; pixels outside are skipped, and x - left, y
        // - top map back into the mask.
        const std::int64_t x0 = std::max<std::int64_t>(left, 0);
        const std::int64_t y0 = std::max<std::int64_t>(top, 0);
        const std::int64_t x1 = std::min<std::int64_t>(left + mask.width, image.width());
        const std::int64_t y1 = std::min<std::int64_t>(top + mask.height, image.height());
        if (x1 <= x0 || y1 <= y0) return;
        const int channels = image.channels();
        const int ink_channels[4] = {ink.r, ink.g, ink.b, ink.a};
        for (auto y = y0; y < y1; ++y) {
            std::uint8_t* p = image.pixel(static_cast<int>(x0), static_cast<int>(y));
            for (auto x = x0; x < x1; ++x, p += channels) {
                const int coverage = mask.at(static_cast<int>(x - left), static_cast<int>(y - top));
                if (coverage == 0) continue;
                for (int c = 0; c < channels; ++c) {
                    // Full coverage copies the ink exactly. Otherwise the pixel interpolates: old
                    // 200, ink 0, coverage 128 gives 200 - 200 * 128 / 255 = 99.6, rounded to 100.
                    // An image with three channels takes only the ink's r, g and b.
                    if (coverage == 255) {
                        p[c] = static_cast<std::uint8_t>(ink_channels[c]);
                    } else {
                        const int old = p[c];
                        p[c] = static_cast<std::uint8_t>(
                            rounded(old + (ink_channels[c] - old) * coverage / 255.0));
                    }
                }
            }
        }
    }

    // Members are destroyed in reverse order, so face_ goes before library_ and before bytes_,
    // which it reads.
    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library_;
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face_;
    int size_px_ = 0;
    int ascender_px_ = 0;
    std::filesystem::path file_;
    // FreeType faces are not thread-safe: the glyph slot is shared state.
    mutable std::mutex mutex_;
};

std::vector<std::uint8_t> read_font_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A failed open reports the system's reason from errno.
    if (!in) {
        throw Error(ErrorKind::font_unusable, path, std::strerror(errno));
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // bad() catches a read that failed partway, and an empty file is rejected before FreeType sees
    // it.
    if (in.bad()) throw Error(ErrorKind::font_unusable, path, "the file cannot be read");
    if (bytes.empty()) throw Error(ErrorKind::font_unusable, path, "the file is empty");
    return bytes;
}

}  // namespace

std::shared_ptr<const Font> Font::load(const std::filesystem::path& path, int size_px) {
    // The size is checked before the file is read, so an invalid size never costs the read.
    if (size_px < 1) {
        throw Error(ErrorKind::font_unusable, path,
                    "the size must be at least 1 pixel, not " + std::to_string(size_px));
    }
    // The font takes the bytes and keeps them alive, so the empty span tells the constructor to
    // read from them.
    std::vector<std::uint8_t> bytes = read_font_file(path);
    return std::make_shared<const FreeTypeFont>(std::move(bytes), std::span<const std::uint8_t>{},
                                                size_px, path);
}

std::shared_ptr<const Font> Font::builtin() {
    // A function-local static is built once, even with concurrent first calls, and every caller
    // shares it. Its data has static storage, so no bytes are copied.
    static const std::shared_ptr<const Font> font =
        std::make_shared<const FreeTypeFont>(std::vector<std::uint8_t>{}, builtin_font_data(),
                                             BUILTIN_FONT_SIZE_PX, std::filesystem::path());
    return font;
}

}  // namespace ovanta
