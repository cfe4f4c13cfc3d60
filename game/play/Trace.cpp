#include "game/play/Trace.h"

#include <cmath>

namespace game {

void Trace::Record(std::string_view event, const nlohmann::ordered_json& fields) {
    ++records_;
    if (!sink_) return;
    const Stamp s = stamp_ ? stamp_() : Stamp{};
    nlohmann::ordered_json line;
    // Rounded to the microsecond so that the text does not depend on how a
    // platform prints the last bits of a double.
    line["t"] = std::round(s.seconds * 1e6) / 1e6;
    line["frame"] = s.frame;
    line["day"] = s.day;
    line["event"] = event;
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) line[key] = value;
    }
    sink_(line.dump());
}

}  // namespace game
