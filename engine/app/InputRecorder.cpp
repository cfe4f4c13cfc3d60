#include "engine/app/InputRecorder.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/KeyRouter.h"
#include "engine/ui/PointerRouter.h"

namespace engine {

namespace {

// About a second of frames between flushes.
constexpr std::size_t kFlushEvery = 60;

}  // namespace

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
    lifetime_->alive = false;
    if (auto* store = world_->GetService<KeyValueStore>(); store && storeHandler_ != HandlerId{}) {
        store->OnValueSet.Remove(storeHandler_);
    }
    world_->clock().SetStepFilter({});
    if (auto* router = world_->GetService<PointerRouter>()) router->SetDeliveryObserver({});
    if (auto* keys = world_->GetService<KeyRouter>()) keys->SetDeliveryObserver({});
    writePendingFrame();
    if (framesWritten_ > 0 && !full_) write("end\n");
    for (auto& out : outputs_) {
        out->stream.flush();
        if (!out->stream) {
            Log::Warning(fmt::format("recording {}: cannot finish writing it", out->path.string()));
        }
    }
}

void InputRecorder::open() {
    for (std::filesystem::path& path : files_) {
        auto out = std::make_unique<Output>();
        out->path = std::move(path);
        std::error_code ec;
        if (out->path.has_parent_path()) {
            std::filesystem::create_directories(out->path.parent_path(), ec);
        }
        out->stream.open(out->path, std::ios::binary | std::ios::trunc);
        if (!out->stream) {
            Log::Warning(
                fmt::format("recording {}: cannot write it; this game is not recorded there",
                            out->path.string()));
            continue;
        }
        outputs_.push_back(std::move(out));
    }
    files_.clear();
}

bool InputRecorder::room() const {
    return pending_->events.size() + pending_->keys.size() + pending_->stored.size() <
           InputRecording::kMaxEventsPerFrame;
}

double InputRecorder::step(double realSeconds) {
    writePendingFrame();
    const double clamped =
        std::clamp(realSeconds, 0.0, InputRecording::kMaxFrameMicroseconds / 1.0e6);
    InputRecording::Frame frame;
    frame.microseconds = static_cast<std::uint32_t>(std::llround(clamped * 1.0e6));
    frame.paused = world_->clock().paused();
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
        frame.screen = shape;
    }
    screen_ = shape;
    pending_ = std::move(frame);
    return static_cast<double>(pending_->microseconds) / 1.0e6;
}

void InputRecorder::writePendingFrame() {
    if (!pending_) return;
    write(InputRecording::FrameLines(*pending_));
    pending_.reset();
    ++framesWritten_;
    if (framesWritten_ % kFlushEvery == 0) {
        for (auto& out : outputs_) out->stream.flush();
    }
}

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
        out.stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.bytes += text.size();
        if (!out.stream) {
            Log::Warning(fmt::format("recording {}: cannot write it; stopped", out.path.string()));
            it = outputs_.erase(it);
            continue;
        }
        ++it;
    }
}

}  // namespace engine
