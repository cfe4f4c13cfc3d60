/*
 * A handler stores the stop signal in one flag, which the run reads and can later die of.
 */
#include "app/RunSignals.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include <signal.h>

namespace {

// A signal handler may portably write a static object of this type.
volatile std::sig_atomic_t stopSignal = 0;

void noteStop(int signal) {
    stopSignal = signal;
}

}  // namespace

void IgnoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
#if defined(SIGXFSZ)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    // Writes go on after the first signal; the second has the default effect.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

int StopSignal() {
    return stopSignal;
}

void DieOfStopSignal() {
    const int signal = stopSignal;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    // Reached if the raise did not kill, as when the signal is blocked; SIGTERM, 15, then gives
    // status 143.
    std::_Exit(128 + signal);
}
