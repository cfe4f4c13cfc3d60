#pragma once

#include <stdexcept>

namespace game {

// A tuning file that cannot be used. what() is one line naming the file, the
// field and the broken rule, ready to print before exiting.
class TuningError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace game
