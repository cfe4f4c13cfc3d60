/*
 * Draws a RenderQueue with OpenGL: shadow maps, meshes and particles, then a stretch or edge
 * smoothing where the quality asks for it, and the UI last. Create makes the programs, buffers and
 * textures and returns a renderer only if init succeeds. In each frame draw first uploads what
 * changed, then chooses between rendering straight to the output and going through an offscreen
 * scene target. The passes share GL's global state, so they put back the depth mask, blending or
 * depth function that later ones count on. ReadPixels reads whichever offscreen target holds the
 * last finished frame.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/FontAtlas.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/gl/MeshGeometry.h"
#include "engine/render/gl/Shaders.h"

namespace engine {

namespace {

// Attribute slots shared by the programs.
constexpr GLuint kPosition = 0;
constexpr GLuint kNormal = 1;
constexpr GLuint kInstance = 2;  // model matrix in 2..5, colour in 6
// A matrix takes four slots, one per column, so the colour follows at 2 + 4. Particles put one
// vec4 in slot 2 and their colour here, leaving 3 to 5 off.
constexpr GLuint kInstanceColor = 6;

// The numbers are the indices of meshes_ and of the queue's mesh lists, so reordering the cases
// would draw instances with the wrong shape.
MeshGeometry geometryOf(std::size_t kind) {
    switch (kind) {
        case 0:
            return MeshGeometry::Box();
        case 1:
            return MeshGeometry::Cylinder();
        case 2:
            return MeshGeometry::Sphere();
        default:
            return MeshGeometry::Quad();
    }
}

// glUniform writes to the program in use, so glUseProgram has to come first. glm stores columns
// first, as GL expects, hence no transpose.
void setMat4(GLint location, const glm::mat4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

void setVec3(GLint location, const glm::vec3& v) {
    glUniform3f(location, v.x, v.y, v.z);
}

// Uploads a whole list, orphaning last frame's storage so the driver need not wait for it.
template <class T>
void streamBuffer(GLenum target, GLuint buffer, const std::vector<T>& data) {
    // The elements go up as raw bytes, so T's memory layout has to match the attribute pointers
    // set on the buffer. The buffer stays bound afterwards.
    glBindBuffer(target, buffer);
    const auto bytes = static_cast<GLsizeiptr>(data.size() * sizeof(T));
    glBufferData(target, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, bytes, data.data());
}

// The model matrix and colour of instance `first` on: what the instanced
// programs read from a mesh's instance buffer.
void pointMatrixInstances(std::size_t first) {
    // Writes into the bound vertex array and captures the bound array buffer, so both have to be
    // the mesh's own. GLES 3.0 has no base instance for draws; moving the pointers replaces it:
    // with first = 3, the draw's instance 0 reads list entry 3.
    const auto stride = static_cast<GLsizei>(sizeof(RenderQueue::Instance));
    const std::size_t base = first * sizeof(RenderQueue::Instance);
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribPointer(
            kInstance + c, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(base + offsetof(RenderQueue::Instance, model) +
                                          c * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(
        kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(base + offsetof(RenderQueue::Instance, color)));
}

}  // namespace

GlRenderer::GlRenderer(const Options& options, FontAtlas& atlas)
    : options_(options), atlas_(&atlas) {
    // Clamped before it is copied into quality_, which is where createShadowMaps takes its side
    // from.
    options_.shadowMapSize = std::clamp(options_.shadowMapSize, 256, 8192);
    quality_.shadowMapSize = options_.shadowMapSize;
}

// Keeps one program per grid size and builds it once; a nonzero id means it is ready. The grid is
// put in front of the fragment source as a #define, so it is a compile-time constant there. `grid`
// indexes lit_ directly and has to be in range. whyNot may be null.
bool GlRenderer::buildLit(int grid, std::string* whyNot) {
    auto& program = lit_[static_cast<std::size_t>(grid)];
    if (program.id()) return true;
    return program.Build(
        options_.dialect, "lit", shaders::kLitVertex,
        "#define SHADOW_GRID " + std::to_string(grid) + "\n" + shaders::kLitFragment, whyNot);
}

void GlRenderer::SetQuality(const RenderQuality& quality) {
    RenderQuality q = quality;
    q.shadowGrid = std::clamp(q.shadowGrid, 0, 4);
    // Built as it is first needed; should it fail, the grid drawn so far stays.
    if (!buildLit(q.shadowGrid, nullptr)) q.shadowGrid = quality_.shadowGrid;
    q.shadowMapSize = std::clamp(q.shadowMapSize, 256, 8192);
    q.resolutionScale = std::clamp(q.resolutionScale, 0.25f, 1.0f);
    // Compared before quality_ is overwritten. The new maps are made after that, because
    // createShadowMaps reads the side from quality_. Where no shadow map exists, a new size does
    // not try to make one.
    const bool newMap = q.shadowMapSize != quality_.shadowMapSize;
    quality_ = q;
    if (newMap && shadow_.texture) {
        releaseShadowMaps();
        createShadowMaps();
    }
}

std::unique_ptr<GlRenderer> GlRenderer::Create(const Options& options, FontAtlas& atlas,
                                               std::string* whyNot) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(options, atlas));
    // On failure the unique_ptr destroys the half-built renderer, which frees whatever init had
    // made.
    if (!r->init(whyNot)) return nullptr;
    return r;
}

GlRenderer::~GlRenderer() {
    // glDelete calls ignore the name 0, so this also works after an init that stopped early. The
    // meshes are listed by hand: a kind added to meshes_ has to be added here as well.
    for (Mesh* m : {&meshes_[0], &meshes_[1], &meshes_[2], &meshes_[3], &particleMesh_}) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vertexBuffer);
        glDeleteBuffers(1, &m->indexBuffer);
        glDeleteBuffers(1, &m->instanceBuffer);
    }
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteVertexArrays(1, &outlineVao_);
    glDeleteBuffers(1, &outlineBuffer_);
    glDeleteBuffers(1, &uiBuffer_);
    glDeleteTextures(1, &atlasTexture_);
    glDeleteTextures(1, &whiteTexture_);
    for (const SpriteTexture& t : spriteTextures_) glDeleteTextures(1, &t.id);
    releaseShadowMaps();
    releaseTarget(scene_);
    releaseTarget(image_);
}

bool GlRenderer::init(std::string* whyNot) {
    const auto d = options_.dialect;
    // Stops at the first program that fails, so whyNot tells of that one. The three image programs
    // share a vertex shader because they all draw the scene's outline, and the two edge programs
    // get the same common text in front.
    if (!buildLit(quality_.shadowGrid, whyNot) ||
        !depth_.Build(d, "shadow", shaders::kDepthVertex, shaders::kDepthFragment, whyNot) ||
        !particle_.Build(d, "particle", shaders::kParticleVertex, shaders::kParticleFragment,
                         whyNot) ||
        !ui_.Build(d, "ui", shaders::kUiVertex, shaders::kUiFragment, whyNot) ||
        !stretch_.Build(d, "stretch", shaders::kOutlineVertex, shaders::kStretchFragment, whyNot) ||
        !edgeMarks_.Build(d, "edge marks", shaders::kOutlineVertex,
                          std::string(shaders::kEdgeCommon) + shaders::kEdgeMarksFragment,
                          whyNot) ||
        !edges_.Build(d, "edges", shaders::kOutlineVertex,
                      std::string(shaders::kEdgeCommon) + shaders::kEdgesFragment, whyNot)) {
        return false;
    }

    // Makes a vertex array with fixed geometry and an instance buffer that is filled later. The
    // attribute setup is recorded in the vertex array, so drawing needs just that bound.
    auto makeMesh = [](Mesh& mesh, const MeshGeometry& g, bool matrixInstances) {
        glGenVertexArrays(1, &mesh.vao);
        glGenBuffers(1, &mesh.vertexBuffer);
        glGenBuffers(1, &mesh.indexBuffer);
        glGenBuffers(1, &mesh.instanceBuffer);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(g.vertices.size() * sizeof(MeshGeometry::Vertex)),
                     g.vertices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshGeometry::Vertex));
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(
            kPosition, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(offsetof(MeshGeometry::Vertex, position)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(
            kNormal, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(offsetof(MeshGeometry::Vertex, normal)));
        // The index buffer's binding belongs to the vertex array, so it is made while mesh.vao is
        // bound. The array buffer is captured by glVertexAttribPointer alone, which is why the
        // instance buffer can take its place below.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint16_t)),
                     g.indices.data(), GL_STATIC_DRAW);
        mesh.indexCount = static_cast<GLsizei>(g.indices.size());

        glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceBuffer);
        if (matrixInstances) {
            for (GLuint a = kInstance; a <= kInstanceColor; ++a) {
                glEnableVertexAttribArray(a);
                // A divisor of 1 steps the attribute once per instance instead of once per vertex.
                glVertexAttribDivisor(a, 1);
            }
            // pointInstances skips its work when mesh.firstInstance already has the wanted value,
            // so that field has to agree with the offset set here.
            pointMatrixInstances(0);
        } else {
            const auto pstride = static_cast<GLsizei>(sizeof(RenderQueue::Particle));
            glEnableVertexAttribArray(kInstance);
            // Reads four floats from `position` on, so what lies there in Particle is part of the
            // shader's input layout.
            glVertexAttribPointer(
                kInstance, 4, GL_FLOAT, GL_FALSE, pstride,
                reinterpret_cast<const void*>(offsetof(RenderQueue::Particle, position)));
            glVertexAttribDivisor(kInstance, 1);
            glEnableVertexAttribArray(kInstanceColor);
            glVertexAttribPointer(
                kInstanceColor, 4, GL_FLOAT, GL_FALSE, pstride,
                reinterpret_cast<const void*>(offsetof(RenderQueue::Particle, color)));
            glVertexAttribDivisor(kInstanceColor, 1);
        }
        // Unbound so that a later index buffer binding cannot change this mesh.
        glBindVertexArray(0);
    };
    for (std::size_t k = 0; k < meshes_.size(); ++k) makeMesh(meshes_[k], geometryOf(k), true);
    makeMesh(particleMesh_, MeshGeometry::Quad(), false);

    // Holds the outline's 2D corners, which outlineScene uploads and drawImage draws.
    glGenVertexArrays(1, &outlineVao_);
    glGenBuffers(1, &outlineBuffer_);
    glBindVertexArray(outlineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, outlineBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiBuffer_);
    glBindVertexArray(uiVao_);
    // The pointers below refer to the buffer, not to its storage, so drawUi can allocate it anew
    // each frame without setting them again.
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    const auto ustride = static_cast<GLsizei>(sizeof(RenderQueue::UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ustride,
                          reinterpret_cast<const void*>(offsetof(RenderQueue::UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ustride,
                          reinterpret_cast<const void*>(offsetof(RenderQueue::UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ustride,
                          reinterpret_cast<const void*>(offsetof(RenderQueue::UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, ustride,
                          reinterpret_cast<const void*>(offsetof(RenderQueue::UiVertex, sprite)));
    glBindVertexArray(0);

    // Bound where a run has no sprite, so the sampler never reads an empty unit.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps. This texture has none and would count as
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // The atlas has one byte per pixel, and GL's default of rows padded to 4 bytes would skew it
    // for a side that is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_->side(), atlas_->side(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas_->pixels().data());
    // The whole atlas has just gone up; from now on uploadAtlas sends the rows changed since.
    atlas_->MarkClean();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // If the maps cannot be made, shadow_.framebuffer is 0 afterwards, which is what the return
    // below tests.
    createShadowMaps();
    // Without a shadow map the scene is drawn by the program without taps.
    return shadow_.framebuffer || buildLit(0, whyNot);
}

// Returns false if the framebuffer is not complete but leaves the GL names in `map`; the caller
// has to release them, as createShadowMaps does.
bool GlRenderer::makeDepthMap(DepthMap& map, int side) {
    glGenTextures(1, &map.texture);
    glBindTexture(GL_TEXTURE_2D, map.texture);
    // 16 bits: far finer than the lit program's bias, and half the memory a
    // software renderer's shadow taps wait on.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, side, side, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a shadow sampler returns whether the reference depth is at most the
    // stored one, and linear filtering can blend the results of neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &map.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
    // There is no colour attachment, so colour output and reads are switched off. glDrawBuffers is
    // used because GLES has no glDrawBuffer.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

void GlRenderer::createShadowMaps() {
    const int side = quality_.shadowMapSize;
    // Without depth targets the scene is still drawn, only unshadowed.
    if (!makeDepthMap(shadow_, side) || !makeDepthMap(staticShadow_, side)) releaseShadowMaps();
    // The new static map holds nothing yet. Going back to 0 makes drawShadows fill it as soon as
    // the queue carries another version.
    staticShadowVersion_ = 0;
    // The tiles have to match the new side, and marks made on the old map mean nothing on this
    // one.
    movedTiles_.Reset(side);
}

// Frees both maps together, since the shadow pass needs the pair. Also called when just one of
// them could be made: the unused names are 0 and ignored.
void GlRenderer::releaseShadowMaps() {
    for (DepthMap* m : {&shadow_, &staticShadow_}) {
        glDeleteTextures(1, &m->texture);
        glDeleteFramebuffers(1, &m->framebuffer);
        *m = DepthMap{};
    }
    staticShadowVersion_ = 0;
}

void GlRenderer::uploadAtlas() {
    // An empty range of dirty rows means no glyph was added since the last upload.
    if (atlas_->dirtyBegin() == atlas_->dirtyEnd()) return;
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int side = atlas_->side();
    const int y0 = atlas_->dirtyBegin();
    // Sends full-width rows, so the source needs no row length setting. With a side of 1024 and
    // dirty rows 100 to 140, that is 40 rows starting at byte 102400.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, side, atlas_->dirtyEnd() - y0, GL_RED,
                    GL_UNSIGNED_BYTE,
                    atlas_->pixels().data() + static_cast<std::ptrdiff_t>(y0) * side);
    atlas_->MarkClean();
}

void GlRenderer::uploadTextures(const TextureLibrary* textures) {
    if (!textures) return;
    // Slot i belongs to the library's texture i, the same index the UI batches carry. The list
    // grows but does not shrink.
    if (spriteTextures_.size() < static_cast<std::size_t>(textures->size())) {
        spriteTextures_.resize(static_cast<std::size_t>(textures->size()));
    }
    for (int i = 0; i < textures->size(); ++i) {
        const TextureLibrary::Texture& t = textures->at(i);
        SpriteTexture& gpu = spriteTextures_[static_cast<std::size_t>(i)];
        // The version last sent decides, so an unchanged texture costs one comparison per frame. A
        // replaced one keeps its GL name while glTexImage2D allocates it again, which lets its
        // size change.
        if (gpu.version == t.version) continue;
        if (!gpu.id) glGenTextures(1, &gpu.id);
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gpu.version = t.version;
    }
}

void GlRenderer::Render(const RenderQueue& queue, int width, int height,
                        const TextureLibrary* textures) {
    draw(queue, width, height, textures, options_.drawToWindow);
}

void GlRenderer::RenderOffscreen(const RenderQueue& queue, int width, int height,
                                 const TextureLibrary* textures) {
    draw(queue, width, height, textures, false);
}

void GlRenderer::draw(const RenderQueue& queue, int width, int height,
                      const TextureLibrary* textures, bool toWindow) {
    // A zero size would make render targets that cannot be completed, so both sides are at least
    // 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    drawCalls_ = 0;
    // Uploads come before any pass, because the UI reads the atlas and the sprites in this same
    // frame.
    uploadAtlas();
    uploadTextures(textures);

    // The queue's instance lists feed both the shadow pass and the frame.
    if (queue.hasCamera) {
        for (std::size_t k = 0; k < meshes_.size(); ++k) {
            // An empty list leaves the buffer's old contents in place; the passes skip kinds
            // without instances, so those are not drawn.
            if (!queue.meshes[k].empty()) {
                streamBuffer(GL_ARRAY_BUFFER, meshes_[k].instanceBuffer, queue.meshes[k]);
            }
        }
        // Done before the frame's target is bound, as the shadow pass changes both framebuffer and
        // viewport.
        if (shadowsOn()) drawShadows(queue);
    }

    // The scene goes straight to where the frame ends unless it is drawn
    // small (then stretched) or smoothed on its way there: every full-size
    // pass fewer counts on a software renderer.
    const bool viaScene = ensureTargets(width, height, toWindow);
    // At 1000 by 600 and scale 0.5 the scene is 500 by 300, so it is drawn into scene_ and
    // stretched into the output. At scale 1 without smoothing, a window is drawn to directly and
    // an offscreen frame ends in scene_ itself.
    const bool scaled = viaScene && (scene_.width != width || scene_.height != height);
    const bool finish = viaScene && (scaled || quality_.smoothEdges);
    const GLuint output = toWindow ? 0 : (finish ? image_.framebuffer : scene_.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, finish ? scene_.framebuffer : output);
    glViewport(0, 0, finish ? scene_.width : width, finish ? scene_.height : height);
    const Color& c = queue.clearColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    // glClear obeys the depth mask: with it off, the old depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (queue.hasCamera) {
        drawMeshes(queue);
        drawParticles(queue);
    }
    // Before the UI, so the text keeps every pixel and is never blurred.
    // Only over the part of the frame the scene can cover: the rest is the
    // clear colour, which a clear paints for far less.
    if (finish) {
        glBindFramebuffer(GL_FRAMEBUFFER, output);
        glViewport(0, 0, width, height);
        // Depth is left alone, because smoothEdges writes its marks whatever depth is there.
        glClear(GL_COLOR_BUFFER_BIT);
        // False when the queue has no outline to draw; the output then keeps the clear colour.
        if (outlineScene(queue, width, height)) {
            // A scaled scene is just stretched, even with smoothEdges on.
            if (scaled) {
                drawImage(stretch_, scene_.texture);
            } else {
                smoothEdges();
            }
        }
    }
    // With or without the finishing step, `output` is bound here with a full-size viewport, so the
    // UI is drawn at the frame's own resolution.
    drawUi(queue, width, height);

    drewToWindow_ = toWindow;
    // Points at the target that holds the finished frame. Null after a window frame, for which
    // ReadPixels has nothing to read.
    readable_ = toWindow ? nullptr : (finish ? &image_ : &scene_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Fills outlineCorners_ and their buffer with the polygon the finishing passes draw, in
// coordinates from -1 to 1. Returns false when there is no camera or no outline, and leaves the
// corners empty.
bool GlRenderer::outlineScene(const RenderQueue& queue, int width, int height) {
    outlineCorners_.clear();
    const std::size_t n = queue.hasCamera ? queue.sceneOutlineSize : 0;
    if (n == 0) return false;
    if (n < 3) {
        // Too thin to tell its inside: the whole target.
        outlineCorners_ = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    } else {
        // Grown by a few pixels all round: room for the smoothing filter's
        // neighbours and a stretch's filtering. Each corner moves out along
        // the mean of its two sides' normals, far enough for both sides.
        constexpr float kMargin = 4.0f;  // pixels
        // Clip space is 2 wide, hence half the size. The margin is worked out in pixels, since in
        // clip space it would differ between the axes of a frame that is not square.
        const glm::vec2 pixels(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec2 p = queue.sceneOutline[i] * pixels;
            const glm::vec2 before = queue.sceneOutline[(i + n - 1) % n] * pixels;
            const glm::vec2 after = queue.sceneOutline[(i + 1) % n] * pixels;
            // Turns the side a quarter clockwise, which points outwards on a counter-clockwise
            // outline: the bottom side from (-1, -1) to (1, -1) gives (0, -1). Two equal corners
            // give a zero normal instead of a division by zero.
            auto outward = [](const glm::vec2& from, const glm::vec2& to) {
                const glm::vec2 d = to - from;
                const float length = glm::length(d);
                return length > 0.0f ? glm::vec2(d.y, -d.x) / length : glm::vec2(0.0f);
            };
            const glm::vec2 n1 = outward(before, p);
            const glm::vec2 n2 = outward(p, after);
            glm::vec2 mean = n1 + n2;
            const float length = glm::length(mean);
            // Opposite normals cancel out and leave no direction to normalise, so the first one is
            // used.
            mean = length > 1e-3f ? mean / length : n1;
            // The dot product is the cosine between the mean and one side's normal. At a right
            // angle it is 0.707, so the corner moves 5.66 pixels along the diagonal, which is 4
            // away from both sides. The floor of 0.25 keeps a sharp corner from moving more than
            // 16 pixels.
            const float reach = kMargin / std::max(glm::dot(mean, n1), 0.25f);
            outlineCorners_.push_back((p + mean * reach) / pixels);
        }
    }
    streamBuffer(GL_ARRAY_BUFFER, outlineBuffer_, outlineCorners_);
    return true;
}

void GlRenderer::drawUi(const RenderQueue& queue, int width, int height) {
    // Everything after the scene paints over it in order.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5 over 1
    // gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // World UI needs the camera's matrix, so without a camera it is left out of the buffer and not
    // drawn.
    const std::size_t worldCount = queue.hasCamera ? queue.worldUi.size() : 0;
    if (worldCount + queue.screenUi.size() > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
        const auto stride = sizeof(RenderQueue::UiVertex);
        // One buffer takes both lists, the world vertices first. It is allocated for their sum and
        // then filled in two parts.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>((worldCount + queue.screenUi.size()) * stride),
                     nullptr, GL_STREAM_DRAW);
        if (worldCount) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(worldCount * stride),
                            queue.worldUi.data());
        }
        if (!queue.screenUi.empty()) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(worldCount * stride),
                            static_cast<GLsizeiptr>(queue.screenUi.size() * stride),
                            queue.screenUi.data());
        }
        if (worldCount) drawUiBatches(queue.worldUiBatches, 0, queue.viewProjection);
        // Bottom and top are swapped so that y grows downwards: pixel (0, 0) lands at the upper
        // left of the frame.
        const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(width),
                                            static_cast<float>(height), 0.0f, -1.0f, 1.0f);
        // The screen batches count from the start of their own list, which begins after the world
        // vertices.
        drawUiBatches(queue.screenUiBatches, static_cast<GLint>(worldCount), pixels);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderer::smoothEdges() {
    // The output's depth holds the marks: in front where an edge needs the
    // second pass, behind elsewhere.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // The marks have to be written whatever the output's depth held before, so the test passes
    // everywhere.
    glDepthFunc(GL_ALWAYS);
    drawImage(edgeMarks_, scene_.texture, true);
    glDepthMask(GL_FALSE);
    // Passes where the stored mark is nearer than the polygon now drawn, so the second filter runs
    // just on the marked pixels. Depth writes are off to keep the marks unchanged meanwhile.
    glDepthFunc(GL_GREATER);
    drawImage(edges_, scene_.texture, true);
    glDepthMask(GL_TRUE);
    // Back to the comparison the mesh passes use.
    glDepthFunc(GL_LEQUAL);
}

// Draws the outline with `texture` on unit 0. outlineScene has to have filled the corners for this
// frame, and the texture must not belong to the bound framebuffer, as GL leaves reading and
// writing the same image undefined. With depthTest true, the caller's depth settings stay as they
// are.
void GlRenderer::drawImage(const GlProgram& program, GLuint texture, bool depthTest) {
    if (!depthTest) glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(program.Uniform("uScene"), 0);
    glBindVertexArray(outlineVao_);
    // A fan from the first corner covers a convex outline without needing indices.
    glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(outlineCorners_.size()));
}

// Resets the struct after deleting, so that no stale name is left to be bound or deleted again.
void GlRenderer::releaseTarget(Target& t) {
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.texture);
    glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

// Replaces whatever `t` held. If the framebuffer is not complete, `t` ends up empty, and
// ensureTargets takes that as missing and tries again on a later frame.
bool GlRenderer::makeTarget(Target& t, int width, int height, bool depth) {
    releaseTarget(t);
    t.width = width;
    t.height = height;
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Linear: the stretch and the smoothing filter read between texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    if (depth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  t.depth);
    }
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) releaseTarget(t);
    return ok;
}

// Makes the targets this frame needs and tells whether the scene goes through scene_. For a
// window, false means drawing straight to it, because nothing needs finishing or a target could
// not be made.
bool GlRenderer::ensureTargets(int width, int height, bool toWindow) {
    // Rounds to the nearest pixel: 1366 * 0.75 = 1024.5 becomes 1025. At least 1, so that a tiny
    // frame still has a target.
    const int sceneWidth =
        std::max(1, static_cast<int>(static_cast<float>(width) * quality_.resolutionScale + 0.5f));
    const int sceneHeight =
        std::max(1, static_cast<int>(static_cast<float>(height) * quality_.resolutionScale + 0.5f));
    // Draw works out the same condition again from the target's size; the two have to stay in
    // step.
    const bool finish = sceneWidth != width || sceneHeight != height || quality_.smoothEdges;
    if (!finish && toWindow) return false;
    // Allocated again just when the size differs, so frames of a steady size reuse the target.
    if (!scene_.framebuffer || scene_.width != sceneWidth || scene_.height != sceneHeight) {
        // Without an offscreen target a window still gets its frame, unfinished.
        if (!makeTarget(scene_, sceneWidth, sceneHeight, true)) return false;
    }
    // A second target is needed just for a finished offscreen frame: the scene cannot be filtered
    // into itself, and for a window the window is the output.
    if (finish && !toWindow &&
        (!image_.framebuffer || image_.width != width || image_.height != height)) {
        // With depth, where the smoothing filter marks its edges.
        if (!makeTarget(image_, width, height, true)) return false;
    }
    return true;
}

void GlRenderer::pointInstances(Mesh& mesh, std::size_t first) {
    // The pointers persist in the vertex array, so they are set again only when the start changes.
    // New storage for the instance buffer does not disturb them.
    if (mesh.firstInstance == first) return;
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceBuffer);
    pointMatrixInstances(first);
    mesh.firstInstance = first;
}

// Expects the program and its uniforms to be set and the instance list uploaded. It does not count
// itself in drawCalls_; callers add the draws they want counted.
void GlRenderer::drawInstances(std::size_t kind, std::size_t first, std::size_t count) {
    Mesh& mesh = meshes_[kind];
    pointInstances(mesh, first);
    glBindVertexArray(mesh.vao);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(count));
}

// Keeps the static casters in a map of their own, so that a frame where just a few things move
// copies some tiles and draws those things instead of all casters.
void GlRenderer::drawShadows(const RenderQueue& queue) {
    const int side = quality_.shadowMapSize;
    glViewport(0, 0, side, side);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Pushes depths back a little so lit faces do not shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth_.id());
    setMat4(depth_.Uniform("uLightViewProjection"), queue.lightViewProjection);

    // The static casters' map, drawn again only when they changed.
    const bool staticChanged = queue.staticShadowVersion != staticShadowVersion_;
    if (staticChanged) {
        staticShadowVersion_ = queue.staticShadowVersion;
        // Stays as it is until the version changes again. While it is true the static map is
        // neither drawn nor copied, so its old contents do not matter.
        staticShadowEmpty_ = true;
        for (std::size_t k = 0; k < meshes_.size(); ++k) {
            staticShadowEmpty_ = staticShadowEmpty_ && queue.staticCasters[k] == 0;
        }
        if (!staticShadowEmpty_) {
            glBindFramebuffer(GL_FRAMEBUFFER, staticShadow_.framebuffer);
            glClear(GL_DEPTH_BUFFER_BIT);
            for (std::size_t k = 0; k < meshes_.size(); ++k) {
                if (queue.staticCasters[k] > 0) drawInstances(k, 0, queue.staticCasters[k]);
            }
        }
    }

    // The map the scene reads: the static one with the moving casters over
    // it, put back first where they were drawn the last time.
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_.framebuffer);
    // Nothing static to put back, so a clear replaces the copy.
    if (staticShadowEmpty_) {
        glClear(GL_DEPTH_BUFFER_BIT);
    } else if (staticChanged || !movedTiles_.empty()) {
        // The whole map is copied if the static casters changed, otherwise just the tiles the
        // moving ones touched last time. If neither applies, the map already equals the static
        // one.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, staticShadow_.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow_.framebuffer);
        if (staticChanged) {
            // Depth can be copied only with GL_NEAREST and between equal formats; both maps come
            // from makeDepthMap.
            glBlitFramebuffer(0, 0, side, side, 0, 0, side, side, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        } else {
            for (const ShadowMapTiles::Rect& r : movedTiles_.Rects()) {
                glBlitFramebuffer(r.x, r.y, r.x + r.width, r.y + r.height, r.x, r.y, r.x + r.width,
                                  r.y + r.height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            }
        }
        // Binds the map for reading and drawing again after the split above.
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_.framebuffer);
    }
    // Cleared after the copy that uses the old marks and before this frame's are set.
    movedTiles_.Clear();
    for (std::size_t k = 0; k < meshes_.size(); ++k) {
        // A kind's list holds static casters first, then moving ones, then instances that cast
        // nothing. With 10 static casters and shadowCasters at 14, entries 10 to 13 are drawn
        // here.
        const std::size_t first = queue.staticCasters[k];
        const std::size_t end = queue.shadowCasters[k];
        if (end == first) continue;
        // Marks are needed only where there is a static map to restore from. Should static casters
        // appear next frame, the version changes and the whole map is copied.
        if (!staticShadowEmpty_) {
            for (std::size_t i = first; i < end; ++i) {
                movedTiles_.Mark(queue.lightViewProjection * queue.meshes[k][i].model);
            }
        }
        drawInstances(k, first, end - first);
        ++drawCalls_;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::drawMeshes(const RenderQueue& queue) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Without a shadow map, the program that takes no taps (built at start
    // where the map could not be made).
    const GlProgram& lit = lit_[static_cast<std::size_t>(shadowsOn() ? quality_.shadowGrid : 0)];
    glUseProgram(lit.id());
    setMat4(lit.Uniform("uViewProjection"), queue.viewProjection);
    setMat4(lit.Uniform("uLightViewProjection"), queue.lightViewProjection);
    // The queue's directions point away from the light and the camera; the shader is given the
    // opposite ones.
    setVec3(lit.Uniform("uToLight"), -queue.lightDirection);
    setVec3(lit.Uniform("uToCamera"), -queue.cameraForward);
    // A cool sky and a warm bounce from the floor; the sun a soft warm white.
    setVec3(lit.Uniform("uSky"), {0.6f, 0.62f, 0.68f});
    setVec3(lit.Uniform("uGround"), {0.42f, 0.39f, 0.36f});
    setVec3(lit.Uniform("uSun"), {0.58f, 0.55f, 0.5f});
    // The size of one shadow texel in texture coordinates, about 0.00049 for a side of 2048.
    glUniform1f(lit.Uniform("uShadowTexel"), 1.0f / static_cast<float>(quality_.shadowMapSize));
    // The UI pass puts its sprites on unit 1 too, so the shadow map is bound again each frame.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_.texture);
    glUniform1i(lit.Uniform("uShadowMap"), 1);
    glActiveTexture(GL_TEXTURE0);
    // Where shading is dear (the wide soft-shadow grids), the depths come
    // first, then only the nearest surface at each pixel is shaded, however
    // many lie behind it; with fewer taps the second pass costs more than it
    // saves. The depth program draws the same positions (invariant), so the
    // depths match exactly.
    const bool depthFirst = shadowsOn() && quality_.shadowGrid > 2;
    if (depthFirst) {
        glUseProgram(depth_.id());
        // The shadow pass's program serves here with the camera's matrix in the light's place;
        // drawShadows sets its own matrix again the next time it runs.
        setMat4(depth_.Uniform("uLightViewProjection"), queue.viewProjection);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        for (std::size_t k = 0; k < meshes_.size(); ++k) {
            if (!queue.meshes[k].empty()) drawInstances(k, 0, queue.meshes[k].size());
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The depths are final, so the second pass only tests against them. This needs GL_LEQUAL
        // from above: with GL_LESS the nearest surface would fail against its own depth.
        glDepthMask(GL_FALSE);
        glUseProgram(lit.id());
    }
    for (std::size_t k = 0; k < meshes_.size(); ++k) {
        const std::size_t count = queue.meshes[k].size();
        if (count == 0) continue;
        drawInstances(k, 0, count);
        ++drawCalls_;
    }
    // Put back for the passes that follow, whether or not depths were drawn first.
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawParticles(const RenderQueue& queue) {
    if (queue.particles.empty()) return;
    streamBuffer(GL_ARRAY_BUFFER, particleMesh_.instanceBuffer, queue.particles);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test from drawMeshes stays on, so the scene hides particles behind it. With writes
    // off, particles do not cut holes into each other and blend in list order.
    glDepthMask(GL_FALSE);
    glUseProgram(particle_.id());
    setMat4(particle_.Uniform("uViewProjection"), queue.viewProjection);
    setVec3(particle_.Uniform("uRight"), queue.cameraRight);
    setVec3(particle_.Uniform("uUp"), queue.cameraUp);
    glBindVertexArray(particleMesh_.vao);
    glDrawElementsInstanced(GL_TRIANGLES, particleMesh_.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(queue.particles.size()));
    ++drawCalls_;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// `base` is where this list's vertices start in the shared UI buffer. The atlas stays on unit 0
// for the whole call, while unit 1 changes from batch to batch.
void GlRenderer::drawUiBatches(const std::vector<RenderQueue::UiBatch>& batches, GLint base,
                               const glm::mat4& matrix) {
    if (batches.empty()) return;
    glUseProgram(ui_.id());
    setMat4(ui_.Uniform("uMatrix"), matrix);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glUniform1i(ui_.Uniform("uAtlas"), 0);
    glUniform1i(ui_.Uniform("uSprite"), 1);
    glBindVertexArray(uiVao_);
    for (const RenderQueue::UiBatch& b : batches) {
        if (b.count == 0) continue;
        // A texture of -1 turns into a huge index here, so the sign is tested before the index is
        // used. An index without an uploaded texture falls back to white as well.
        const auto index = static_cast<std::size_t>(b.texture);
        const GLuint sprite =
            b.texture >= 0 && index < spriteTextures_.size() && spriteTextures_[index].id
                ? spriteTextures_[index].id
                : whiteTexture_;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, sprite);
        // With 600 world vertices in front, a screen batch that starts at 30 is drawn from vertex
        // 630.
        glDrawArrays(GL_TRIANGLES, base + static_cast<GLint>(b.first),
                     static_cast<GLsizei>(b.count));
        ++drawCalls_;
    }
    // Leaves unit 0 active, since code such as uploadAtlas binds textures without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
}

// Returns RGBA bytes, top row first. If the last frame went to the window, or the size asked for
// is not that of the finished target, the result has the right length but is all zeros.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const auto row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    if (!readable_ || !readable_->framebuffer || readable_->width != width ||
        readable_->height != height) {
        return bottomUp;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, readable_->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // GL returns the bottom row first, so the rows are copied in reverse: at height 3, row 0 of
    // the result comes from row 2.
    for (int y = 0; y < height; ++y) {
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row) * (height - 1 - y), row,
                    topDown.begin() + static_cast<std::ptrdiff_t>(row) * y);
    }
    return topDown;
}

}  // namespace engine
