// The input as a player script.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/play/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr const char* kName = "fuzz.script";
    try {
        const game::Script script = game::ParseScript(text, kName);
        int previousLine = 0;
        for (const game::ScriptAction& a : script.actions) {
            if (a.line <= previousLine) fuzz::Finding("actions out of file order", a.target);
            previousLine = a.line;
            if (!game::IsKnownButton(a.target)) fuzz::Finding("an unknown button passed", a.target);
            // Only the field that onDay selects is checked. Day 0 passes and day -1 does not;
            // seconds must also be finite, since infinity alone would pass >= 0.
            if (a.onDay ? a.day < 0 : !(std::isfinite(a.seconds) && a.seconds >= 0)) {
                fuzz::Finding("a moment outside the rules passed", a.target);
            }
        }
    } catch (const game::ScriptError& e) {
        // A refused script is a normal outcome, provided its message begins with "fuzz.script:".
        fuzz::CheckErrorLine(e.what(), std::string(kName) + ":");
    } catch (const std::exception& e) {
        fuzz::ToleratedFinding("foreign-exception",
                               "the parser threw something other than its error", e.what());
    }
    return 0;
}
