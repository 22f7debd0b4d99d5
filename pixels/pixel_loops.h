#ifndef OVANTA_PIXELS_PIXEL_LOOPS_H_
#define OVANTA_PIXELS_PIXEL_LOOPS_H_

// For the core's pixel code (pixels/, framing/): marks the few hot pixel loops that are worth
// compiling twice, once for the baseline and once for AVX2-class processors, with the choice made
// once at load time. Only plain loops over float or integer lanes carry it; the build's
// no-contraction rule still holds inside (no FMA is formed from separate multiplies and adds), so
// results do not depend on the processor. Elsewhere the macro is empty and the baseline loop runs.
// Sanitized builds take the baseline too: the sanitizers instrument the load-time chooser, which
// runs during relocation, before their runtime is ready (ThreadSanitizer crashes there).
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define OVANTA_PIXEL_LOOP __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define OVANTA_PIXEL_LOOP
#endif

// Helpers of a marked loop must be inlined into it to get its instruction set.
#if defined(__GNUC__)
#define OVANTA_ALWAYS_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define OVANTA_ALWAYS_INLINE __forceinline
#else
#define OVANTA_ALWAYS_INLINE inline
#endif

#include <cstdint>

namespace ovanta {

// Nearest 8-bit sample of a float, halves rounding up. Clamping after the
// integer conversion keeps the loop branch-free (float compares do not
// vectorise under the default trapping-math rules); truncation toward zero is
// harmless because everything below 0.5 ends at 0 either way.
OVANTA_ALWAYS_INLINE std::uint8_t to_sample(float v) {
    const int i = static_cast<int>(v + 0.5f);
    return static_cast<std::uint8_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

}  // namespace ovanta

#endif  // OVANTA_PIXELS_PIXEL_LOOPS_H_
