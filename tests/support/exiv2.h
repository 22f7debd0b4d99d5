#ifndef OVANTA_TESTS_SUPPORT_EXIV2_H_
#define OVANTA_TESTS_SUPPORT_EXIV2_H_

// Exiv2 for the tests that read metadata back with it, as an independent
// reader. Exiv2 0.27's headers still declare std::auto_ptr typedefs.

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
#include <exiv2/exiv2.hpp>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#endif  // OVANTA_TESTS_SUPPORT_EXIV2_H_
