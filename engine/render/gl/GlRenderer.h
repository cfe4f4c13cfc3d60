#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/GlApi.h"

#include "engine/render/RenderQuality.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {

class FontAtlas;
class TextureLibrary;

// Draws a RenderQueue with OpenGL 3.3 core or GLES 3.0: the meshes lit by a
// sun and a sky, with soft shadows from a shadow map, instanced one draw per
// mesh kind and pass; then particles, world-space UI and screen-space UI.
// Needs a current context for its whole life; the only class that speaks GL.
class GlRenderer {
public:
    struct Options {
        GlProgram::Dialect dialect = GlProgram::Dialect::Glsl330;
        int shadowMapSize = 2048;  // texels per side, 256..8192
        // A frame whose scene is drawn small may be finished in the window
        // itself, skipping a copy; ReadPixels then needs RenderOffscreen first.
        bool drawToWindow = false;
    };

    // nullptr with one line in `whyNot` when a shader does not build.
    // `atlas` must outlive the renderer; its image is uploaded as it changes.
    static std::unique_ptr<GlRenderer> Create(const Options& options, FontAtlas& atlas,
                                              std::string* whyNot = nullptr);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws a frame of width x height pixels (>= 1) offscreen, then shows it
    // in the default framebuffer.
    // Sprite textures come from `textures` (may be null), uploaded as they change.
    void Render(const RenderQueue& queue, int width, int height,
                const TextureLibrary* textures = nullptr);
    // Draws the frame offscreen only, for ReadPixels; the window is left as it is.
    void RenderOffscreen(const RenderQueue& queue, int width, int height,
                         const TextureLibrary* textures = nullptr);
    // The last frame was finished in the window, not in the image ReadPixels reads.
    [[nodiscard]] bool drewToWindow() const { return drewToWindow_; }

    // Draw calls the last Render issued for the queue: those that only move
    // the finished picture (a stretch, the copy into the window) not counted.
    [[nodiscard]] int drawCalls() const { return drawCalls_; }
    [[nodiscard]] bool shadowsEnabled() const { return shadowsOn(); }

    // Takes effect from the next Render; starts at the full look.
    void SetQuality(const RenderQuality& quality);
    [[nodiscard]] const RenderQuality& quality() const { return quality_; }

    // The last frame's pixels as RGBA bytes, top row first; width x height
    // must be the last frame's size (otherwise all zero).
    [[nodiscard]] std::vector<std::uint8_t> ReadPixels(int width, int height) const;

private:
    struct Mesh {
        GLuint vao = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLuint instanceBuffer = 0;
        GLsizei indexCount = 0;
    };

    GlRenderer(const Options& options, FontAtlas& atlas);
    bool init(std::string* whyNot);
    void createShadowMap();
    // An offscreen colour and depth target.
    struct Target {
        GLuint framebuffer = 0;
        GLuint color = 0;    // colour as a renderbuffer (multisampled, for a blit)
        GLuint texture = 0;  // colour as a texture (single, or multisampled for resolve_)
        GLuint depth = 0;
        int width = 0;
        int height = 0;
        int samples = 0;
    };
    struct SpriteTexture {
        GLuint id = 0;
        std::uint64_t version = 0;
    };

    void draw(const RenderQueue& queue, int width, int height, const TextureLibrary* textures,
              bool toWindow);
    void ensureTargets(int width, int height);
    // sampledEdges: multisampled colour as a texture, for the resolve program.
    static bool makeTarget(Target& t, int width, int height, int samples, bool depth,
                           bool sampledEdges = false);
    static void releaseTarget(Target& t);
    [[nodiscard]] GLuint resolvedFramebuffer() const;
    void uploadAtlas();
    void uploadTextures(const TextureLibrary* textures);
    // frame_'s multisampled edges averaged into resolved_.
    void resolveEdges(int width, int height);
    // A full-target triangle drawing `texture` (of `kind`) with `program`
    // (stretch_, copy_ or resolve_) into the bound target, over all of it.
    void drawImage(const GlProgram& program, GLuint texture, GLenum kind = GL_TEXTURE_2D);
    void drawShadowPass(const RenderQueue& queue);
    void drawMeshes(const RenderQueue& queue, int width, int height);
    void drawParticles(const RenderQueue& queue);
    void drawUi(const std::vector<RenderQueue::UiBatch>& batches, GLint base,
                const glm::mat4& matrix);

    [[nodiscard]] bool shadowsOn() const {
        return shadowFramebuffer_ != 0 && quality_.shadowGrid > 0;
    }

    Options options_;
    RenderQuality quality_;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    bool scaled_ = false;  // the scene is drawn smaller than the window and stretched
    bool drewToWindow_ = false;
    FontAtlas* atlas_;
    GlProgram lit_;
    GlProgram depth_;
    GlProgram particle_;
    GlProgram ui_;
    GlProgram stretch_;
    GlProgram copy_;
    GlProgram resolve_;  // none on GLES 3.0, which has no multisampled textures
    std::array<Mesh, RenderQueue::kMeshKindCount> meshes_{};
    Mesh particleMesh_{};
    GLuint uiVao_ = 0;
    GLuint emptyVao_ = 0;
    GLuint uiBuffer_ = 0;
    GLuint atlasTexture_ = 0;
    GLuint whiteTexture_ = 0;
    std::vector<SpriteTexture> spriteTextures_;  // by TextureLibrary index
    GLuint shadowTexture_ = 0;
    GLuint shadowFramebuffer_ = 0;
    Target frame_;     // drawn into, multisampled where possible
    Target resolved_;  // the finished frame, when frame_ is multisampled
    int drawCalls_ = 0;
};

}  // namespace engine
