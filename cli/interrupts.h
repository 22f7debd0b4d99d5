#ifndef OVANTA_CLI_INTERRUPTS_H_
#define OVANTA_CLI_INTERRUPTS_H_

#include "cli/commands.h"

namespace ovanta::cli {

// Makes SIGINT, SIGTERM and SIGHUP end a run cleanly: the first one records
// itself in `interruption` and requests the batch's stop (no new photo starts;
// photos being written stop and remove their temporary files), so the run
// can report what was written; a second one ends the program at once. A
// signal that is ignored when the program starts (nohup) stays ignored. A
// closed standard output or error (SIGPIPE) is ignored: writes to it fail
// quietly and framing goes on. `interruption` must outlive the program's run.
// Call once, from main, before any thread is started.
void handle_interruptions(Interruption& interruption);

// After the run: ends the program by the recorded signal with the system's
// default action, so that the caller sees the conventional status (e.g. 130
// in a shell after SIGINT). Returns only when no signal was recorded.
void end_like_the_signal(const Interruption& interruption);

}  // namespace ovanta::cli

#endif  // OVANTA_CLI_INTERRUPTS_H_
