#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace engine {

// One frame's drawing, ready for a GPU and free of any GL: the camera, one
// instance list per mesh kind, the particles, and the UI as triangles in the
// order they are painted. The render queue builder fills it from the scene;
// the GL renderer turns every non-empty list into one draw, so the number of
// draws depends on what kinds of things are shown, never on how many.
class RenderQueue {
public:
    // Index into `meshes`; matches the order of the mesh kinds renderers carry.
    static constexpr std::size_t kMeshKindCount = 4;

    struct Instance {
        glm::mat4 model{1.0f};
        glm::vec4 color{1.0f};  // linear RGBA
    };
    struct Particle {
        glm::vec3 position{0.0f};  // world units
        float size = 0.0f;         // diameter, world units
        glm::vec4 color{1.0f};
    };
    // A UI vertex: screen pixels (origin top-left, y down, z 0) for screen
    // space, world units for world space. uv into the glyph atlas, or with
    // `sprite` 1 into the batch's sprite texture.
    struct UiVertex {
        glm::vec3 position{0.0f};
        glm::vec2 uv{0.0f};
        glm::vec4 color{1.0f};
        float sprite = 0.0f;
    };
    // A run of UI triangles that share one sprite texture (a TextureLibrary
    // index, -1 for none); glyphs and plain quads join any run.
    struct UiBatch {
        std::size_t first = 0;  // vertex index
        std::size_t count = 0;  // vertices, a multiple of 3
        int texture = -1;
    };

    // Empties every list, keeping their storage for the next frame.
    void Clear();

    bool hasCamera = false;
    Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    int viewportWidth = 1;   // pixels
    int viewportHeight = 1;  // pixels
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};

    // Where the 3D scene may have drawn anything, in normalised device
    // coordinates: the outline (convex, counter-clockwise) of the box around
    // the renderers and particles seen, projected. No points when nothing is
    // seen; outside it the frame shows the clear colour.
    std::array<glm::vec2, 8> sceneOutline{};
    std::size_t sceneOutlineSize = 0;

    // The sun: the direction its light travels (unit), and the box around the
    // visible scene its shadow map covers.
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
    glm::mat4 lightViewProjection{1.0f};

    // Per mesh kind: the shadow casters first, then the rest; of the
    // casters, the static ones first, then those that may move.
    std::array<std::vector<Instance>, kMeshKindCount> meshes;
    std::array<std::size_t, kMeshKindCount> shadowCasters{};
    std::array<std::size_t, kMeshKindCount> staticCasters{};
    // Changes whenever the static casters' shadows would come out otherwise
    // than in the last frame built: one of them came, went, moved or
    // changed, or the box the shadow map covers did. A renderer keeps their
    // shadows while it stays the same.
    std::uint64_t staticShadowVersion = 0;
    std::vector<Particle> particles;  // far to near, for blending
    // Triangles, three vertices each, painted in order, and their runs.
    std::vector<UiVertex> worldUi;
    std::vector<UiVertex> screenUi;
    std::vector<UiBatch> worldUiBatches;
    std::vector<UiBatch> screenUiBatches;

    // What the frame was made of, for tests and benchmarks.
    std::size_t renderersSeen = 0;
    std::size_t renderersCulled = 0;

    // With recordUiElements set (tests), the triangles each UI element added,
    // in painting order: what was painted over what.
    struct UiElementSpan {
        const void* element = nullptr;  // the RectTransform
        bool screenSpace = false;
        std::size_t first = 0;  // vertex index into worldUi or screenUi
        std::size_t count = 0;
    };
    bool recordUiElements = false;
    std::vector<UiElementSpan> uiElements;

    // The draws a renderer makes for this queue while the static shadows it
    // keeps still hold: per mesh kind one into the shadow map when it has
    // moving casters and one into the frame, then one for the particles when
    // there are any, and one per run of world and screen UI.
    [[nodiscard]] int DrawCalls() const;
    [[nodiscard]] std::size_t InstanceCount() const;
};

}  // namespace engine
