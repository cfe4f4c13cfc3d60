#include "engine/app/Runtime.h"

namespace engine {

void Runtime::RunFrame(double realSeconds) {
    World& w = *world_;
    w.clock().BeginFrame(realSeconds);

    // A load asked for during the last frame: nothing of the old scene runs again.
    w.LoadPendingScene();
    // Pointer events reach buttons before any update sees the frame.
    if (input_) input_();
    // First-frame steps of everything created up to now.
    w.StartPending();
    w.UpdateAll();
    if (navigation_) navigation_();
    // Routines see the state the updates and agents left.
    w.ResumeRoutines();
    if (render_) render_();
    // Last, so that everything destroyed this frame was still usable during it.
    w.RemoveDestroyed();
}

}  // namespace engine
