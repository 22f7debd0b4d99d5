/*
 * Finds a system font file for regular or bold text and loads fonts through a process-wide cache
 * keyed by size and boldness. font_path tries the Windows font folder first. On Windows that
 * folder is always used; elsewhere it is used only when WINDIR is set, and then no fontconfig
 * query is made even if no candidate file is found there. Otherwise each candidate family, then
 * its substitute, is asked of fontconfig, and a match counts only if its family, weight and slant
 * agree. load_font falls back to the built-in face when no file is found.
 */
#include "framing/fonts.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "framing/assets.h"
#include "framing/lru_cache.h"

#if !defined(_WIN32)
#include <fontconfig/fontconfig.h>
#endif

namespace ovanta {
namespace {

struct FontCandidate {
    std::string_view file;
    // For fontconfig: the family the file holds and the families that are
    // metric-compatible with it.
    std::string_view family;
    std::string_view substitute;
};

// The candidate order is the order of preference: the first file found wins.
constexpr FontCandidate BOLD_CANDIDATES[] = {
    {"timesbd.ttf", "Times New Roman", "Liberation Serif"},
    {"georgiab.ttf", "Georgia", "Gelasio"},
    {"arialbd.ttf", "Arial", "Liberation Sans"},
};
constexpr FontCandidate REGULAR_CANDIDATES[] = {
    {"arial.ttf", "Arial", "Liberation Sans"},
    {"segoeui.ttf", "Segoe UI", ""},
    {"calibri.ttf", "Calibri", "Carlito"},
};

std::optional<std::filesystem::path> windows_font_folder() {
    const char* windir = std::getenv("WINDIR");
#if defined(_WIN32)
    return std::filesystem::path(windir != nullptr ? windir : "C:\\Windows") / "Fonts";
#else
    if (windir == nullptr) return std::nullopt;
    // An empty WINDIR gives the relative path "Fonts".
    return std::filesystem::path(windir) / "Fonts";
#endif
}

#if !defined(_WIN32)
// The file fontconfig picks for `family` at the given weight, when the picked
// face really is that family or the named substitute (fontconfig always
// answers with something; a stand-in of another design does not count).
std::optional<std::filesystem::path> fontconfig_file(const FontCandidate& candidate, bool bold) {
    static std::mutex fontconfig_mutex;  // FcInit and config use are not thread-safe
    std::lock_guard lock(fontconfig_mutex);
    // If fontconfig cannot initialise, no file is reported, and font_path moves on to the next
    // candidate.
    if (!FcInit()) return std::nullopt;
    for (const std::string_view family : {candidate.family, candidate.substitute}) {
        if (family.empty()) continue;
        const std::string name(family);
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        // The configuration and default substitutions are applied before matching, so the pattern
        // is complete when FcFontMatch ranks the fonts.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        // The query pattern is freed here. The match is a separate pattern, freed after its
        // strings are read.
        FcPatternDestroy(pattern);
        if (match == nullptr) continue;
        std::optional<std::filesystem::path> file;
        FcChar8* matched_family = nullptr;
        FcChar8* matched_file = nullptr;
        int weight = 0;
        int slant = 0;
        // The family must equal the requested name exactly. Bold needs at least FC_WEIGHT_BOLD,
        // and regular needs less than demibold, so a medium weight passes as regular. A match with
        // no slant recorded is taken as upright.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matched_family) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &matched_file) == FcResultMatch &&
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
            name == reinterpret_cast<const char*>(matched_family) &&
            (bold ? weight >= FC_WEIGHT_BOLD : weight < FC_WEIGHT_DEMIBOLD) &&
            (FcPatternGetInteger(match, FC_SLANT, 0, &slant) != FcResultMatch ||
             slant == FC_SLANT_ROMAN)) {
            // matched_file points into match, so the path is copied before match is destroyed.
            file = std::filesystem::path(reinterpret_cast<const char*>(matched_file));
        }
        FcPatternDestroy(match);
        if (file) return file;
    }
    return std::nullopt;
}
#endif

// Loaded fonts by (size, bold). Never destroyed: a detached preview worker
// may still ask for a font while the process exits.
using FontCache = LruCache<std::pair<int, bool>, std::shared_ptr<const Font>>;

FontCache& font_cache() {
    static FontCache* cache = new FontCache(32);
    return *cache;
}

}  // namespace

std::optional<std::filesystem::path> font_path(bool bold) {
    const auto& candidates = bold ? BOLD_CANDIDATES : REGULAR_CANDIDATES;
    if (const auto folder = windows_font_folder()) {
        for (const FontCandidate& candidate : candidates) {
            const std::filesystem::path path = *folder / candidate.file;
            if (entry_exists(path)) return path;
        }
        // A font folder was found, so a missing candidate ends the search here, without
        // fontconfig.
        return std::nullopt;
    }
#if !defined(_WIN32)
    for (const FontCandidate& candidate : candidates) {
        if (auto path = fontconfig_file(candidate, bold)) return path;
    }
#endif
    return std::nullopt;
}

std::shared_ptr<const Font> load_font(int size, bool bold) {
    FontCache& cache = font_cache();
    if (auto font = cache.find({size, bold})) return *font;
    const std::optional<std::filesystem::path> path = font_path(bold);
    // If Font::load throws, the insert below is skipped. With no file, the built-in face is cached
    // under the requested key anyway.
    std::shared_ptr<const Font> font = path ? Font::load(*path, size) : Font::builtin();
    // Lookup and insert are separate calls, so two threads that miss the same key may each load
    // it.
    cache.insert({size, bold}, font);
    return font;
}

}  // namespace ovanta
