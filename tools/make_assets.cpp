// Draws Ovanta's replaceable images: the brand mark (dark and light), the
// window icon, and one thumbnail per template, rendered by Ovanta's own
// renderer from a synthetic scene drawn here; and the desktop's icons, from
// the window icon's design. Run through tools/make-assets.sh whenever a
// template changes.

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/error.h"
#include "framing/elements.h"
#include "framing/fonts.h"
#include "framing/frame_assets.h"
#include "framing/frame_template.h"
#include "framing/render.h"
#include "pixels/resample.h"

namespace fs = std::filesystem;
using namespace ovanta;

namespace {

std::vector<unsigned char> encode_png(const Image& image) {
    std::vector<unsigned char> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw Error("cannot encode a PNG");
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, image.width(), image.height(), 8,
                 image.channels() == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) png_write_row(png, image.row(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

void write_file(const fs::path& path, const std::vector<unsigned char>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw Error("cannot write " + path.string());
    std::cout << "wrote " << path.string() << "\n";
}

// Blends `ink` into an RGBA pixel with coverage in [0, 1] (straight alpha).
void blend(Image& image, int x, int y, Rgba ink, double coverage) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height() || coverage <= 0) return;
    std::uint8_t* p = image.pixel(x, y);
    const double top = ink.a / 255.0 * std::min(coverage, 1.0);
    const double below = p[3] / 255.0;
    const double out = top + below * (1 - top);
    const std::uint8_t channels[3] = {ink.r, ink.g, ink.b};
    for (int c = 0; c < 3; ++c) {
        p[c] = static_cast<std::uint8_t>(
            std::lround((channels[c] * top + p[c] * below * (1 - top)) / std::max(out, 1e-9)));
    }
    p[3] = static_cast<std::uint8_t>(std::lround(out * 255));
}

// The mark: a ring with a small disc set into its lower right, like a lens
// with a catch light. Its proportions, as fractions of the ring's outer radius,
// are shared by the raster drawing and the SVG icon.
constexpr double MARK_RING_WIDTH = 0.22;
constexpr double MARK_DOT_OFFSET = 0.62;  // from the ring's centre, along x and y
constexpr double MARK_DOT_RADIUS = 0.26;

// The window and desktop icon: the mark on a rounded white sheet. Fractions
// of the icon's side.
constexpr double ICON_CORNER_RADIUS = 0.2;
constexpr double ICON_MARK_CENTRE = 0.45;  // x and y
constexpr double ICON_MARK_RADIUS = 0.3;
constexpr Rgba ICON_SHEET{250, 250, 248, 255};
constexpr Rgba ICON_INK{0x23, 0x74, 0xC6, 255};

// Anti-aliased by 4x4 supersampling.
void draw_mark(Image& image, double cx, double cy, double radius, Rgba ink) {
    const double ring = radius * MARK_RING_WIDTH;
    const double dot_x = cx + radius * MARK_DOT_OFFSET;
    const double dot_y = cy + radius * MARK_DOT_OFFSET;
    const double dot_r = radius * MARK_DOT_RADIUS;
    const int x0 = static_cast<int>(cx - radius - 2), x1 = static_cast<int>(cx + radius * 1.2 + 2);
    const int y0 = static_cast<int>(cy - radius - 2), y1 = static_cast<int>(cy + radius * 1.2 + 2);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
                    const double d = std::hypot(px - cx, py - cy);
                    const bool in_ring = d <= radius && d >= radius - ring;
                    const bool in_dot = std::hypot(px - dot_x, py - dot_y) <= dot_r;
                    hits += in_ring || in_dot;
                }
            }
            blend(image, x, y, ink, hits / 16.0);
        }
    }
}

Image brand_logo(Rgba ink) {
    Image logo = Image::filled(600, 200, 4, Rgba{ink.r, ink.g, ink.b, 0});
    draw_mark(logo, 95, 100, 70, ink);
    const std::shared_ptr<const Font> font = load_font(96, true);
    const TextBox box = font->text_box(BRAND_TEXT);
    font->draw(logo, 190, 100 - box.height() / 2 - box.top, BRAND_TEXT, ink);
    return logo;
}

// A PNG-compressed .ico holding the given images.
std::vector<unsigned char> encode_ico(const std::vector<Image>& images) {
    std::vector<std::vector<unsigned char>> pngs;
    for (const Image& image : images) pngs.push_back(encode_png(image));
    std::vector<unsigned char> ico = {0, 0, 1, 0, static_cast<unsigned char>(images.size()), 0};
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    const auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) ico.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    for (std::size_t i = 0; i < images.size(); ++i) {
        ico.push_back(static_cast<unsigned char>(images[i].width() % 256));
        ico.push_back(static_cast<unsigned char>(images[i].height() % 256));
        ico.insert(ico.end(), {0, 0, 1, 0, 32, 0});
        put32(static_cast<std::uint32_t>(pngs[i].size()));
        put32(offset);
        offset += static_cast<std::uint32_t>(pngs[i].size());
    }
    for (const auto& png : pngs) ico.insert(ico.end(), png.begin(), png.end());
    return ico;
}

Image app_icon(int size) {
    Image icon = Image::filled(size, size, 4, Rgba{0, 0, 0, 0});
    const double r = size * ICON_CORNER_RADIUS;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // A rounded white sheet.
            const double dx = std::max({r - x - 0.5, x + 0.5 - (size - r), 0.0});
            const double dy = std::max({r - y - 0.5, y + 0.5 - (size - r), 0.0});
            const double outside = std::hypot(dx, dy) - r;
            blend(icon, x, y, ICON_SHEET, std::clamp(0.5 - outside, 0.0, 1.0));
        }
    }
    draw_mark(icon, size * ICON_MARK_CENTRE, size * ICON_MARK_CENTRE, size * ICON_MARK_RADIUS,
              ICON_INK);
    return icon;
}

std::string svg_color(Rgba color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color.r, color.g, color.b);
    return text;
}

// app_icon as a drawing, for desktops that scale icons freely: the same sheet
// and mark on a 512-unit canvas. The ring is stroked along its mid-line.
std::string app_icon_svg() {
    constexpr double SIDE = 512;
    const double radius = SIDE * ICON_MARK_RADIUS;
    const double centre = SIDE * ICON_MARK_CENTRE;
    const double ring = radius * MARK_RING_WIDTH;
    const double dot = centre + radius * MARK_DOT_OFFSET;
    char svg[1024];
    std::snprintf(svg, sizeof svg,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" "
                  "viewBox=\"0 0 %g %g\">\n"
                  "  <rect width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"%s\"/>\n"
                  "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"none\" stroke=\"%s\" "
                  "stroke-width=\"%g\"/>\n"
                  "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"%s\"/>\n"
                  "</svg>\n",
                  SIDE, SIDE, SIDE, SIDE, SIDE, SIDE, SIDE * ICON_CORNER_RADIUS,
                  svg_color(ICON_SHEET).c_str(), centre, centre, radius - ring / 2,
                  svg_color(ICON_INK).c_str(), ring, dot, dot, radius * MARK_DOT_RADIUS,
                  svg_color(ICON_INK).c_str());
    return svg;
}

// The desktop's icons: ovanta.svg and ovanta-{size}.png at the sizes of the
// hicolor theme, named after the program's desktop id when installed.
void write_desktop_icons(const fs::path& folder) {
    const std::string svg = app_icon_svg();
    write_file(folder / "ovanta.svg", std::vector<unsigned char>(svg.begin(), svg.end()));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        write_file(folder / ("ovanta-" + std::to_string(size) + ".png"),
                   encode_png(app_icon(size)));
    }
}

// A synthetic landscape with distinct colour families: sky, sun, hills, lake.
Image scene(int width, int height) {
    Image image(width, height, 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            double r = 70 + 120 * v, g = 130 + 80 * v, b = 210 - 30 * v;  // sky
            if (std::hypot(u - 0.72, (v - 0.28) * height / width) < 0.07) {
                r = 250, g = 200, b = 90;  // sun
            }
            const double far_hill = 0.55 + 0.06 * std::sin(u * 7.0 + 1.0);
            const double near_hill = 0.66 + 0.05 * std::sin(u * 11.0 + 2.5);
            if (v > far_hill) r = 90, g = 120 + 20 * v, b = 110;
            if (v > near_hill) r = 60 + 40 * u, g = 140, b = 70;
            if (v > 0.82) r = 40, g = 90 + 40 * (v - 0.82) * 5, b = 150;  // lake
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
            p[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
            p[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0, 255.0));
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: make_assets ASSETS_FOLDER [DESKTOP_ICONS_FOLDER]\n";
        return 2;
    }
    try {
        const fs::path out = argv[1];
        // The thumbnails are framed with the marks just drawn, handed to the
        // renderer as they are.
        const auto dark = std::make_shared<const Image>(brand_logo(Rgba{0x11, 0x11, 0x11, 255}));
        const auto light = std::make_shared<const Image>(brand_logo(Rgba{255, 255, 255, 255}));
        write_file(out / "brand_logo.png", encode_png(*dark));
        write_file(out / "brand_logo_white.png", encode_png(*light));
        std::vector<Image> icons;
        for (const int size : {256, 48, 32, 16}) icons.push_back(app_icon(size));
        write_file(out / "app_icon.ico", encode_ico(icons));
        const fs::path scene_path = fs::temp_directory_path() / "ovanta-template-scene.png";
        write_file(scene_path, encode_png(scene(1500, 1000)));
        for (const FrameTemplate& frame : TEMPLATES) {
            RenderOptions options;
            options.choices.template_id = std::string(frame.id);
            options.caption_override = "35mm  f/2.8  1/250  ISO100";
            FrameAssets assets = frame_assets_with_logo(std::nullopt);
            assets.logo = frame.logo_filename == "brand_logo_white.png" ? light : dark;
            const RenderResult result = render_framed_image(scene_path, options, assets);
            const Image thumbnail = shrink_to_fit(result.framed_image, 284, 240);
            write_file(out / "templates" / (std::string(frame.id) + "_preview.png"),
                       encode_png(thumbnail));
        }
        fs::remove(scene_path);
        if (argc == 3) write_desktop_icons(argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "make_assets: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
