#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// The sounds the synthesiser can make. The order is the game's sound table,
// so a game sound kind converts to a SoundName by value.
enum class SoundName {
    Blip,        // neutral short ping, the fallback sound
    Music,       // ambient loop: light jazzy chord progression
    GameOver,    // descending sad trombone phrase
    RoomTone,    // ambient loop: soft office hum
    Door,        // creak, then latch and thud
    CvArrival,   // notification chime with a paper swoosh
    Typing,      // ambient loop: keyboard clicks
    BackToWork,  // two-blast whistle
    Cry,         // sobbing, descending wail
    Cheer,       // happy rising arpeggio
    UiClick,     // short soft click
    LevelUp,     // bright rising fanfare
    Scream,      // falling scream
    Smash,       // breaking glass and plastic
    Fired,       // harsh buzzer
    Plane,       // aeroplane fly-by
    Cash,        // cash register ka-ching
    // Beyond the game's table:
    Warning,  // three urgent two-tone beeps
};

inline constexpr std::size_t kSoundNameCount = 18;

// Lower-case name used as the clip's name, e.g. "room_tone".
std::string_view SoundNameText(SoundName name);

// True for the three ambient sounds, which join seamlessly end to start.
bool IsLoopSound(SoundName name);

}  // namespace engine
