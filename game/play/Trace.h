#pragma once

#include <concepts>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

// The run's trace: one JSON object a line for every game event, each stamped
// with the game time, the frame and the day. Where the lines go is the
// runtime's business (a file, a test's buffer), so the game never opens files.
class Trace {
public:
    using Sink = std::function<void(std::string_view line)>;
    struct Stamp {
        double seconds = 0;  // game seconds since the run began
        std::uint64_t frame = 0;
        int day = 0;  // days passed in the current game; 0 outside a game
    };
    using StampSource = std::function<Stamp()>;

    Trace(Sink sink, StampSource stamp) : sink_(std::move(sink)), stamp_(std::move(stamp)) {}

    // Writes `{"t":..,"frame":..,"day":..,"event":event, ...fields}`; fields
    // keep the order they were given in. Without a sink it only counts.
    void Record(std::string_view event, const nlohmann::ordered_json& fields = {});
    // The same, with the fields made by `fields()` only when the line is
    // written: a run without a trace pays for a record only its count.
    template <std::invocable Fields>
    void Record(std::string_view event, Fields&& fields) {
        if (!sink_) {
            ++records_;
            return;
        }
        Record(event, static_cast<const nlohmann::ordered_json&>(fields()));
    }

    [[nodiscard]] std::uint64_t recordCount() const { return records_; }

private:
    Sink sink_;
    StampSource stamp_;
    std::uint64_t records_ = 0;
};

}  // namespace game
