/*
 * Parses the ovanta-frame command line and runs one of four commands: framing photos in a batch,
 * printing each photo's automatic palette, printing its shooting caption, or printing the layout
 * for a given photo size as one JSON object. run_cli picks the command from the first argument and
 * turns exceptions into exit statuses: a UsageError prints the message with the help hint and
 * returns EXIT_USAGE, and any other error prints its text and returns EXIT_SOME_FAILED. The frame
 * command reads all options first, puts each --files-from list's entries in that list's place
 * among the operands, keeps only the photo files through offered_photos, and hands a BatchSnapshot
 * to run_batch. run_batch's callbacks count outcomes, draw a progress bar on a terminal and may
 * write one JSON line per photo. A failing photo never stops the others, and an interrupting
 * signal ends the run with status 128 plus the signal number.
 */
#include "cli/commands.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <exception>
#include <optional>
#include <string_view>
#include <variant>

#include "cli/json_writer.h"
#include "cli/path_list.h"
#include "core/error.h"
#include "core/strings.h"
#include "formats/decode.h"
#include "formats/jpeg_writer.h"
#include "formats/photo_file.h"
#include "framing/assets.h"
#include "framing/batch.h"
#include "framing/frame_template.h"
#include "framing/layout.h"
#include "framing/photo_list.h"
#include "metadata/caption.h"
#include "palette/dominant_colors.h"
#include "pixels/resample.h"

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
        // The first id gets the " (default)" suffix, so the string reads like "first (default),
        // second, third"; on the first pass list is still empty, which is how the first id is told
        // apart.
        list += list.empty() ? std::string(id) + " (default)" : ", " + std::string(id);
    }
    return list;
}

std::string usage() {
    // The raw string is split around template_list() so the -t line always names the ids the
    // program actually knows.
    return R"(usage:
  ovanta-frame [options] PHOTO|FOLDER...   frame photos (a folder gives its photo files)
    -o, --output DIR      output folder (default: "framed-output" beside the first photo)
    -t, --template ID     )" +
           template_list() + R"(
    --no-logo             leave out the brand mark
    --no-exif             leave out the shooting caption
    --no-colors           leave out the colour swatches
    --palette C1,C2,...   swatch colours (#RRGGBB) for every photo instead of the automatic ones
    -j, --jobs N          photos rendered at once (default 2, at most 64)
    --json                one JSON object per photo on standard output
    --files-from FILE     also frame the photos and folders listed in FILE, one per line
                          ("-": standard input)
    -0, --null            entries of --files-from lists end with NUL bytes (find -print0)
  ovanta-frame palette PHOTO...   the automatic palette: five #RRGGBB per photo
  ovanta-frame caption PHOTO...   the shooting caption, one line per photo
  ovanta-frame layout --size WxH [--template ID] [--logo WxH|none] [--max-edge M]
                                  the layout of a photo of that size as one JSON object
  ovanta-frame --help | --version
)";
}

// The photo types the command frames, as its messages name them.
constexpr std::string_view PHOTO_TYPES = "JPEG, PNG, HEIC, AVIF, WebP, TIFF";

// A mistake in the command line: reported with the usage hint, exit status 2.
struct UsageError {
    std::string message;
};

// from_chars accepts neither a leading '+' nor whitespace; "12x" fails because end stops at the
// 'x'. An out-of-range number sets error, and "-3" parses but fails the value < 1 test, so every
// caller gets a value of 1 or more.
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
    // The text is split at the first 'x' or 'X': "1920x1080" gives {1920, 1080}, while
    // "1920x1080x5" fails because "1080x5" is not a whole number.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        throw UsageError{std::string(option) + " needs WIDTHxHEIGHT, not '" + std::string(text) +
                         "'"};
    }
    return Size{parse_positive(option, text.substr(0, x)),
                parse_positive(option, text.substr(x + 1))};
}

Palette parse_palette(std::string_view text) {
    Palette palette;
    std::size_t start = 0;
    // The loop runs while start <= size so the piece after the last comma is also parsed; a
    // trailing comma therefore yields a final empty code, which goes to parse_color_code like any
    // other and must pass its check.
    while (start <= text.size()) {
        // When no comma remains, find returns npos, and min clamps it to the end of the text so
        // the last code runs to the end.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view code = text.substr(start, comma - start);
        const std::optional<Rgb> color = parse_color_code(code);
        if (!color)
            throw UsageError{"--palette: '" + std::string(code) + "' is not a #RRGGBB colour"};
        palette.push_back(*color);
        start = comma + 1;
    }
    return palette;
}

// Walks the arguments, handing out option values.
class Arguments {
public:
    // Only a reference to the vector is kept, so the caller's argument vector must outlive this
    // object.
    explicit Arguments(const std::vector<std::string>& args) : args_(args) {}
    bool done() const { return next_ >= args_.size(); }
    // take() does no bounds check; callers test done() first, as value_of does.
    const std::string& take() { return args_[next_++]; }
    const std::string& value_of(const std::string& option) {
        // An option given as the last argument has no value, which is reported as a command-line
        // mistake rather than read past the end.
        if (done()) throw UsageError{option + " needs a value"};
        return take();
    }

private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

// `text` on one line: each line break (CR LF, CR, LF, vertical tab, form
// feed, NEL, U+2028, U+2029) becomes a space, so one photo gives one line.
std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Skipping the CR of a CR LF pair lets the following LF alone produce the space, so the
        // pair becomes one space, not two.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\r' || c == '\n' || c == '\v' || c == '\f') {
            out += ' ';
        } else if (text.substr(i, 2) == "\xC2\x85") {
            out += ' ';
            // The extra step moves past the second byte of the two-byte sequence just matched, so
            // it is not copied as well.
            i += 1;
        } else if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") {
            out += ' ';
            // Likewise, this moves past the remaining two bytes of the three-byte sequence.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string signal_name(int signal_number) {
    if (signal_number == SIGINT) return "SIGINT";
    if (signal_number == SIGTERM) return "SIGTERM";
#if defined(SIGHUP)
    // SIGHUP is not defined on every platform, hence the guard; unknown numbers fall through to
    // "signal N".
    if (signal_number == SIGHUP) return "SIGHUP";
#endif
    return "signal " + std::to_string(signal_number);
}

std::vector<std::string> color_codes(const Palette& palette) {
    std::vector<std::string> codes;
    for (const Rgb& color : palette) codes.push_back(color_code(color));
    return codes;
}

// A failure line for an operand: named as the user gave it.
std::string operand_failure_line(const PathProblem& problem) {
    return path_text(problem.path) + ": " + error_text(problem.error, problem.path);
}

// The operands with each --files-from list's entries in its place, and the
// lists that could not be read (named as given; their photos are not framed).
struct ListedOperands {
    std::vector<std::string> operands;
    std::vector<PathProblem> failed;
};

ListedOperands read_lists(const std::vector<std::string>& operands,
                          const std::vector<std::pair<std::size_t, std::string>>& lists,
                          ListSeparator separator, const Console& console) {
    ListedOperands result;
    std::size_t next_list = 0;
    // i runs up to and including operands.size() so that lists given after the last operand,
    // recorded at index operands.size(), are still spliced in at the end.
    for (std::size_t i = 0; i <= operands.size(); ++i) {
        // Lists recorded at the same index are expanded in the order they were given. For example,
        // "a --files-from L b" records (1, L), and the result is a, L's entries, b.
        for (; next_list < lists.size() && lists[next_list].first == i; ++next_list) {
            const std::string& list = lists[next_list].second;
            try {
                std::vector<std::string> entries;
                if (list == "-") {
                    if (console.in == nullptr)
                        throw Error(ErrorKind::cannot_read, "standard input", "not available");
                    entries = read_path_list(*console.in, separator, "standard input");
                } else {
                    entries = read_path_list_file(list, separator);
                }
                result.operands.insert(result.operands.end(),
                                       std::make_move_iterator(entries.begin()),
                                       std::make_move_iterator(entries.end()));
            } catch (...) {
                // A list that cannot be read is recorded and skipped, and the other lists and
                // operands still go ahead; standard input is named as such rather than as "-".
                result.failed.push_back({list == "-" ? "standard input" : list, current_error()});
            }
        }
        if (i < operands.size()) result.operands.push_back(operands[i]);
    }
    return result;
}

void draw_progress(const Console& console, int current, int total) {
    // The bar is drawn only on a terminal, since its carriage returns would clutter a redirected
    // log.
    if (!console.err_is_terminal) return;
    constexpr int WIDTH = 30;
    // For example, 3 of 8 gives 3 * 30 / 8 = 11 '#' and 19 '.'; a total of 0 draws a full bar
    // instead of dividing by zero.
    const int filled = total > 0 ? current * WIDTH / total : WIDTH;
    // The leading "\r" redraws the bar over itself, and the newline is added only on the last
    // step, so the summary starts on a fresh line.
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
    // Where each --files-from list goes among the operands: its entries take
    // its place, once all options (-0 among them) are known.
    std::vector<std::pair<std::size_t, std::string>> lists;
    ListSeparator separator = ListSeparator::line;
    while (!arguments.done()) {
        const std::string& arg = arguments.take();
        if (arg == "-o" || arg == "--output") {
            const std::string& folder = arguments.value_of(arg);
            if (folder.empty()) throw UsageError{arg + " needs a folder, not an empty text"};
            output = fs::path(folder);
        } else if (arg == "-t" || arg == "--template") {
            batch.choices.template_id = arguments.value_of(arg);
        } else if (arg == "--no-logo") {
            batch.choices.show_logo = false;
        } else if (arg == "--no-exif") {
            batch.choices.show_exif = false;
        } else if (arg == "--no-colors") {
            batch.choices.show_colors = false;
        } else if (arg == "--palette") {
            palette = parse_palette(arguments.value_of(arg));
        } else if (arg == "-j" || arg == "--jobs") {
            // Values above MAX_JOBS are clamped rather than rejected, while values below 1 are
            // rejected by parse_positive.
            jobs = std::min(parse_positive(arg, arguments.value_of(arg)), MAX_JOBS);
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--files-from") {
            const std::string& list = arguments.value_of(arg);
            if (list.empty()) throw UsageError{arg + " needs a file, not an empty text"};
            // The list's position is recorded as the count of operands seen so far, which places
            // its entries after exactly those operands.
            lists.emplace_back(operands.size(), list);
        } else if (arg == "-0" || arg == "--null") {
            separator = ListSeparator::nul;
        } else if (arg == "--") {
            while (!arguments.done()) operands.push_back(arguments.take());
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError{"unknown option " + arg};
        } else {
            operands.push_back(arg);
        }
    }
    // Checked only after the whole loop, so -0 may come before or after --files-from.
    if (separator == ListSeparator::nul && lists.empty()) {
        throw UsageError{"-0 applies to --files-from lists, and none is given"};
    }
    if (operands.empty() && lists.empty()) throw UsageError{"no photos given"};
    const ListedOperands listed = read_lists(operands, lists, separator, console);
    for (const PathProblem& problem : listed.failed)
        console.err << operand_failure_line(problem) << "\n";
    // An empty list is a share of a job that holds no photos: nothing to do,
    // which is no failure.
    if (listed.operands.empty() && listed.failed.empty() && operands.empty()) {
        console.err << "ovanta-frame: the lists name no photos; nothing to frame\n";
        return EXIT_ALL_FRAMED;
    }
    // The photos as the window's list takes them (folders in Windows order,
    // only photo files, a photo named twice kept once).
    OfferedPhotos offered =
        offered_photos(std::vector<fs::path>(listed.operands.begin(), listed.operands.end()));
    for (const fs::path& skipped : offered.not_photos) {
        console.err << "ovanta-frame: skipping " << path_text(skipped) << ": not a photo file ("
                    << PHOTO_TYPES << ")\n";
    }
    for (const PathProblem& problem : offered.problems)
        console.err << operand_failure_line(problem) << "\n";
    // List failures are joined to the operand problems only after both were printed, so each is
    // printed once but still counts toward the exit status below.
    offered.problems.insert(offered.problems.end(), listed.failed.begin(), listed.failed.end());
    if (offered.photos.empty()) {
        // No photos but some problems: the problems were already reported, so the run ends as a
        // failure without the usage hint.
        if (!offered.problems.empty()) return EXIT_SOME_FAILED;
        throw UsageError{"no photos (" + std::string(PHOTO_TYPES) + ") among the given paths"};
    }
    batch.files = std::move(offered.photos);
    // Without -o, the output folder is derived from the first photo's folder after filtering and
    // de-duplication.
    batch.output_dir = output ? *output : default_output_folder(batch.files.front().parent_path());
    if (palette) {
        // The single --palette applies to every photo, keyed by its path as the batch will look it
        // up.
        for (const fs::path& photo : batch.files) batch.palette_overrides[photo] = *palette;
    }

    const int total = static_cast<int>(batch.files.size());
    int framed = 0;
    int failed = 0;
    BatchCallbacks callbacks;
    // started may be 0, in which case the batch runs on the main thread only, as the message says.
    callbacks.on_fewer_workers = [&](int started, int wanted) {
        console.err << "ovanta-frame: the system allowed " << started << " of " << wanted
                    << " worker threads; framing with "
                    << (started == 0 ? std::string("the main thread only")
                                     : std::to_string(started))
                    << "\n";
    };
    callbacks.on_photo = [&](const PhotoOutcome& outcome) {
        if (outcome.framed) ++framed;
        // An interrupted photo is reported but not counted as failed, so it falls into the "not
        // framed" count of the summary.
        if (outcome.error && outcome.error->kind() != ErrorKind::interrupted) ++failed;
        if (outcome.error) {
            // On a terminal, "\r" plus the ANSI erase-line sequence clears the progress bar before
            // the failure line, so the two do not mix.
            if (console.err_is_terminal) console.err << "\r\033[K";
            console.err << failure_line(outcome.source, *outcome.error) << "\n";
        }
        if (!json) return;
        JsonObject line;
        line.add("source", path_text(outcome.source));
        if (outcome.framed) {
            const FramedPhoto& framed_photo = *outcome.framed;
            const PixelRect& r = framed_photo.photo_rect;
            line.add("destination", path_text(outcome.destination))
                .add("framed_width", framed_photo.framed_width)
                .add("framed_height", framed_photo.framed_height)
                .add("photo_rect", std::vector<int>{r.left, r.top, r.width, r.height})
                .add("palette", color_codes(framed_photo.palette_colors))
                .add("caption", framed_photo.exif_caption);
        } else {
            line.add("error", error_text(*outcome.error, outcome.source));
        }
        // Each JSON line is flushed at once so a reader of standard output sees each photo as it
        // finishes.
        console.out << line.str() << "\n" << std::flush;
    };
    callbacks.on_progress = [&](int current, int count) { draw_progress(console, current, count); };
    draw_progress(console, 0, total);
    Interruption* interruption = console.interruption;
    // The stop flag is passed only when the console carries an interruption; otherwise run_batch
    // gets a null pointer.
    run_batch(batch, jobs, callbacks, interruption != nullptr ? &interruption->stop : nullptr);

    const int signal_number = interruption != nullptr ? interruption->signal_number.load() : 0;
    if (signal_number != 0 && console.err_is_terminal) console.err << "\n";
    console.err << "framed " << framed << " of " << total << (total == 1 ? " photo" : " photos")
                << " into " << path_text(batch.output_dir);
    if (failed > 0) console.err << "; " << failed << " failed";
    if (signal_number != 0) {
        // total - framed - failed counts the photos neither framed nor failed, which includes the
        // interrupted ones.
        console.err << "; " << (total - framed - failed) << " not framed: interrupted by "
                    << signal_name(signal_number);
    }
    console.err << "\n";
    // The shell convention of 128 plus the signal, e.g. 130 for SIGINT (2); this takes precedence
    // over any failures.
    if (signal_number != 0) return 128 + signal_number;
    // A single failed photo or unreadable operand or list makes the status EXIT_SOME_FAILED even
    // when the rest were framed.
    return failed > 0 || !offered.problems.empty() ? EXIT_SOME_FAILED : EXIT_ALL_FRAMED;
}

// Runs `per_photo` for every operand, reporting failures as "{name}: {error}".
template <typename PerPhoto>
int for_each_photo(std::vector<std::string> args, const Console& console, PerPhoto per_photo) {
    // "--" ends the options (there are none yet): what follows is photos, even
    // a name that begins with "-".
    if (const auto end = std::find(args.begin(), args.end(), "--"); end != args.end()) {
        // Only the first "--" is removed; a later "--" is kept as a photo name. args is taken by
        // value so it can be edited here.
        args.erase(end);
    }
    if (args.empty()) throw UsageError{"no photos given"};
    int status = EXIT_ALL_FRAMED;
    for (const std::string& arg : args) {
        // The interruption is checked before each photo, so a signal stops the run between photos
        // with 128 plus its number.
        if (console.interruption != nullptr && console.interruption->signal_number.load() != 0) {
            return 128 + console.interruption->signal_number.load();
        }
        try {
            console.out << per_photo(open_photo(arg)) << "\n";
        } catch (...) {
            // A failure is reported under the name as given and the loop goes on to the next
            // photo.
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
        // The codes are joined with single spaces, with none before the first.
        for (const std::string& code : codes) line += (line.empty() ? "" : " ") + code;
        return line;
    });
}

int caption_command(const std::vector<std::string>& args, const Console& console) {
    return for_each_photo(
        args, console, [](const PhotoFile& photo) { return one_line(read_exif_caption(photo)); });
}

std::optional<Size> shipped_logo_size(std::string_view filename) {
    const std::optional<fs::path> path = find_asset(filename);
    // A template whose logo asset cannot be found lays out as if it had no logo; an asset that
    // cannot be opened throws, and run_cli reports it.
    if (!path) return std::nullopt;
    const PhotoFile logo = open_photo(*path);
    // The stored pixel size of the logo file is what compute_layout receives.
    return Size{logo.stored_width, logo.stored_height};
}

int layout_command(const std::vector<std::string>& args, const Console& console) {
    Arguments arguments(args);
    std::optional<Size> size;
    std::string template_id = "classic";
    // Three states: not given (outer nullopt, use the shipped logo), "none" (inner nullopt, no
    // logo), or an explicit WxH.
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
    // The photo is shrunk only when its longer side exceeds --max-edge; smaller photos keep their
    // size.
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
        // A pointer to member reads the field from whichever surroundings variant is present, and
        // gives nullopt for the other variant so the key prints as null.
        return surroundings != nullptr ? std::optional<int>(surroundings->*member) : std::nullopt;
    };

    JsonObject json;
    json.add("template", frame.id);
    // A photo too small for the template's measures would show some below
    // zero (swatches starting left of the paper): that size has no layout.
    std::optional<std::string> negative;
    const auto measure = [&](std::string_view name, std::optional<int> value) {
        // Only the first negative measure is kept for the message, but every measure is still
        // added.
        if (value && *value < 0 && !negative) {
            negative = std::string(name) + " would be " + std::to_string(*value);
        }
        json.add(name, value);
    };
    const auto measures = [&](std::string_view name, const std::vector<int>& values) {
        for (const int value : values) {
            // Any negative coordinate in the list counts, and the message names the list as
            // starting below zero.
            if (value < 0 && !negative) negative = std::string(name) + " would start below zero";
        }
        json.add(name, values);
    };
    measure("left_border", l.left_border);
    measure("right_border", l.right_border);
    measure("top", l.top);
    measure("bottom", l.bottom);
    measure("paper_width", l.paper_width);
    measure("paper_height", l.paper_height);
    measure("info_start", l.info_start);
    measure("logo_size", l.logo_size);
    measure("logo_y", l.logo_y);
    measure("logo_height", l.logo_height);
    measure("caption_size", l.caption_size);
    measure("caption_y", l.caption_y);
    measure("swatch_size", l.swatches.size);
    measure("swatch_gap", l.swatches.gap);
    measure("swatch_x", l.swatches.x);
    measure("swatch_y", l.swatches.y);
    measure("swatch_outline_width", l.swatches.outline_width);
    measure("outline_width", l.outline_width);
    measure("outer_left", of(blurred, &BlurredLayout::outer_left));
    measure("outer_right", of(blurred, &BlurredLayout::outer_right));
    measure("outer_top", of(blurred, &BlurredLayout::outer_top));
    measure("outer_bottom", of(blurred, &BlurredLayout::outer_bottom));
    measure("background_blur", of(blurred, &BlurredLayout::blur));
    measure("shadow_margin", of(backdrop, &BackdropLayout::margin));
    if (backdrop != nullptr) {
        const Corners& r = backdrop->shadow;
        // The shadow is printed as its two corners, x0 y0 x1 y1, unlike photo_rect, which is left,
        // top, width, height.
        measures("shadow_rect", std::vector<int>{r.x0, r.y0, r.x1, r.y1});
    } else {
        json.add_null("shadow_rect");
    }
    const PixelRect& r = l.photo_rect;
    measure("shadow_blur", of(backdrop, &BackdropLayout::shadow_blur));
    measure("framed_width", l.framed_width);
    measure("framed_height", l.framed_height);
    measures("photo_rect", std::vector<int>{r.left, r.top, r.width, r.height});

    const std::string photo_size = std::to_string(photo.width) + "x" + std::to_string(photo.height);
    // The JSON built so far is discarded: a negative measure is reported as a usage error and
    // nothing goes to standard output.
    if (negative) {
        throw UsageError{"a " + photo_size + " photo is too small for the measures of " +
                         std::string(frame.id) + " (" + *negative + ")"};
    }
    // The side limit is checked after the negative check, so a layout with both problems reports
    // the negative measure.
    if (l.framed_width > MAX_JPEG_SIDE || l.framed_height > MAX_JPEG_SIDE) {
        throw UsageError{"a " + photo_size + " photo would be framed at " +
                         std::to_string(l.framed_width) + "x" + std::to_string(l.framed_height) +
                         ", more than a JPEG holds (65,500 pixels a side)"};
    }
    console.out << json.str() << "\n";
    return EXIT_ALL_FRAMED;
}

}  // namespace

int run_cli(const std::vector<std::string>& args, const Console& console) {
    try {
        // --help and --version are recognised only as the first argument; elsewhere they would
        // reach a command's option parsing.
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
            console.out << usage();
            return EXIT_ALL_FRAMED;
        }
        if (!args.empty() && args[0] == "--version") {
            console.out << "ovanta-frame " << OVANTA_VERSION << "\n";
            return EXIT_ALL_FRAMED;
        }
        // rest drops the command name for the subcommands; the frame command gets all the
        // arguments, since it has no command word.
        const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
        if (!args.empty() && args[0] == "palette") return palette_command(rest, console);
        if (!args.empty() && args[0] == "caption") return caption_command(rest, console);
        if (!args.empty() && args[0] == "layout") return layout_command(rest, console);
        // With no arguments at all this reaches frame_command, which reports "no photos given".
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
