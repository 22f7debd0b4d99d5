#include "cli/commands.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <string_view>
#include <variant>

#include "cli/json_writer.h"
#include "color/dominant_colors.h"
#include "framing/assets.h"
#include "framing/batch.h"
#include "framing/frame_template.h"
#include "framing/layout.h"
#include "framing/photo_list.h"
#include "imaging/decode.h"
#include "imaging/error.h"
#include "imaging/photo_file.h"
#include "imaging/resample.h"
#include "imaging/strings.h"
#include "metadata/caption.h"

#ifndef OVANTA_VERSION
#define OVANTA_VERSION "dev"
#endif

namespace ovanta::cli {
namespace {

namespace fs = std::filesystem;

// The template ids as the usage text lists them: the first is the default.
std::string template_list() {
    std::string list;
    for (const std::string_view id : TEMPLATE_IDS) {
        list += list.empty() ? std::string(id) + " (default)" : ", " + std::string(id);
    }
    return list;
}

std::string usage() {
    return R"(usage:
  ovanta-frame [options] PHOTO|FOLDER...   frame photos (a folder gives its JPG and PNG files)
    -o, --output DIR      output folder (default: "framed-output" beside the first photo)
    -t, --template ID     )" + template_list() + R"(
    --no-logo             leave out the brand mark
    --no-exif             leave out the shooting caption
    --no-colors           leave out the colour swatches
    --palette C1,C2,...   swatch colours (#RRGGBB) for every photo instead of the automatic ones
    -j, --jobs N          photos rendered at once (default 2)
    --json                one JSON object per photo on standard output
  ovanta-frame palette PHOTO...   the automatic palette: five #RRGGBB per photo
  ovanta-frame caption PHOTO...   the shooting caption, one line per photo
  ovanta-frame layout --size WxH [--template ID] [--logo WxH|none] [--max-edge M]
                                  the layout of a photo of that size as one JSON object
  ovanta-frame --help | --version
)";
}

// A mistake in the command line: reported with the usage hint, exit status 2.
struct UsageError {
    std::string message;
};

int parse_positive(std::string_view option, std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) {
        throw UsageError{std::string(option) + " needs a whole number of at least 1, not '" +
                         std::string(text) + "'"};
    }
    return value;
}

Size parse_size(std::string_view option, std::string_view text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        throw UsageError{std::string(option) + " needs WIDTHxHEIGHT, not '" + std::string(text) + "'"};
    }
    return Size{parse_positive(option, text.substr(0, x)), parse_positive(option, text.substr(x + 1))};
}

Palette parse_palette(std::string_view text) {
    Palette palette;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view code = text.substr(start, comma - start);
        const std::optional<Rgb> color = parse_color_code(code);
        if (!color) throw UsageError{"--palette: '" + std::string(code) + "' is not a #RRGGBB colour"};
        palette.push_back(*color);
        start = comma + 1;
    }
    return palette;
}

// Walks the arguments, handing out option values.
class Arguments {
public:
    explicit Arguments(const std::vector<std::string>& args) : args_(args) {}
    bool done() const { return next_ >= args_.size(); }
    const std::string& take() { return args_[next_++]; }
    const std::string& value_of(const std::string& option) {
        if (done()) throw UsageError{option + " needs a value"};
        return take();
    }

private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

std::vector<std::string> color_codes(const Palette& palette) {
    std::vector<std::string> codes;
    for (const Rgb& color : palette) codes.push_back(color_code(color));
    return codes;
}

// The photos named on the command line, as the window's list takes them:
// folders expand to their files in Windows order, only JPG and PNG files are
// kept, and a photo named twice is kept once.
std::vector<fs::path> collect_photos(const std::vector<std::string>& operands, const Console& console) {
    std::vector<fs::path> photos;
    const auto add = [&](const fs::path& path) {
        if (!is_supported_photo(path)) return;
        const bool listed = std::any_of(photos.begin(), photos.end(),
                                        [&](const fs::path& p) { return same_photo(p, path); });
        if (!listed) photos.push_back(path);
    };
    for (const std::string& operand : operands) {
        const fs::path path = fs::path(operand).lexically_normal();
        std::error_code error;
        if (fs::is_directory(path, error)) {
            for (const fs::path& file : folder_files(path)) add(file);
        } else if (is_supported_photo(path)) {
            add(path);
        } else {
            console.err << "ovanta-frame: skipping " << operand << ": not a JPG or PNG photo\n";
        }
    }
    return photos;
}

void draw_progress(const Console& console, int current, int total) {
    if (!console.err_is_terminal) return;
    constexpr int WIDTH = 30;
    const int filled = total > 0 ? current * WIDTH / total : WIDTH;
    console.err << "\r[" << std::string(filled, '#') << std::string(WIDTH - filled, '.') << "] "
                << current << "/" << total << (current == total ? "\n" : "") << std::flush;
}

int frame_command(const std::vector<std::string>& args, const Console& console) {
    Arguments arguments(args);
    BatchSnapshot batch;
    std::optional<fs::path> output;
    std::optional<Palette> palette;
    std::vector<std::string> operands;
    int jobs = 2;
    bool json = false;
    while (!arguments.done()) {
        const std::string& arg = arguments.take();
        if (arg == "-o" || arg == "--output") {
            output = fs::path(arguments.value_of(arg));
        } else if (arg == "-t" || arg == "--template") {
            batch.template_id = arguments.value_of(arg);
        } else if (arg == "--no-logo") {
            batch.show_logo = false;
        } else if (arg == "--no-exif") {
            batch.show_exif = false;
        } else if (arg == "--no-colors") {
            batch.show_colors = false;
        } else if (arg == "--palette") {
            palette = parse_palette(arguments.value_of(arg));
        } else if (arg == "-j" || arg == "--jobs") {
            jobs = parse_positive(arg, arguments.value_of(arg));
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--") {
            while (!arguments.done()) operands.push_back(arguments.take());
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError{"unknown option " + arg};
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.empty()) throw UsageError{"no photos given"};
    batch.files = collect_photos(operands, console);
    if (batch.files.empty()) throw UsageError{"no JPG or PNG photos among the given paths"};
    batch.output_dir = output ? *output : default_output_folder(batch.files.front().parent_path());
    if (palette) {
        for (const fs::path& photo : batch.files) batch.palette_overrides[photo] = *palette;
    }

    const int total = static_cast<int>(batch.files.size());
    std::vector<PhotoFailure> failures;
    BatchCallbacks callbacks;
    callbacks.on_photo = [&](const PhotoOutcome& outcome) {
        if (outcome.error) {
            if (console.err_is_terminal) console.err << "\r\033[K";
            console.err << failure_line(outcome.source, *outcome.error) << "\n";
        }
        if (!json) return;
        JsonObject line;
        line.add("source", path_text(outcome.source));
        if (outcome.framed) {
            const FramedPhoto& framed = *outcome.framed;
            const PixelRect& r = framed.photo_rect;
            line.add("destination", path_text(outcome.destination))
                .add("framed_width", framed.framed_width)
                .add("framed_height", framed.framed_height)
                .add("photo_rect", std::vector<int>{r.left, r.top, r.width, r.height})
                .add("palette", color_codes(framed.palette_colors))
                .add("caption", framed.exif_caption);
        } else {
            line.add("error", error_text(*outcome.error, outcome.source));
        }
        console.out << line.str() << "\n" << std::flush;
    };
    callbacks.on_progress = [&](int current, int count) { draw_progress(console, current, count); };
    callbacks.on_done = [&](const std::vector<PhotoFailure>& failed) { failures = failed; };
    draw_progress(console, 0, total);
    run_batch(batch, jobs, callbacks);

    const int framed = total - static_cast<int>(failures.size());
    console.err << "framed " << framed << " of " << total << (total == 1 ? " photo" : " photos")
                << " into " << path_text(batch.output_dir);
    if (!failures.empty()) console.err << "; " << failures.size() << " failed";
    console.err << "\n";
    return failures.empty() ? EXIT_ALL_FRAMED : EXIT_SOME_FAILED;
}

// Runs `per_photo` for every operand, reporting failures as "{name}: {error}".
template <typename PerPhoto>
int for_each_photo(const std::vector<std::string>& args, const Console& console,
                   PerPhoto per_photo) {
    if (args.empty()) throw UsageError{"no photos given"};
    int status = EXIT_ALL_FRAMED;
    for (const std::string& arg : args) {
        try {
            console.out << per_photo(open_photo(arg)) << "\n";
        } catch (...) {
            console.err << failure_line(arg, current_error()) << "\n";
            status = EXIT_SOME_FAILED;
        }
    }
    return status;
}

int palette_command(const std::vector<std::string>& args, const Console& console) {
    return for_each_photo(args, console, [](const PhotoFile& photo) {
        const std::vector<std::string> codes = color_codes(dominant_colors(decode_photo(photo)));
        std::string line;
        for (const std::string& code : codes) line += (line.empty() ? "" : " ") + code;
        return line;
    });
}

int caption_command(const std::vector<std::string>& args, const Console& console) {
    return for_each_photo(args, console,
                          [](const PhotoFile& photo) { return read_exif_caption(photo); });
}

std::optional<Size> shipped_logo_size(std::string_view filename) {
    const std::optional<fs::path> path = find_asset(filename);
    if (!path) return std::nullopt;
    const PhotoFile logo = open_photo(*path);
    return Size{logo.stored_width, logo.stored_height};
}

int layout_command(const std::vector<std::string>& args, const Console& console) {
    Arguments arguments(args);
    std::optional<Size> size;
    std::string template_id = "classic";
    std::optional<std::optional<Size>> logo;  // outer nullopt: not given
    int max_edge = 0;
    while (!arguments.done()) {
        const std::string& arg = arguments.take();
        if (arg == "--size") {
            size = parse_size(arg, arguments.value_of(arg));
        } else if (arg == "--template" || arg == "-t") {
            template_id = arguments.value_of(arg);
        } else if (arg == "--logo") {
            const std::string& value = arguments.value_of(arg);
            logo = value == "none" ? std::optional<Size>() : parse_size(arg, value);
        } else if (arg == "--max-edge") {
            max_edge = parse_positive(arg, arguments.value_of(arg));
        } else {
            throw UsageError{"unknown layout option " + arg};
        }
    }
    if (!size) throw UsageError{"layout needs --size WxH"};
    Size photo = *size;
    if (max_edge > 0 && std::max(photo.width, photo.height) > max_edge) {
        photo = shrink_size(photo.width, photo.height, max_edge, max_edge);
    }
    const FrameTemplate& frame = frame_template(template_id);
    const std::optional<Size> logo_size = logo ? *logo : shipped_logo_size(frame.logo_filename);
    const FrameLayout l = compute_layout(photo.width, photo.height, template_id, logo_size);
    const BlurredLayout* blurred = std::get_if<BlurredLayout>(&l.surroundings);
    const BackdropLayout* backdrop = std::get_if<BackdropLayout>(&l.surroundings);
    // A measure of the other surroundings prints as null.
    const auto of = [](const auto* surroundings, auto member) {
        return surroundings != nullptr ? std::optional<int>(surroundings->*member) : std::nullopt;
    };

    JsonObject json;
    json.add("template", frame.id)
        .add("left_border", l.left_border)
        .add("right_border", l.right_border)
        .add("top", l.top)
        .add("bottom", l.bottom)
        .add("paper_width", l.paper_width)
        .add("paper_height", l.paper_height)
        .add("info_start", l.info_start)
        .add("logo_size", l.logo_size)
        .add("logo_y", l.logo_y)
        .add("logo_height", l.logo_height)
        .add("caption_size", l.caption_size)
        .add("caption_y", l.caption_y)
        .add("swatch_size", l.swatches.size)
        .add("swatch_gap", l.swatches.gap)
        .add("swatch_x", l.swatches.x)
        .add("swatch_y", l.swatches.y)
        .add("swatch_outline_width", l.swatches.outline_width)
        .add("outline_width", l.outline_width)
        .add("outer_left", of(blurred, &BlurredLayout::outer_left))
        .add("outer_right", of(blurred, &BlurredLayout::outer_right))
        .add("outer_top", of(blurred, &BlurredLayout::outer_top))
        .add("outer_bottom", of(blurred, &BlurredLayout::outer_bottom))
        .add("background_blur", of(blurred, &BlurredLayout::blur))
        .add("shadow_margin", of(backdrop, &BackdropLayout::margin));
    if (backdrop != nullptr) {
        const Corners& r = backdrop->shadow;
        json.add("shadow_rect", std::vector<int>{r.x0, r.y0, r.x1, r.y1});
    } else {
        json.add_null("shadow_rect");
    }
    const PixelRect& r = l.photo_rect;
    json.add("shadow_blur", of(backdrop, &BackdropLayout::shadow_blur))
        .add("framed_width", l.framed_width)
        .add("framed_height", l.framed_height)
        .add("photo_rect", std::vector<int>{r.left, r.top, r.width, r.height});
    console.out << json.str() << "\n";
    return EXIT_ALL_FRAMED;
}

}  // namespace

int run_cli(const std::vector<std::string>& args, const Console& console) {
    try {
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
            console.out << usage();
            return EXIT_ALL_FRAMED;
        }
        if (!args.empty() && args[0] == "--version") {
            console.out << "ovanta-frame " << OVANTA_VERSION << "\n";
            return EXIT_ALL_FRAMED;
        }
        const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
        if (!args.empty() && args[0] == "palette") return palette_command(rest, console);
        if (!args.empty() && args[0] == "caption") return caption_command(rest, console);
        if (!args.empty() && args[0] == "layout") return layout_command(rest, console);
        return frame_command(args, console);
    } catch (const UsageError& error) {
        console.err << "ovanta-frame: " << error.message << "\n"
                    << "Try 'ovanta-frame --help' for more information.\n";
        return EXIT_USAGE;
    } catch (...) {
        console.err << "ovanta-frame: " << current_error().what() << "\n";
        return EXIT_SOME_FAILED;
    }
}

}  // namespace ovanta::cli
