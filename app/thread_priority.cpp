#include "app/thread_priority.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <pthread.h>
#include <pthread/qos.h>
#elif defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#endif

namespace ovanta {

#if defined(__linux__)
namespace {

// Nice 10 weighs about a tenth of nice 0 in the Linux scheduler: a preview
// sharing a core with a batch worker gets some 90 % of it, while a batch
// alone still has every idle cycle.
constexpr int BATCH_NICE_STEP = 10;
constexpr int MAX_NICE = 19;

// On Linux, nice is a property of each thread, addressed by its thread id.
id_t current_thread_id() {
    return static_cast<id_t>(::syscall(SYS_gettid));
}

}  // namespace
#endif

void lower_current_thread_priority() {
#if defined(_WIN32)
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif defined(__APPLE__)
    ::pthread_set_qos_class_self_np(QOS_CLASS_UTILITY, 0);
#elif defined(__linux__)
    const int niceness = std::min(current_thread_niceness() + BATCH_NICE_STEP, MAX_NICE);
    ::setpriority(PRIO_PROCESS, current_thread_id(), niceness);
#endif
}

int current_thread_niceness() {
#if defined(__linux__)
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, current_thread_id());
    return errno == 0 ? niceness : 0;
#else
    return 0;
#endif
}

}  // namespace ovanta
