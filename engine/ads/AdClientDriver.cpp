/*
 * Passes the world clock's frame time to the AdClient service, looked up afresh on each update.
 */
#include "engine/ads/AdClientDriver.h"

#include "engine/ads/AdClient.h"
#include "engine/scene/World.h"

namespace engine {

void AdClientDriver::Update() {
    if (AdClient* client = world().GetService<AdClient>()) {
        client->Update(world().clock().deltaTime());
    }
}

}  // namespace engine
