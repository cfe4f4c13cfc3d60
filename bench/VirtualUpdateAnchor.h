#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

// The anchor most figures are read against: one frame of 10,000 bare virtual
// Update calls. Two kinds alternate, so the call stays a real indirect call
// (one kind alone would be devirtualised by the compiler), and a predictable
// one, as a scene's few component kinds are.
class VirtualUpdateAnchor {
public:
    static constexpr int kCount = 10000;

    VirtualUpdateAnchor() {
        objects_.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            if (i % 2 == 0) {
                objects_.push_back(std::make_unique<Clock>());
            } else {
                objects_.push_back(std::make_unique<Countdown>());
            }
        }
    }

    void Frame() {
        for (const auto& o : objects_) o->Update(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }

    // One frame, timed: for figures that interleave their work with the
    // anchor's, so that both meet the same machine.
    double TimedFrame() {
        const auto start = std::chrono::steady_clock::now();
        Frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    class Updatable {
    public:
        virtual ~Updatable() = default;
        virtual void Update(float dt) = 0;
    };
    class Clock final : public Updatable {
    public:
        void Update(float dt) override { elapsed += dt; }
        float elapsed = 0.0f;
    };
    class Countdown final : public Updatable {
    public:
        void Update(float dt) override { left -= dt; }
        float left = 1.0e6f;
    };

    std::vector<std::unique_ptr<Updatable>> objects_;
};
