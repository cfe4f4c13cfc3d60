#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/GlApi.h"

#include "engine/render/RenderQuality.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/ShadowMapTiles.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {

class FontAtlas;
class TextureLibrary;

// Draws a RenderQueue with OpenGL 3.3 core or GLES 3.0: the meshes lit by a
// sun and a sky, with soft shadows from a shadow map, instanced one draw per
// mesh kind and pass; then particles, world-space UI and screen-space UI.
// The static casters' shadows are kept from frame to frame; only the moving
// casters are drawn into the map each frame, over what they covered before.
// Needs a current context for its whole life; the only class that speaks GL.
class GlRenderer {
public:
    struct Options {
        GlProgram::Dialect dialect = GlProgram::Dialect::Glsl330;
        int shadowMapSize = 2048;  // texels per side, 256..8192
        // Frames are finished in the default framebuffer (the window), with
        // no copy; ReadPixels then needs RenderOffscreen first.
        bool drawToWindow = false;
    };

    // nullptr with one line in `whyNot` when a shader does not build.
    // `atlas` must outlive the renderer; its image is uploaded as it changes.
    static std::unique_ptr<GlRenderer> Create(const Options& options, FontAtlas& atlas,
                                              std::string* whyNot = nullptr);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws a frame of width x height pixels (>= 1): into the window with
    // drawToWindow, else offscreen.
    // Sprite textures come from `textures` (may be null), uploaded as they change.
    void Render(const RenderQueue& queue, int width, int height,
                const TextureLibrary* textures = nullptr);
    // Draws the frame offscreen only, for ReadPixels; the window is left as it is.
    void RenderOffscreen(const RenderQueue& queue, int width, int height,
                         const TextureLibrary* textures = nullptr);
    // The last frame was finished in the window, not in the image ReadPixels reads.
    [[nodiscard]] bool drewToWindow() const { return drewToWindow_; }

    // Draw calls the last Render issued for the queue: those that only move
    // the finished picture (a stretch, the smoothing filter), the depths
    // drawn before the colours, and those that draw the kept static shadows
    // again not counted.
    [[nodiscard]] int drawCalls() const { return drawCalls_; }
    [[nodiscard]] bool shadowsEnabled() const { return shadowsOn(); }

    // Takes effect from the next Render; starts at the full look.
    void SetQuality(const RenderQuality& quality);
    [[nodiscard]] const RenderQuality& quality() const { return quality_; }

    // The last offscreen frame's pixels as RGBA bytes, top row first; width x
    // height must be that frame's size (otherwise all zero).
    [[nodiscard]] std::vector<std::uint8_t> ReadPixels(int width, int height) const;

private:
    struct Mesh {
        GLuint vao = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLuint instanceBuffer = 0;
        GLsizei indexCount = 0;
        std::size_t firstInstance = 0;  // where the instance attributes point now
    };
    // An offscreen colour texture, with a depth buffer where the scene is drawn.
    struct Target {
        GLuint framebuffer = 0;
        GLuint texture = 0;
        GLuint depth = 0;
        int width = 0;
        int height = 0;
    };
    struct DepthMap {
        GLuint texture = 0;
        GLuint framebuffer = 0;
    };
    struct SpriteTexture {
        GLuint id = 0;
        std::uint64_t version = 0;
    };

    GlRenderer(const Options& options, FontAtlas& atlas);
    bool init(std::string* whyNot);
    // The lit program for a soft-shadow grid (0..4), built once.
    bool buildLit(int grid, std::string* whyNot);
    void createShadowMaps();
    void releaseShadowMaps();
    static bool makeDepthMap(DepthMap& map, int side);

    void draw(const RenderQueue& queue, int width, int height, const TextureLibrary* textures,
              bool toWindow);
    // Makes the targets a frame of this size needs. True when the scene is
    // drawn into scene_ (to be stretched or smoothed, or to stay offscreen);
    // false when it goes straight into the window, or no target could be had.
    bool ensureTargets(int width, int height, bool toWindow);
    static bool makeTarget(Target& t, int width, int height, bool depth);
    static void releaseTarget(Target& t);
    void uploadAtlas();
    void uploadTextures(const TextureLibrary* textures);
    // The scene's outline (outlineScene's) drawing `texture` with `program`
    // into the bound target, at depth 0.5 (tested only when asked).
    void drawImage(const GlProgram& program, GLuint texture, bool depthTest = false);
    // The scene in scene_ copied into the bound target (which has depth)
    // with its edges smoothed.
    void smoothEdges();
    // Points the mesh's instance attributes at instance `first` of its list,
    // since GLES 3.0 has no base instance to draw from.
    void pointInstances(Mesh& mesh, std::size_t first);
    void drawInstances(std::size_t kind, std::size_t first, std::size_t count);
    void drawShadows(const RenderQueue& queue);
    void drawMeshes(const RenderQueue& queue);
    void drawParticles(const RenderQueue& queue);
    void drawUi(const RenderQueue& queue, int width, int height);
    // Uploads the outline of what the scene covers, grown by a few pixels,
    // for drawImage; false when it covers nothing.
    bool outlineScene(const RenderQueue& queue, int width, int height);
    void drawUiBatches(const std::vector<RenderQueue::UiBatch>& batches, GLint base,
                       const glm::mat4& matrix);

    [[nodiscard]] bool shadowsOn() const {
        return shadow_.framebuffer != 0 && quality_.shadowGrid > 0;
    }

    Options options_;
    RenderQuality quality_;
    bool drewToWindow_ = false;
    FontAtlas* atlas_;
    std::array<GlProgram, 5> lit_;  // by soft-shadow grid, 0..4
    GlProgram depth_;
    GlProgram particle_;
    GlProgram ui_;
    GlProgram stretch_;
    GlProgram edgeMarks_;
    GlProgram edges_;
    std::array<Mesh, RenderQueue::kMeshKindCount> meshes_{};
    Mesh particleMesh_{};
    GLuint uiVao_ = 0;
    GLuint outlineVao_ = 0;
    GLuint outlineBuffer_ = 0;
    std::vector<glm::vec2> outlineCorners_;  // normalised device coordinates
    GLuint uiBuffer_ = 0;
    GLuint atlasTexture_ = 0;
    GLuint whiteTexture_ = 0;
    std::vector<SpriteTexture> spriteTextures_;  // by TextureLibrary index
    DepthMap shadow_;                            // what the lit pass reads
    DepthMap staticShadow_;                      // the static casters alone, kept
    std::uint64_t staticShadowVersion_ = 0;      // what staticShadow_ shows; 0: nothing yet
    bool staticShadowEmpty_ = true;              // it has no casters in it
    ShadowMapTiles movedTiles_;                  // where moving casters were drawn into shadow_
    Target scene_;  // the scene, where it is smoothed, stretched or drawn offscreen
    Target image_;  // the finished frame offscreen, after the scene was smoothed or stretched
    const Target* readable_ = nullptr;  // the last offscreen frame, for ReadPixels
    int drawCalls_ = 0;
};

}  // namespace engine
