/*
 * Numbers objects from 1 upward and clears the shared alive flag on destruction.
 */
#include "engine/scene/Object.h"

namespace engine {
namespace {
std::uint64_t nextInstanceId = 0;
}

Object::Object(std::string name) : name_(std::move(name)), instanceId_(++nextInstanceId) {}

Object::~Object() {
    life_->alive = false;
}

}  // namespace engine
