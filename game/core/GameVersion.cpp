#include "game/core/GameVersion.h"
