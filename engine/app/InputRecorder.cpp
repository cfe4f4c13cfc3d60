/*
 * Records a running game as text, frame by frame, into one or more files. Hooks on the world's
 * clock, pointer router, key router and key-value store feed one pending frame: step opens it, the
 * observers add the input delivered after that, and the next step or Finish writes it. Text goes
 * through write into each output's buffer and reaches the disk in flush. An output that fails is
 * dropped with a line in errors_, while the others carry on.
 */
#include "engine/app/InputRecorder.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/OneLine.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/KeyRouter.h"
#include "engine/ui/PointerRouter.h"

namespace engine {

namespace {

// About a second of frames between flushes.
constexpr std::size_t kFlushEvery = 60;

}  // namespace

// The hooks capture `this`, so the recorder must stay where it is until Finish removes them, and
// the world must outlive it. Input that arrives before the first step has no pending frame and is
// ignored.
InputRecorder::InputRecorder(World& world, InputRecording start,
                             std::vector<std::filesystem::path> files,
                             std::vector<std::string> platformKeys)
    : world_(&world),
      start_(std::move(start)),
      files_(std::move(files)),
      platformKeys_(std::move(platformKeys)) {
    std::erase_if(platformKeys_,
                  [](const std::string& k) { return !InputRecording::IsPlainKey(k); });
    if (auto* store = world.GetService<KeyValueStore>(); store && !platformKeys_.empty()) {
        storeHandler_ = store->OnValueSet.Add(lifetime_, [this](std::string_view key, int value) {
            // pending_ is tested first because room() dereferences it.
            if (!pending_ || !room()) return;
            if (std::find(platformKeys_.begin(), platformKeys_.end(), key) != platformKeys_.end()) {
                pending_->stored.emplace_back(std::string(key), value);
            }
        });
    }
    world.clock().SetStepFilter([this](double realSeconds) { return step(realSeconds); });
    if (auto* router = world.GetService<PointerRouter>()) {
        router->SetDeliveryObserver(
            [this](PointerRouter::Kind kind, int pointerId, const glm::vec2& screen, float amount) {
                if (pending_ && room()) {
                    pending_->events.push_back({kind, pointerId, screen, amount});
                }
            });
    }
    if (auto* keys = world.GetService<KeyRouter>()) {
        keys->SetDeliveryObserver([this](KeyRouter::Key key) {
            if (pending_ && room()) pending_->keys.push_back(key);
        });
    }
}

InputRecorder::~InputRecorder() {
    Finish();
}

// Runs once, whether called directly or by the destructor. The hooks go first, so nothing can open
// or add to a frame while the last one is written and the files are closed.
void InputRecorder::Finish() {
    if (finished_) return;
    finished_ = true;
    lifetime_->alive = false;
    if (auto* store = world_->GetService<KeyValueStore>(); store && storeHandler_ != HandlerId{}) {
        store->OnValueSet.Remove(storeHandler_);
    }
    world_->clock().SetStepFilter({});
    if (auto* router = world_->GetService<PointerRouter>()) router->SetDeliveryObserver({});
    if (auto* keys = world_->GetService<KeyRouter>()) keys->SetDeliveryObserver({});
    writePendingFrame();
    // The end line marks a complete recording: one that stopped at the size limit, or never had a
    // frame, does not get it.
    if (framesWritten_ > 0 && !full_) write("end\n");
    // Drops the outputs whose last write fails, so the loop below closes just the remaining ones
    // and reports no file twice.
    flush();
    for (auto& out : outputs_) {
        if (const std::error_code ec = out->file->Close()) lose(*out, "closing it", ec);
    }
    outputs_.clear();
}

void InputRecorder::NotePress(std::string_view name) {
    if (pending_ && room()) pending_->presses.emplace_back(name);
}

// Only notes the error; taking the output out of outputs_, or never adding it, is left to the
// caller.
void InputRecorder::lose(Output& out, std::string_view step, const std::error_code& ec) {
    const std::string why = ec == std::errc::invalid_argument ? "not a regular file" : ec.message();
    errors_.push_back(
        OneLine(fmt::format("recording {}: {} failed ({}); this game is not "
                            "recorded there",
                            out.path.string(), step, why)));
}

// Each file is created under a temporary name and then renamed, so an existing recording is
// replaced only once its successor could be created.
void InputRecorder::open() {
    for (std::filesystem::path& path : files_) {
        auto out = std::make_unique<Output>();
        out->path = std::move(path);
        if (out->path.has_parent_path()) (void)disk_.CreateDirectories(out->path.parent_path());
        std::filesystem::path temp;
        // Starting from file_exists gets the loop going. Only a name clash leads to another try
        // with a new name, up to 16 in all; other errors end it at once.
        std::error_code ec = std::make_error_code(std::errc::file_exists);
        for (int attempt = 0; attempt < 16 && ec == std::errc::file_exists; ++attempt) {
            temp = FileSystem::TemporaryName(out->path);
            ec = disk_.CreateNew(temp, out->file);
        }
        if (ec) {
            lose(*out, "creating it", ec);
            continue;
        }
        // In place at once, so a crash leaves the game up to then under its name.
        if ((ec = disk_.Rename(temp, out->path))) {
            // Lets go of the open file before removing it, as some platforms refuse to delete a
            // file in use.
            out->file.reset();
            (void)disk_.Remove(temp);
            lose(*out, "creating it", ec);
            continue;
        }
        outputs_.push_back(std::move(out));
    }
    // The paths have been moved from, so the list is of no further use.
    files_.clear();
}

// Pointer events, keys and stored values share one limit per frame; what comes beyond it is left
// out of the recording but still reaches the game.
bool InputRecorder::room() const {
    return pending_->events.size() + pending_->keys.size() + pending_->stored.size() <
           InputRecording::kMaxEventsPerFrame;
}

// Runs as the clock's step filter and returns the time the game really advances by. That is the
// rounded value written to the file, so a replay can step by the same amount: 0.0166667 s becomes
// 16667 microseconds and is returned as 0.016667.
double InputRecorder::step(double realSeconds) {
    // The previous frame is complete only now, since its input came in after its own step.
    writePendingFrame();
    const double clamped =
        std::clamp(realSeconds, 0.0, InputRecording::kMaxFrameMicroseconds / 1.0e6);
    InputRecording::Frame frame;
    frame.microseconds = static_cast<std::uint32_t>(std::llround(clamped * 1.0e6));
    frame.paused = world_->clock().paused();
    // Without a Screen service the shape comes from a default-made Screen.
    const Screen fallback;
    const Screen* screen = world_->GetService<Screen>();
    if (!screen) screen = &fallback;
    // Everything the layout is made from, so a replay lays the screen out alike.
    const InputRecording::ScreenShape shape{screen->width(), screen->height(), screen->pixelRatio(),
                                            screen->safeInsets()};
    if (framesWritten_ == 0 && screen_.width == 0) {
        // The header waits for the first frame: the window sets the screen
        // and the longest step only once it is open.
        start_.screen = shape;
        start_.maxStep = world_->clock().maxDelta();
        // Opened only now, so a run that never plays a frame keeps the last recording.
        open();
        write(start_.Header());
    } else if (shape != screen_) {
        // Later frames carry a shape only when it differs from the last one seen.
        frame.screen = shape;
    }
    screen_ = shape;
    pending_ = std::move(frame);
    return static_cast<double>(pending_->microseconds) / 1.0e6;
}

// Clearing pending_ makes a second call harmless, as when Finish follows a frame already written.
void InputRecorder::writePendingFrame() {
    if (!pending_) return;
    write(InputRecording::FrameLines(*pending_));
    pending_.reset();
    ++framesWritten_;
    if (framesWritten_ % kFlushEvery == 0) flush();
}

// Empties every buffer, even after a failed write, since that output is then dropped. erase
// returns the next element, so the iterator advances by hand only when the output stays.
void InputRecorder::flush() {
    for (auto it = outputs_.begin(); it != outputs_.end();) {
        Output& out = **it;
        const std::error_code ec =
            out.buffer.empty() ? std::error_code() : out.file->Write(out.buffer);
        out.buffer.clear();
        if (ec) {
            lose(out, "writing", ec);
            it = outputs_.erase(it);
            continue;
        }
        ++it;
    }
}

// Only fills buffers. The outputs open together and get the same text, so their byte counts match
// and the first to reach the limit stops them all. Text that does not fit is refused whole, so a
// frame is not cut in the middle.
void InputRecorder::write(std::string_view text) {
    if (full_) return;
    for (auto it = outputs_.begin(); it != outputs_.end();) {
        Output& out = **it;
        // Past the size a replay reads, the rest of the game goes unrecorded.
        if (out.bytes + text.size() > InputRecording::kMaxFileBytes) {
            Log::Warning(
                fmt::format("recording {}: {} MiB reached; the rest of this game is not "
                            "recorded",
                            out.path.string(), InputRecording::kMaxFileBytes >> 20));
            full_ = true;
            return;
        }
        out.buffer.append(text);
        out.bytes += text.size();
        ++it;
    }
}

}  // namespace engine
