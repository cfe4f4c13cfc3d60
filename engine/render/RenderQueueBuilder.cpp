/*
 * Turns a world into a RenderQueue in stages that build on one another. Build sets the viewport
 * and light, picks a camera, collects mesh instances, particles and their outline on screen, and
 * last the UI, which also runs without a camera. sceneMin_ and sceneMax_ carry the bounds from
 * buildScene through buildParticles to outlineScene, so these must run in that order. The shadow
 * box and a copy of the static casters outlive the frame, so the static shadow version can stay
 * put while they hold. Canvases go through drawGroup, drawCanvas and the recursive drawElement,
 * which share queue_, drawing_ and nextLayer_.
 */
#include "engine/render/RenderQueueBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/GlyphSource.h"
#include "engine/render/Screen.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// A renderer's mesh value is used directly as an index into the per-kind lists, so Quad has to be
// their last slot. Custom is skipped before any indexing.
static_assert(static_cast<std::size_t>(Renderer::Mesh::Quad) + 1 == RenderQueue::kMeshKindCount,
              "one instance list per built-in mesh");

// A 2D affine map (canvas layout space) lifted into 3D, z untouched.
glm::mat4 lift(const glm::mat3& m) {
    // Matrices are stored by column: the 2D translation sits in m[2] and moves to out[3], while
    // out[2] stays the identity's. A translation of (5, 7) takes (1, 2, 0) to (6, 9, 0).
    glm::mat4 out(1.0f);
    out[0] = glm::vec4(m[0].x, m[0].y, 0.0f, 0.0f);
    out[1] = glm::vec4(m[1].x, m[1].y, 0.0f, 0.0f);
    out[3] = glm::vec4(m[2].x, m[2].y, 0.0f, 1.0f);
    return out;
}

// Pressed buttons read as pushed in; buttons that cannot be used read as faded.
glm::vec4 tintFor(const RectTransform& element) {
    const Button* button = element.button();
    if (!button || !button->isActiveAndEnabled()) return glm::vec4(1.0f);
    // Tested before the pressed state, so a button that is both pressed and not interactable shows
    // as faded.
    if (!button->interactable()) return {0.75f, 0.75f, 0.75f, 0.6f};
    if (button->isPressed()) return {0.8f, 0.8f, 0.8f, 1.0f};
    return glm::vec4(1.0f);
}

}  // namespace

RenderQueueBuilder::RenderQueueBuilder(GlyphSource& glyphs)
    : glyphs_(&glyphs),
      batcher_(glyphs),
      lightDirection_(glm::normalize(glm::vec3(-0.35f, -1.0f, 0.6f))) {}

void RenderQueueBuilder::SetLightDirection(const glm::vec3& direction) {
    // A zero vector has no direction to normalise to, and the result goes straight into the shadow
    // fit. Builds with NDEBUG drop this check, so the caller must keep the rule.
    assert(glm::length(direction) > 0.0f && "the light needs a direction");
    lightDirection_ = glm::normalize(direction);
}

void RenderQueueBuilder::Build(World& world, RenderQueue& queue) {
    queue.Clear();
    // The viewport is set before anything else because the culling box, the world canvases' pixel
    // scale and the screen canvases' y flip are computed from it. Screen clamps both sides to at
    // least 1, so the aspect ratio never divides by zero.
    const Screen* screen = world.GetService<Screen>();
    queue.viewportWidth = screen ? screen->width() : Screen::kDefaultWidth;
    queue.viewportHeight = screen ? screen->height() : Screen::kDefaultHeight;
    queue.lightDirection = lightDirection_;

    // The first active and enabled camera in the order found wins; any others are ignored.
    const Camera* camera = nullptr;
    for (const Camera* c : world.FindObjectsOfType<Camera>()) {
        if (c->isActiveAndEnabled()) {
            camera = c;
            break;
        }
    }
    if (camera) {
        buildScene(world, *camera, queue);
        buildParticles(world, queue);
        outlineScene(queue);
    }
    buildUi(world, camera, queue);
}

void RenderQueueBuilder::buildScene(World& world, const Camera& camera, RenderQueue& queue) {
    queue.hasCamera = true;
    queue.clearColor = camera.backgroundColor();
    queue.view = camera.viewMatrix();
    queue.projection = camera.projectionMatrix();
    queue.viewProjection = queue.projection * queue.view;
    const glm::quat q = camera.transform().rotation();
    queue.cameraRight = q * glm::vec3(1, 0, 0);
    queue.cameraUp = q * glm::vec3(0, 1, 0);
    queue.cameraForward = q * glm::vec3(0, 0, 1);

    // The view box in camera axes: right, up and depth along forward.
    const glm::vec3 eye = camera.transform().position();
    const float halfH = camera.viewHalfHeight();
    // The view's half width follows from the aspect ratio: a half height of 5 at 1920 by 1080
    // gives about 8.89.
    const float halfW =
        halfH * static_cast<float>(queue.viewportWidth) / static_cast<float>(queue.viewportHeight);
    const float nearD = camera.nearClipPlane();
    const float farD = camera.farClipPlane();

    // The bounds start inside out, so the first min and max take over whatever they are given. If
    // nothing is seen, min stays above max, which is the test for an empty scene here and in
    // outlineScene.
    glm::vec3 seenMin(std::numeric_limits<float>::max());
    glm::vec3 seenMax(-std::numeric_limits<float>::max());
    for (auto& list : moving_) list.clear();
    for (auto& list : receivers_) list.clear();
    for (const Renderer* r : world.FindObjectsOfType<Renderer>()) {
        if (!r->visible()) continue;
        // Custom meshes have no geometry here yet; they are left out.
        if (r->mesh() == Renderer::Mesh::Custom) continue;
        // Counted before culling and after the two skips above, so the culled count is a part of
        // this one.
        ++queue.renderersSeen;
        const glm::mat4 model = r->transform().localToWorldMatrix();
        // World box of the mesh: the local unit-size box through the model matrix.
        const Bounds local = r->localBounds();
        const glm::vec3 centre = glm::vec3(model * glm::vec4(local.center, 1.0f));
        const glm::vec3 half = local.extents();
        // Taking absolute values of the matrix columns gives the half size of the axis-aligned box
        // around the turned one. A unit cube turned 45 degrees about y gets 0.707 * 0.5 + 0.707 *
        // 0.5, about 0.707, along x and z.
        const glm::vec3 ext = glm::abs(glm::vec3(model[0])) * half.x +
                              glm::abs(glm::vec3(model[1])) * half.y +
                              glm::abs(glm::vec3(model[2])) * half.z;
        // Cull against the camera's box: project the world box onto its axes.
        const glm::vec3 d = centre - eye;
        // The same trick along a camera axis: for the axis (0.6, 0, 0.8) and a half size of (1, 1,
        // 1) the box reaches 1.4 to either side of its centre.
        const float rx = glm::dot(glm::abs(queue.cameraRight), ext);
        const float ry = glm::dot(glm::abs(queue.cameraUp), ext);
        const float rz = glm::dot(glm::abs(queue.cameraForward), ext);
        const float x = glm::dot(d, queue.cameraRight);
        const float y = glm::dot(d, queue.cameraUp);
        const float z = glm::dot(d, queue.cameraForward);
        // Out only when wholly past one side; a box that just touches is kept. With halfW 8 and rx
        // 1, a centre at x = 9 stays and one at 9.5 goes.
        if (x - rx > halfW || x + rx < -halfW || y - ry > halfH || y + ry < -halfH ||
            z + rz < nearD || z - rz > farD) {
            ++queue.renderersCulled;
            continue;
        }
        seenMin = glm::min(seenMin, centre - ext);
        seenMax = glm::max(seenMax, centre + ext);
        const Color& c = r->color();
        const auto kind = static_cast<std::size_t>(r->mesh());
        // Not casting a shadow outranks being static: such a renderer goes to the receivers either
        // way. Statics go straight into the queue; the other two groups wait in scratch lists to
        // be appended behind them.
        auto& list = !r->castShadows() ? receivers_[kind]
                     : r->isStatic()   ? queue.meshes[kind]
                                       : moving_[kind];
        list.push_back({model, glm::vec4(c.r, c.g, c.b, c.a)});
    }
    // Static ones first, as the office comes before the staff in the scene:
    // where two surfaces lie at the same depth, the one drawn last shows.
    for (std::size_t k = 0; k < RenderQueue::kMeshKindCount; ++k) {
        auto& list = queue.meshes[k];
        // Both counts are prefix lengths of one list. With 3 static casters, 2 moving ones and 4
        // receivers they are 3 and 5 in a list of 9, so the static casters, or all casters, can be
        // taken as one run from the start.
        queue.staticCasters[k] = list.size();
        list.insert(list.end(), moving_[k].begin(), moving_[k].end());
        queue.shadowCasters[k] = list.size();
        list.insert(list.end(), receivers_[k].begin(), receivers_[k].end());
    }
    // The fit comes before noteStaticShadows, which compares the light matrix it writes. When
    // nothing is seen, the kept box is left as it was.
    if (seenMin.x <= seenMax.x) fitShadowBox(seenMin, seenMax, queue);
    noteStaticShadows(queue);
    // Stored even when inside out, so that particles alone can still open up a valid box in
    // buildParticles.
    sceneMin_ = seenMin;
    sceneMax_ = seenMax;
}

void RenderQueueBuilder::outlineScene(RenderQueue& queue) const {
    // One axis is enough to test, since all three are widened together.
    if (sceneMin_.x > sceneMax_.x) return;
    std::array<glm::vec2, 8> points;
    // Each bit of i picks min or max on one axis: i = 5 is max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? sceneMax_.x : sceneMin_.x,
                               (i & 2) ? sceneMax_.y : sceneMin_.y,
                               (i & 4) ? sceneMax_.z : sceneMin_.z);
        const glm::vec4 clip = queue.viewProjection * glm::vec4(corner, 1.0f);
        // Dividing by such a w would mirror the point or blow it up, so the outline falls back to
        // the full screen, wound counter-clockwise like the hull below.
        if (clip.w <= 0.0f) {
            // Behind a perspective camera: the scene may be anywhere on screen.
            queue.sceneOutline = {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1),
                                  glm::vec2(-1, 1)};
            queue.sceneOutlineSize = 4;
            return;
        }
        points[static_cast<std::size_t>(i)] = glm::vec2(clip) / clip.w;
    }
    // The convex hull, counter-clockwise: lower chain left to right, then
    // the upper chain back.
    std::sort(points.begin(), points.end(), [](const glm::vec2& a, const glm::vec2& b) {
        // The hull walk needs the points ordered by x, with ties settled by y.
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    auto turnsLeft = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
        // The cross product's sign tells the turn: from (0, 0) over (1, 0) to (1, 1) it is 1, a
        // left turn. The strict comparison also drops points on a straight line and repeated ones.
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x) > 0.0f;
    };
    // Room enough for both passes: the first leaves at most 7 points after its last is dropped,
    // and the second adds at most 8.
    std::array<glm::vec2, 16> hull;
    std::size_t n = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t start = n;
        for (int k = 0; k < 8; ++k) {
            // The second pass visits the points in reverse. Counting from start keeps it from
            // popping points that belong to the finished lower chain.
            const glm::vec2& p = points[static_cast<std::size_t>(pass == 0 ? k : 7 - k)];
            while (n >= start + 2 && !turnsLeft(hull[n - 2], hull[n - 1], p)) --n;
            hull[n++] = p;
        }
        --n;  // the chain's last point starts the other one
    }
    // A projected box has at most six outline corners, but rounding can leave extra ones that are
    // nearly in line, so the count is capped to what the queue can hold.
    queue.sceneOutlineSize = std::min<std::size_t>(n, queue.sceneOutline.size());
    std::copy_n(hull.begin(), queue.sceneOutlineSize, queue.sceneOutline.begin());
}

void RenderQueueBuilder::fitShadowBox(const glm::vec3& seenMin, const glm::vec3& seenMax,
                                      RenderQueue& queue) {
    // Kept while what is seen fits inside and spans at least this much of it
    // on each axis; a box fitted anew spends the map's texels where the camera looks.
    constexpr float kLeastFill = 0.9f;
    constexpr float kSlack = 1e-3f;  // world units
    const glm::vec3 size = shadowBoxMax_ - shadowBoxMin_;
    const glm::vec3 seenSize = seenMax - seenMin;
    // Example for one axis: with a kept box 10 wide, a seen span of 9.2 inside it keeps the box,
    // while 8.5 falls below 90 percent and fits a new one. A new light direction also forces a new
    // fit.
    const bool keep = hasShadowBox_ && shadowBoxLight_ == lightDirection_ &&
                      glm::all(glm::greaterThanEqual(seenMin, shadowBoxMin_ - kSlack)) &&
                      glm::all(glm::lessThanEqual(seenMax, shadowBoxMax_ + kSlack)) &&
                      glm::all(glm::greaterThanEqual(seenSize + kSlack, size * kLeastFill));
    if (!keep) {
        hasShadowBox_ = true;
        shadowBoxMin_ = seenMin;
        shadowBoxMax_ = seenMax;
        shadowBoxLight_ = lightDirection_;
    }
    // From here on the kept box is used, not the seen bounds. Equal inputs then give an equal
    // matrix, which the exact comparison in noteStaticShadows relies on.
    const glm::vec3 boxMin = shadowBoxMin_;
    const glm::vec3 boxMax = shadowBoxMax_;
    const glm::vec3 centre = (boxMin + boxMax) * 0.5f;
    // The added half unit keeps the eye apart from the centre even when the box has shrunk to a
    // point; lookAt needs two distinct points.
    const float radius = glm::length(boxMax - boxMin) * 0.5f + 0.5f;
    // lookAt breaks down when up is parallel to the view direction, so a nearly vertical light
    // uses z as up.
    const glm::vec3 up =
        std::abs(lightDirection_.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAt(centre - lightDirection_ * (radius * 2.0f), centre, up);
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? boxMax.x : boxMin.x, (i & 2) ? boxMax.y : boxMin.y,
                               (i & 4) ? boxMax.z : boxMin.z);
        const glm::vec3 p = glm::vec3(lightView * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float pad = 0.25f;
    // The light's view looks down negative z, so near and far are the negated bounds, swapped.
    // Corners from z = -12 to z = -4 give 3.75 and 12.25 with the padding.
    queue.lightViewProjection =
        glm::ortho(lo.x - pad, hi.x + pad, lo.y - pad, hi.y + pad, -hi.z - pad, -lo.z + pad) *
        lightView;
}

void RenderQueueBuilder::noteStaticShadows(RenderQueue& queue) {
    // Version 0 means nothing has been recorded yet, so the first call counts as a change and
    // publishes 1.
    bool same = staticVersion_ != 0 && queue.lightViewProjection == lastLight_;
    for (std::size_t k = 0; same && k < RenderQueue::kMeshKindCount; ++k) {
        const auto& list = queue.meshes[k];
        // Only the static prefix is compared, so walking casters do not disturb the version.
        // Length and order count as well: a static caster entering or leaving the view is a
        // change.
        const auto last = list.begin() + static_cast<std::ptrdiff_t>(queue.staticCasters[k]);
        // Only where a shadow falls matters, not the colour.
        same = std::equal(list.begin(), last, lastStatics_[k].begin(), lastStatics_[k].end(),
                          [](const RenderQueue::Instance& a, const RenderQueue::Instance& b) {
                              return a.model == b.model;
                          });
    }
    if (!same) {
        ++staticVersion_;
        lastLight_ = queue.lightViewProjection;
        for (std::size_t k = 0; k < RenderQueue::kMeshKindCount; ++k) {
            const auto& list = queue.meshes[k];
            lastStatics_[k].assign(
                list.begin(), list.begin() + static_cast<std::ptrdiff_t>(queue.staticCasters[k]));
        }
    }
    queue.staticShadowVersion = staticVersion_;
}

void RenderQueueBuilder::buildParticles(World& world, RenderQueue& queue) {
    for (const ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled()) continue;
        for (const ParticleSystem::Particle& p : ps->particles()) {
            // Particles that would not show are dropped before they can widen the scene bounds.
            // The shadow box is already fitted by now, so particles do not affect it.
            if (p.size <= 0.0f || p.color.a <= 0.0f) continue;
            queue.particles.push_back(
                {p.position, p.size, glm::vec4(p.color.r, p.color.g, p.color.b, p.color.a)});
            // A camera-facing quad: within its diameter of the centre.
            sceneMin_ = glm::min(sceneMin_, p.position - glm::vec3(p.size));
            sceneMax_ = glm::max(sceneMax_, p.position + glm::vec3(p.size));
        }
    }
    // Far to near, so blended particles cover each other correctly.
    const glm::vec3 f = queue.cameraForward;
    // The eye position is left out of the depths because it would shift them all by the same
    // amount.
    std::sort(queue.particles.begin(), queue.particles.end(),
              [&](const RenderQueue::Particle& a, const RenderQueue::Particle& b) {
                  return glm::dot(a.position, f) > glm::dot(b.position, f);
              });
}

void RenderQueueBuilder::buildUi(World& world, const Camera* camera, RenderQueue& queue) {
    const CanvasRegistry* registry = world.GetService<CanvasRegistry>();
    if (!registry) return;
    // Assigned to a list of the builder's own, so the sort below does not touch the registry's
    // order.
    canvases_ = registry->DrawOrder();
    // World-space canvases of equal sort order are painted far to near.
    if (camera) {
        const glm::vec3 eye = camera->transform().position();
        const glm::vec3 f = queue.cameraForward;
        auto worldEnd = std::find_if(canvases_.begin(), canvases_.end(), [](const Canvas* c) {
            return c->renderMode() != Canvas::RenderMode::WorldSpace;
        });
        // Only the leading run of world canvases is sorted. The sort is stable, so canvases equal
        // in both order and depth keep the registry's order.
        std::stable_sort(canvases_.begin(), worldEnd, [&](const Canvas* a, const Canvas* b) {
            if (a->sortingOrder() != b->sortingOrder())
                return a->sortingOrder() < b->sortingOrder();
            return glm::dot(a->transform().position() - eye, f) >
                   glm::dot(b->transform().position() - eye, f);
        });
    }

    const TextureLibrary* textures = world.GetService<TextureLibrary>();
    // Glyphs are cached across frames; when the atlas fills up, start it
    // afresh and lay this frame's text out once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Emptied on each attempt, because a second one lays everything out again and would
        // otherwise add to the first one's output.
        queue.worldUi.clear();
        queue.worldUiBatches.clear();
        queue.screenUi.clear();
        queue.screenUiBatches.clear();
        queue.uiElements.clear();
        bool overflowed = false;
        for (int pass = 0; pass < 2; ++pass) {
            const bool screen = pass == 1;
            if (!screen && !camera) continue;
            batcher_.Begin(screen ? queue.screenUi : queue.worldUi,
                           screen ? queue.screenUiBatches : queue.worldUiBatches, textures);
            // The pass's canvases are together and in order: world ones
            // first, each pass by sort order.
            auto isScreen = [](const Canvas* c) {
                return c->renderMode() == Canvas::RenderMode::ScreenSpace;
            };
            const auto passBegin =
                std::find_if(canvases_.begin(), canvases_.end(),
                             [&](const Canvas* c) { return isScreen(c) == screen; });
            const auto passEnd = std::find_if(
                passBegin, canvases_.end(), [&](const Canvas* c) { return isScreen(c) != screen; });
            // Canvases of equal sort order are drawn as one group so that their draw layers
            // interleave; orders 0, 0, 1 make a group of two and a group of one. A higher layer in
            // one group still lies below the next group.
            for (auto group = passBegin; group != passEnd;) {
                const int order = (*group)->sortingOrder();
                const auto groupEnd = std::find_if(group, passEnd, [order](const Canvas* c) {
                    return c->sortingOrder() != order;
                });
                drawGroup(&*group, &*group + (groupEnd - group), camera, queue);
                group = groupEnd;
            }
            // Gathered over both passes, so an overflow in the world pass still counts after the
            // screen pass.
            overflowed = overflowed || batcher_.glyphsOverflowed();
        }
        if (!overflowed) return;
        glyphs_->Clear();
    }
}

void RenderQueueBuilder::drawGroup(const Canvas* const* first, const Canvas* const* last,
                                   const Camera* camera, RenderQueue& queue) {
    queue_ = &queue;
    // One walk a layer in use; most canvases use only layer 0, and one walk.
    for (drawing_ = 0;;) {
        // One past the highest layer stands for none found.
        nextLayer_ = RectTransform::kMaxDrawLayer + 1;
        for (const Canvas* const* c = first; c != last; ++c) drawCanvas(**c, camera, queue);
        if (nextLayer_ > RectTransform::kMaxDrawLayer) break;
        drawing_ = nextLayer_;
    }
    queue_ = nullptr;
}

void RenderQueueBuilder::drawCanvas(const Canvas& canvas, const Camera* camera,
                                    RenderQueue& queue) {
    if (!canvas.isActiveAndEnabled()) return;
    const RectTransform* root = canvas.rectTransform();
    if (!root) return;
    const Rect rootRect = canvas.rootRect();
    if (canvas.renderMode() == Canvas::RenderMode::ScreenSpace) {
        // Canvas units (y up from the root's corner) to pixels (y down from the top).
        const float s = canvas.scaleFactor();
        const float h = static_cast<float>(queue.viewportHeight);
        glm::mat4 toScreen(1.0f);
        toScreen[0] = glm::vec4(s, 0.0f, 0.0f, 0.0f);
        toScreen[1] = glm::vec4(0.0f, -s, 0.0f, 0.0f);
        // This gives x = (x - xMin) * s and y = h - (y - yMin) * s. With s = 2, h = 1080 and yMin
        // = -270, the root's bottom lands at 1080 and a point at y = 270 lands at 0.
        toScreen[3] = glm::vec4(-rootRect.xMin() * s, h + rootRect.yMin() * s, 0.0f, 1.0f);
        drawElement(*root, rootRect, toScreen, 1.0f, true, 0);
        return;
    }
    if (!camera) return;
    // The view is twice the half height tall, so 1080 pixels over a half height of 5 make 108
    // pixels per world unit.
    const float pixelsPerUnit =
        static_cast<float>(queue.viewportHeight) / (2.0f * camera->viewHalfHeight());
    drawElement(*root, rootRect, canvas.transform().localToWorldMatrix(), pixelsPerUnit, false, 0);
}

void RenderQueueBuilder::drawElement(const RectTransform& element, const Rect& rect,
                                     const glm::mat4& toOutput, float pixelsPerOutputUnit,
                                     bool screenSpace, int layer) {
    // An element's own layer passes down to its children until one of them sets another. The
    // parameter is a copy, so siblings are unaffected.
    if (element.drawLayer() != RectTransform::kInheritLayer) layer = element.drawLayer();
    if (layer > drawing_) nextLayer_ = std::min(nextLayer_, layer);
    // An element of another layer adds nothing in this walk, but its children are still visited,
    // as they may set the layer being drawn.
    const Graphic* g = layer == drawing_ ? element.graphic() : nullptr;
    if (g && g->enabled()) {
        UiBatcher::Element e;
        e.rect = rect;
        e.toOutput = toOutput;
        e.pixelsPerOutputUnit = pixelsPerOutputUnit;
        // Snapping needs edges that run along the pixel grid, so any rotation or skew, even a
        // quarter turn, switches it off.
        e.snapToPixels = screenSpace && toOutput[0].y == 0.0f && toOutput[1].x == 0.0f;
        e.tint = tintFor(element);
        auto& vertices = screenSpace ? queue_->screenUi : queue_->worldUi;
        const std::size_t before = vertices.size();
        if (const auto* image = dynamic_cast<const Image*>(g)) {
            batcher_.AddImage(*image, e);
        } else if (const auto* text = dynamic_cast<const Text*>(g)) {
            batcher_.AddText(*text, e);
        }
        // Elements that added no vertices get no span. The entry holds a bare pointer to the
        // element and is usable only while that element lives.
        if (queue_->recordUiElements && vertices.size() > before) {
            queue_->uiElements.push_back({&element, screenSpace, before, vertices.size() - before});
        }
    }
    // Children come after their parent, so within one layer they are painted over it. A disabled
    // graphic hides just itself, whereas an inactive object drops its whole subtree.
    for (const Transform* child : element.transform().children()) {
        const GameObject& go = child->gameObject();
        if (!go.activeInHierarchy()) continue;
        const RectTransform* rt = go.GetComponent<RectTransform>();
        // A nested canvas is drawn in its own turn; plain objects end the UI tree.
        if (!rt || rt->ownCanvas()) continue;
        // The child's rectangle is worked out within the parent's, and its matrix applies first,
        // before the parent's takes the result on to the output.
        drawElement(*rt, rt->RectIn(rect), toOutput * lift(rt->LocalToParent(rect)),
                    pixelsPerOutputUnit, screenSpace, layer);
    }
}

}  // namespace engine
