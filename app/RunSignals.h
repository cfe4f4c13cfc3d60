#pragma once

// Signals that end a run, turned into what the run can report.
//
// SIGPIPE and SIGXFSZ are ignored, so a write to a closed pipe or past
// `ulimit -f` fails with EPIPE or EFBIG and the writer says which output was
// lost, instead of the process dying without a word (and leaving a store's
// temporary file behind).
void IgnoreWriteSignals();

// SIGTERM, SIGINT and SIGHUP ask a headless run to stop after its frame, so
// the trace is written out to its last record and the run says how far it
// got. A second one of them kills the process at once, even mid-write.
void CatchStopSignals();
// The signal that asked the run to stop; 0 while none has.
[[nodiscard]] int StopSignal();
// Ends the process by the stop signal's own default action, so whoever
// started it sees the signal it sent.
[[noreturn]] void DieOfStopSignal();
