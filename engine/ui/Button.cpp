/*
 * Resolves the button's hit area from its own object on request.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Button::rectTransform() const {
    return rectTransform_.Get(gameObject());
}

}  // namespace engine
