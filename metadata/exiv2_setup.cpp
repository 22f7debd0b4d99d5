#include "metadata/exiv2_setup.h"

#include <exiv2/error.hpp>
#include <exiv2/xmp_exiv2.hpp>
#include <mutex>

namespace ovanta::detail {
namespace {

// Never destroyed: a detached worker may still parse while the process exits.
std::mutex& xmp_toolkit_mutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

void lock_xmp_toolkit(void* /*data*/, bool lock) {
    if (lock) {
        xmp_toolkit_mutex().lock();
    } else {
        xmp_toolkit_mutex().unlock();
    }
}

}  // namespace

void prepare_exiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(lock_xmp_toolkit, nullptr);
    });
}

}  // namespace ovanta::detail
