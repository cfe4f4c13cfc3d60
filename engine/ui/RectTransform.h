#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/SiblingCache.h"

namespace engine {

class Button;
class Canvas;
class Graphic;

// The layout rectangle of a UI element, placed inside the rectangle of the
// RectTransform on its parent object. Layout space is in canvas units with y
// up: anchor (0, 0) is the parent's bottom-left corner and (1, 1) its top-right.
//
// The element's pivot sits at the anchor reference point (the anchors' corners
// blended by the pivot) plus anchoredPosition; its size is the anchors' span
// of the parent plus sizeDelta. The object's Transform adds to that: its local
// position as an extra offset, its rotation about the view axis and its x/y
// scale, both about the pivot, so tweeners that move, turn or scale the
// transform move what is drawn and what is hit.
//
// The object that carries a Canvas is the root of its tree: the canvas gives
// its rectangle. An element with no canvas above it is laid out but neither
// drawn nor hit.
class RectTransform final : public Component {
public:
    // Fractions of the parent's size; usually 0..1 (outside stretches past the parent).
    [[nodiscard]] glm::vec2 anchorMin() const { return anchorMin_; }
    [[nodiscard]] glm::vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMin(const glm::vec2& a) { set(anchorMin_, a); }
    void SetAnchorMax(const glm::vec2& a) { set(anchorMax_, a); }
    void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
        set(anchorMin_, min);
        set(anchorMax_, max);
    }
    // Fraction of the element's own size: (0, 0) bottom-left, (1, 1) top-right.
    [[nodiscard]] glm::vec2 pivot() const { return pivot_; }
    void SetPivot(const glm::vec2& p) { set(pivot_, p); }
    // Canvas units from the anchor reference point to the pivot.
    [[nodiscard]] glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const glm::vec2& p) { set(anchoredPosition_, p); }
    // Canvas units added to the anchors' span; the whole size when both
    // anchors are equal. A negative resulting side makes an empty rectangle.
    [[nodiscard]] glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const glm::vec2& s) { set(sizeDelta_, s); }

    // The rectangle in the element's own space (origin at its pivot), canvas units.
    [[nodiscard]] Rect rect() const;

    // Which pass draws it among the canvases of its sort order: every
    // canvas's layer 0 first (world-space ones far to near), then every
    // canvas's layer 1, and so on, so the raised parts of one canvas are never
    // painted over by the lower parts of another. kInheritLayer (the default)
    // takes the parent's layer; a canvas root without one is on layer 0.
    // Drawing only: hits keep the canvases' order, which agrees while each
    // canvas keeps its raycast targets on one layer.
    static constexpr int kInheritLayer = -1;
    static constexpr int kMaxDrawLayer = 15;
    [[nodiscard]] int drawLayer() const { return drawLayer_; }
    // layer: 0..kMaxDrawLayer (clamped), or kInheritLayer.
    void SetDrawLayer(int layer);

    // The RectTransform on the parent object; none at a canvas root or when
    // the parent has none.
    [[nodiscard]] RectTransform* parentRect() const;
    // The canvas whose tree this element is in, or none.
    [[nodiscard]] Canvas* canvas() const;
    // Components on the same object, found without a search each call.
    [[nodiscard]] Graphic* graphic() const;
    [[nodiscard]] Button* button() const;
    [[nodiscard]] Canvas* ownCanvas() const;

    // The rectangle and placement given the parent's rectangle (in the
    // parent's own space); what rect() and the routing are built from.
    [[nodiscard]] Rect RectIn(const Rect& parentRect) const;
    // 2D homogeneous map from this element's space to its parent's.
    [[nodiscard]] glm::mat3 LocalToParent(const Rect& parentRect) const;
    // Maps a point from the parent's space into this element's space; false
    // when the element is scaled flat and so covers no area.
    [[nodiscard]] bool ParentToLocal(const Rect& parentRect, const glm::vec2& parentPoint,
                                     glm::vec2& local) const;

    // From this element's space to its canvas root's space.
    [[nodiscard]] glm::mat3 localToCanvasMatrix() const;
    // The same, and rect() with it, from one walk up the tree.
    [[nodiscard]] glm::mat3 LocalToCanvas(Rect& ownRect) const;
    // A point of this element's space in screen pixels (top-left origin, y
    // down); (0, 0) without a canvas.
    [[nodiscard]] glm::vec2 LocalToScreenPoint(const glm::vec2& local) const;
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right
    // of the element. All (0, 0) without a canvas.
    [[nodiscard]] std::array<glm::vec2, 4> GetScreenCorners() const;
    // Bounding box of the screen corners, pixels, top-left origin, y down.
    [[nodiscard]] Rect screenRect() const;
    // Corners in world units for an element of a world-space canvas, in the
    // order of GetScreenCorners; for a screen-space canvas, the screen corners
    // with z = 0.
    [[nodiscard]] std::array<glm::vec3, 4> GetWorldCorners() const;

private:
    // Setting a value to the very bits it has changes nothing.
    void set(glm::vec2& field, const glm::vec2& value) {
        if (std::memcmp(&field, &value, sizeof value) == 0) return;
        field = value;
        version_ = Transform::NextVersion();
    }

    // The last screen rectangle of an element of a screen-space canvas, and
    // what it was made from.
    struct ScreenKept {
        const Canvas* canvas = nullptr;
        glm::mat3 map{1.0f};
        Rect own;
        Canvas::ScreenMapping mapping;
        Rect rect;
    };
    // The last map to the canvas, and what it was made from: the elements up
    // to the root with the versions of their layout and their transforms,
    // and the root's rectangle. Made with the element, so that the first
    // question, in the middle of a game, allocates nothing.
    struct CanvasMap {
        static constexpr std::size_t kDepth = 8;
        std::array<const RectTransform*, kDepth> chain{};
        std::array<std::uint64_t, kDepth> layouts{};
        std::array<std::uint64_t, kDepth> transforms{};
        std::size_t depth = 0;
        bool rooted = false;  // the top element carries the canvas
        Rect root;
        glm::mat3 map{1.0f};
        Rect own;
        // Kept beside the map, so that the first screen question allocates nothing.
        bool screenKnown = false;
        ScreenKept screen;
    };
    [[nodiscard]] bool stillMaps(const CanvasMap& m) const;
    template <class T>
    static bool SameBits(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }

    std::uint64_t version_ = Transform::NextVersion();
    mutable std::unique_ptr<CanvasMap> canvasMap_ = std::make_unique<CanvasMap>();
    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    int drawLayer_ = kInheritLayer;

    SiblingCache<Graphic> graphic_;
    SiblingCache<Button> button_;
    SiblingCache<Canvas> ownCanvas_;
    mutable SiblingCache<RectTransform> parentRect_;
    mutable const Transform* parentKey_ = nullptr;
};

}  // namespace engine
