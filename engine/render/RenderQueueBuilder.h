#pragma once

#include <array>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Bounds.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/UiBatcher.h"
#include "engine/ui/Rect.h"

namespace engine {

class Camera;
class Canvas;
class GlyphSource;
class RectTransform;
class World;

// The CPU half of drawing a frame, with no GL: finds the camera, culls the
// renderers to its view, sorts them into one instance list per mesh kind,
// fits the sun's shadow map around what is seen, gathers particles, and
// batches every canvas's images and text. Benchmarks and tests run it alone.
class RenderQueueBuilder {
public:
    // The glyph source must outlive the builder.
    explicit RenderQueueBuilder(GlyphSource& glyphs);

    // Fills `queue` (cleared first) with the world as it stands. The
    // viewport is the Screen service's size (Screen's default without one).
    void Build(World& world, RenderQueue& queue);

    // The direction sunlight travels, world space; normalised when set.
    // Must not be zero.
    void SetLightDirection(const glm::vec3& direction);
    [[nodiscard]] const glm::vec3& lightDirection() const { return lightDirection_; }

private:
    void buildScene(World& world, const Camera& camera, RenderQueue& queue);
    void buildParticles(World& world, RenderQueue& queue);
    // The queue's scene outline, from sceneMin_ and sceneMax_.
    void outlineScene(RenderQueue& queue) const;
    void buildUi(World& world, const Camera* camera, RenderQueue& queue);
    // Draws the canvases of one sort order, layer by layer.
    void drawGroup(const Canvas* const* first, const Canvas* const* last, const Camera* camera,
                   RenderQueue& queue);
    void drawCanvas(const Canvas& canvas, const Camera* camera, RenderQueue& queue);
    void drawElement(const RectTransform& element, const Rect& rect, const glm::mat4& toOutput,
                     float pixelsPerOutputUnit, bool screenSpace, int layer);

    // The box the shadow map covers: the one around what is seen, kept while
    // what is seen stays inside it and fills most of it, so that the static
    // shadows drawn into it stay valid while employees walk about.
    void fitShadowBox(const glm::vec3& seenMin, const glm::vec3& seenMax, RenderQueue& queue);
    // Bumps the queue's static shadow version when the static casters or the
    // light's box differ from the last frame's.
    void noteStaticShadows(RenderQueue& queue);

    using InstanceLists =
        std::array<std::vector<RenderQueue::Instance>, RenderQueue::kMeshKindCount>;

    GlyphSource* glyphs_;
    UiBatcher batcher_;
    glm::vec3 lightDirection_;
    // The layer being drawn, and the lowest one above it met on the way.
    int drawing_ = 0;
    int nextLayer_ = 0;
    RenderQueue* queue_ = nullptr;  // while building, for the element spans
    // Scratch kept between frames.
    std::vector<Canvas*> canvases_;
    InstanceLists moving_;
    InstanceLists receivers_;
    // What the last frame's static shadows were drawn from.
    InstanceLists lastStatics_;
    glm::mat4 lastLight_{0.0f};
    std::uint64_t staticVersion_ = 0;
    // The box around the renderers and particles seen this frame.
    glm::vec3 sceneMin_{0.0f};
    glm::vec3 sceneMax_{0.0f};
    bool hasShadowBox_ = false;
    glm::vec3 shadowBoxMin_{0.0f};
    glm::vec3 shadowBoxMax_{0.0f};
    glm::vec3 shadowBoxLight_{0.0f};  // the light direction it was fitted for
};

}  // namespace engine
