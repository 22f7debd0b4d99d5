#ifndef OVANTA_APP_THREAD_PRIORITY_H_
#define OVANTA_APP_THREAD_PRIORITY_H_

namespace ovanta {

// Puts the calling thread below the window thread and the preview worker in
// the scheduler's eyes, so that a batch framing photos in the background
// yields the cores whenever the user is waiting for a preview, and has them
// whole otherwise. Linux: the thread's own nice value goes up by 10 (at most
// 19); Windows: below-normal thread priority; macOS: the utility quality of
// service. Affects the calling thread only; a refusal by the system is
// ignored (the thread keeps its priority). Call it on a batch worker.
void lower_current_thread_priority();

// The calling thread's nice value on Linux (0 for a normal thread); 0
// elsewhere. For tests and probes.
int current_thread_niceness();

}  // namespace ovanta

#endif  // OVANTA_APP_THREAD_PRIORITY_H_
