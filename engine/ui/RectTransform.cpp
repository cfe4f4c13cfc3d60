#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// The rotation about the view axis as cos/sin, read from where the
// transform's rotation sends +x; false when that lies along the view axis.
bool ViewRotation(const glm::quat& q, float& c, float& s) {
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) {
        c = 1.0f;
        s = 0.0f;
        return true;
    }
    const glm::vec3 x = q * glm::vec3(1, 0, 0);
    const float len = std::sqrt(x.x * x.x + x.y * x.y);
    // A tilt out of the plane shortens the projected axis; dividing by its length keeps only the
    // angle, so (0.3, 0.4) gives c = 0.6 and s = 0.8.
    if (len < 1e-6f) return false;
    c = x.x / len;
    s = x.y / len;
    return true;
}

}  // namespace

Graphic* RectTransform::graphic() const {
    return graphic_.Get(gameObject());
}

Button* RectTransform::button() const {
    return button_.Get(gameObject());
}

Canvas* RectTransform::ownCanvas() const {
    return ownCanvas_.Get(gameObject());
}

RectTransform* RectTransform::parentRect() const {
    // An element that carries a canvas is a root, even when its object sits under another element.
    if (ownCanvas()) return nullptr;
    const Transform* parent = transform().parent();
    // The cached lookup was filled from one parent's object, so a new parent must empty it first.
    if (parent != parentKey_) {
        parentKey_ = parent;
        parentRect_.Reset();
    }
    return parent ? parentRect_.Get(parent->gameObject()) : nullptr;
}

Canvas* RectTransform::canvas() const {
    const RectTransform* rt = this;
    // Depth is small; a cycle cannot happen because transforms form a tree.
    while (const RectTransform* up = rt->parentRect()) rt = up;
    return rt->ownCanvas();
}

// Spread anchors make the size follow the parent; equal ones leave sizeDelta alone. A parent 200
// wide with anchors 0 and 1 and a delta of -20 gives a width of 180, and a pivot of 0.5 puts x at
// -90.
Rect RectTransform::RectIn(const Rect& parent) const {
    const glm::vec2 size = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::SetDrawLayer(int layer) {
    drawLayer_ = layer == kInheritLayer ? layer : std::clamp(layer, 0, kMaxDrawLayer);
}

Rect RectTransform::rect() const {
    if (const Canvas* c = ownCanvas()) return c->rootRect();
    const RectTransform* parent = parentRect();
    return RectIn(parent ? parent->rect() : Rect{});
}

glm::mat3 RectTransform::LocalToParent(const Rect& parent) const {
    // The reference lies between the anchors at the pivot's fraction. For a parent starting at
    // -100 and 200 wide, anchors 0 and 1 and a pivot of 0.25 give -50.
    const glm::vec2 reference =
        parent.min() + parent.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    const Transform& t = transform();
    const glm::vec2 at = reference + anchoredPosition_ + glm::vec2(t.localPosition());
    float c = 1.0f;
    float s = 0.0f;
    glm::vec2 scale(t.localScale());
    // With +x along the view axis no angle can be read, so a zero scale collapses the element onto
    // its pivot. ParentToLocal refuses the same case.
    if (!ViewRotation(t.localRotation(), c, s)) scale = glm::vec2(0.0f);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
    m[2] = glm::vec3(at, 1.0f);
    return m;
}

// Undoes LocalToParent without a matrix: first the offset, then the rotation by its transpose,
// then the scale. The offset must be worked out the same way in both, or hits would miss the
// mapped rectangle.
bool RectTransform::ParentToLocal(const Rect& parent, const glm::vec2& p, glm::vec2& local) const {
    const glm::vec2 reference =
        parent.min() + parent.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    const Transform& t = transform();
    const glm::vec2 d = p - (reference + anchoredPosition_ + glm::vec2(t.localPosition()));
    const glm::vec3& scale = t.localScale();
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    float c = 1.0f;
    float s = 0.0f;
    if (!ViewRotation(t.localRotation(), c, s)) return false;
    local = glm::vec2((c * d.x + s * d.y) / scale.x, (-s * d.x + c * d.y) / scale.y);
    return true;
}

glm::mat3 RectTransform::localToCanvasMatrix() const {
    Rect own;
    return LocalToCanvas(own);
}

// Walks the live parents beside the kept chain: reparenting shows as a different pointer, a layout
// or transform change as a different version. Kept pointers are only compared until they match a
// live element, so one to a destroyed element is not dereferenced.
bool RectTransform::stillMaps(const CanvasMap& m) const {
    const RectTransform* e = this;
    for (std::size_t i = 0; i < m.depth; ++i) {
        if (e != m.chain[i]) return false;
        // A canvas's own element adds only the canvas's rectangle, compared
        // below: where the canvas stands in the world changes nothing here.
        const bool root = i + 1 == m.depth && m.rooted;
        if (!root && (e->version_ != m.layouts[i] || e->transform().version() != m.transforms[i])) {
            return false;
        }
        const RectTransform* up = e->parentRect();
        if (i + 1 == m.depth) {
            if (up) return false;
        } else {
            e = up;
        }
    }
    const Canvas* c = m.chain[m.depth - 1]->ownCanvas();
    if ((c != nullptr) != m.rooted) return false;
    return !c || c->rootRect() == m.root;
}

glm::mat3 RectTransform::LocalToCanvas(Rect& ownRect) const {
    // Asked for every frame of elements that seldom move: the last answer
    // holds while nothing it was made from has changed.
    if (canvasMap_ && canvasMap_->depth > 0 && stillMaps(*canvasMap_)) {
        ownRect = canvasMap_->own;
        return canvasMap_->map;
    }
    if (!canvasMap_) canvasMap_ = std::make_unique<CanvasMap>();
    CanvasMap& kept = *canvasMap_;
    // Each element's rectangle and map depend on its parent's: walk up to
    // the root once, then down, rather than once a level.
    std::size_t depth = 0;
    const RectTransform* top = this;
    for (;;) {
        kept.chain[depth] = top;
        kept.layouts[depth] = top->version_;
        kept.transforms[depth] = top->transform().version();
        ++depth;
        const RectTransform* up = top->parentRect();
        if (!up || depth == CanvasMap::kDepth) break;
        top = up;
    }
    glm::mat3 m(1.0f);
    Rect r;
    const RectTransform* above = top->parentRect();
    const Canvas* c = above ? nullptr : top->ownCanvas();
    const Rect root = c ? c->rootRect() : Rect{};
    if (above) {
        // Deeper than a map keeps: the rest of the way up from the parent's.
        r = above->rect();
        m = above->localToCanvasMatrix() * top->LocalToParent(r);
        r = top->RectIn(r);
    } else if (c) {
        // The canvas's own element defines canvas space, so its map stays the identity.
        r = root;
    } else {
        m = top->LocalToParent(Rect{});
        r = top->RectIn(Rect{});
    }
    for (std::size_t i = depth - 1; i-- > 0;) {
        // At this point r is still the parent's rectangle, which both calls need, so the map must
        // be multiplied before r is replaced.
        m = m * kept.chain[i]->LocalToParent(r);
        r = kept.chain[i]->RectIn(r);
    }
    // Kept only when the walk reached the root.
    kept.depth = above ? 0 : depth;
    kept.rooted = c != nullptr;
    kept.root = root;
    kept.map = m;
    kept.own = r;
    ownRect = r;
    return m;
}

glm::vec2 RectTransform::LocalToScreenPoint(const glm::vec2& local) const {
    const Canvas* c = canvas();
    if (!c) return glm::vec2(0.0f);
    const glm::vec3 p = localToCanvasMatrix() * glm::vec3(local, 1.0f);
    return c->CanvasToScreen(glm::vec2(p));
}

std::array<glm::vec2, 4> RectTransform::GetScreenCorners() const {
    std::array<glm::vec2, 4> out{};
    const Canvas* c = canvas();
    if (!c) return out;
    Rect r;
    const glm::mat3 m = LocalToCanvas(r);
    const glm::vec2 local[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (int i = 0; i < 4; ++i) out[i] = glm::vec2(m * glm::vec3(local[i], 1.0f));
    c->CanvasToScreen(out);
    return out;
}

Rect RectTransform::screenRect() const {
    // Asked every frame of the HUD's elements, which seldom move: the last
    // answer holds while the map to the canvas and the canvas's to the
    // screen are the same to the bit.
    Rect own;
    const glm::mat3 map = LocalToCanvas(own);
    // The map just checked names the canvas at the top of its chain.
    const CanvasMap& kept = *canvasMap_;
    const Canvas* c =
        kept.depth > 0 && kept.rooted ? kept.chain[kept.depth - 1]->ownCanvas() : canvas();
    if (!c) return Rect{};
    const bool screenSpace = c->renderMode() == Canvas::RenderMode::ScreenSpace;
    Canvas::ScreenMapping mapping;
    if (screenSpace) {
        mapping = c->screenMapping();
        const ScreenKept* k = kept.screenKnown ? &kept.screen : nullptr;
        if (k && k->canvas == c && SameBits(k->map, map) && SameBits(k->own, own) &&
            SameBits(k->mapping, mapping)) {
            return k->rect;
        }
    }
    const auto corners = GetScreenCorners();
    glm::vec2 lo = corners[0];
    glm::vec2 hi = corners[0];
    for (const glm::vec2& p : corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Rect rect = Rect::MinMax(lo, hi);
    if (screenSpace) {
        CanvasMap& memo = *canvasMap_;
        memo.screen = ScreenKept{c, map, own, mapping, rect};
        memo.screenKnown = true;
    }
    return rect;
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    std::array<glm::vec3, 4> out{};
    const Canvas* c = canvas();
    if (!c) return out;
    if (c->renderMode() == Canvas::RenderMode::ScreenSpace) {
        const auto screen = GetScreenCorners();
        // These are pixels with z 0, not the canvas units that CanvasToWorld gives for screen
        // space.
        for (int i = 0; i < 4; ++i) out[i] = glm::vec3(screen[i], 0.0f);
        return out;
    }
    const glm::mat3 m = localToCanvasMatrix();
    const Rect r = rect();
    const glm::vec2 local[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (int i = 0; i < 4; ++i) out[i] = c->CanvasToWorld(glm::vec2(m * glm::vec3(local[i], 1.0f)));
    return out;
}

}  // namespace engine
