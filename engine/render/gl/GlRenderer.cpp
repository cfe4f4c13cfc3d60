#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/FontAtlas.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/gl/MeshGeometry.h"

namespace engine {

namespace {

// Attribute slots shared by the programs.
constexpr GLuint kPosition = 0;
constexpr GLuint kNormal = 1;
constexpr GLuint kInstance = 2;  // model matrix in 2..5, colour in 6
constexpr GLuint kInstanceColor = 6;

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec4 vColor;
out vec3 vShadow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The inverse transpose keeps normals upright under uneven scales.
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = aColor;
    vec4 light = uLightViewProjection * world;
    vShadow = light.xyz / light.w * 0.5 + 0.5;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowsOn;
uniform int uShadowGrid;
uniform vec3 uToLight;
uniform vec3 uToCamera;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uSun;
out vec4 fragColor;

float sunlight(float slope) {
    if (uShadowsOn < 0.5 || any(lessThan(vShadow, vec3(0.0))) ||
        any(greaterThan(vShadow, vec3(1.0)))) {
        return 1.0;
    }
    float bias = mix(0.0015, 0.004, slope);
    float lit = 0.0;
    // A grid of compared taps (4 x 4 at full quality) over the same spread,
    // each filtered by the hardware: soft edges.
    float n = float(uShadowGrid);
    float spacing = uShadowGrid > 1 ? uShadowTexel * 1.25 * 3.0 / (n - 1.0) : 0.0;
    for (int y = 0; y < uShadowGrid; ++y) {
        for (int x = 0; x < uShadowGrid; ++x) {
            vec2 offset = (vec2(float(x), float(y)) - (n - 1.0) * 0.5) * spacing;
            lit += texture(uShadowMap, vec3(vShadow.xy + offset, vShadow.z - bias));
        }
    }
    return lit / (n * n);
}

void main() {
    vec3 n = normalize(vNormal);
    // Quads are seen from both sides; light the side that faces the camera.
    if (dot(n, uToCamera) < 0.0) n = -n;
    float facing = dot(n, uToLight);
    float diffuse = max(facing, 0.0);
    float shade = diffuse > 0.0 ? sunlight(1.0 - clamp(facing, 0.0, 1.0)) : 0.0;
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 c = vColor.rgb * (ambient + uSun * diffuse * shade);
    fragColor = vec4(c, vColor.a);
}
)";

constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uLightViewProjection * (model * vec4(aPosition, 1.0));
}
)";

constexpr const char* kDepthFragment = R"(
void main() {}
)";

constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aCenterSize;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vOffset;
out vec4 vColor;
void main() {
    vOffset = aPosition.xy * 2.0;
    vColor = aColor;
    vec3 world = aCenterSize.xyz + (uRight * aPosition.x + uUp * aPosition.y) * aCenterSize.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kParticleFragment = R"(
in vec2 vOffset;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = dot(vOffset, vOffset);
    if (d > 1.0) discard;
    float edge = 1.0 - smoothstep(0.35, 1.0, d);
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSprite;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out float vSprite;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSprite = aSprite;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vSprite;
uniform sampler2D uAtlas;
uniform sampler2D uSprite;
out vec4 fragColor;
void main() {
    // Glyphs and plain quads read coverage from the atlas; sprites their own colours.
    vec4 texel = vSprite > 0.5 ? texture(uSprite, vUv) : vec4(1.0, 1.0, 1.0, texture(uAtlas, vUv).r);
    fragColor = vColor * texel;
}
)";

// A scene drawn small, stretched over the output with linear filtering:
// what glBlitFramebuffer(GL_LINEAR) does, but as a program of our own, which
// a software driver compiles once and keeps in its shader cache, where its
// own blit shaders were compiled anew on every start.
constexpr const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
    // One triangle over the whole target: (0,0), (2,0), (0,2).
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    fragColor = texture(uScene, vUv);
}
)";

// The finished frame copied pixel for pixel into the window, for the same
// reason: the driver's own blit is compiled anew on every start.
constexpr const char* kCopyFragment = R"(
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    fragColor = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0);
}
)";

#ifdef GL_TEXTURE_2D_MULTISAMPLE
// Multisampled edges averaged into the finished frame, as the driver's
// resolve does, where multisampled textures exist (desktop GL; not GLES 3.0).
constexpr const char* kResolveFragment = R"(
uniform sampler2DMS uScene;
uniform int uSamples;
out vec4 fragColor;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < uSamples; ++i) sum += texelFetch(uScene, at, i);
    fragColor = sum / float(uSamples);
}
)";
#endif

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

void setMat4(GLint location, const glm::mat4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

void setVec3(GLint location, const glm::vec3& v) {
    glUniform3f(location, v.x, v.y, v.z);
}

// Uploads a whole list, orphaning last frame's storage so the driver need not wait for it.
template <class T>
void streamBuffer(GLenum target, GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(target, buffer);
    const auto bytes = static_cast<GLsizeiptr>(data.size() * sizeof(T));
    glBufferData(target, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, bytes, data.data());
}

}  // namespace

GlRenderer::GlRenderer(const Options& options, FontAtlas& atlas)
    : options_(options), atlas_(&atlas) {
    options_.shadowMapSize = std::clamp(options_.shadowMapSize, 256, 8192);
    quality_.shadowMapSize = options_.shadowMapSize;
}

void GlRenderer::SetQuality(const RenderQuality& quality) {
    RenderQuality q = quality;
    q.shadowGrid = std::clamp(q.shadowGrid, 0, 4);
    q.shadowMapSize = std::clamp(q.shadowMapSize, 256, 8192);
    q.samples = std::clamp(q.samples, 0, 16);
    q.resolutionScale = std::clamp(q.resolutionScale, 0.25f, 1.0f);
    const bool newMap = q.shadowMapSize != quality_.shadowMapSize;
    quality_ = q;
    if (newMap && shadowTexture_) {
        glDeleteTextures(1, &shadowTexture_);
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        shadowTexture_ = 0;
        shadowFramebuffer_ = 0;
        createShadowMap();
    }
    // The frame's targets follow on the next Render.
    frame_.width = 0;
}

std::unique_ptr<GlRenderer> GlRenderer::Create(const Options& options, FontAtlas& atlas,
                                               std::string* whyNot) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(options, atlas));
    if (!r->init(whyNot)) return nullptr;
    return r;
}

GlRenderer::~GlRenderer() {
    for (Mesh* m : {&meshes_[0], &meshes_[1], &meshes_[2], &meshes_[3], &particleMesh_}) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vertexBuffer);
        glDeleteBuffers(1, &m->indexBuffer);
        glDeleteBuffers(1, &m->instanceBuffer);
    }
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(1, &uiBuffer_);
    glDeleteTextures(1, &atlasTexture_);
    glDeleteTextures(1, &whiteTexture_);
    for (const SpriteTexture& t : spriteTextures_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    releaseTarget(frame_);
    releaseTarget(resolved_);
}

bool GlRenderer::init(std::string* whyNot) {
    const auto d = options_.dialect;
    if (!lit_.Build(d, "lit", kLitVertex, kLitFragment, whyNot) ||
        !depth_.Build(d, "shadow", kDepthVertex, kDepthFragment, whyNot) ||
        !particle_.Build(d, "particle", kParticleVertex, kParticleFragment, whyNot) ||
        !ui_.Build(d, "ui", kUiVertex, kUiFragment, whyNot) ||
        !stretch_.Build(d, "stretch", kStretchVertex, kStretchFragment, whyNot) ||
        !copy_.Build(d, "copy", kStretchVertex, kCopyFragment, whyNot)) {
        return false;
    }
    // Without it the driver's blit resolves, as everywhere before. (GLES
    // 3.0's headers, the browser's, have no multisampled textures at all.)
#ifdef GL_TEXTURE_2D_MULTISAMPLE
    if (d == GlProgram::Dialect::Glsl330 &&
        !resolve_.Build(d, "resolve", kStretchVertex, kResolveFragment, nullptr)) {
        resolve_ = GlProgram();
    }
#endif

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
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint16_t)),
                     g.indices.data(), GL_STATIC_DRAW);
        mesh.indexCount = static_cast<GLsizei>(g.indices.size());

        glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceBuffer);
        if (matrixInstances) {
            const auto istride = static_cast<GLsizei>(sizeof(RenderQueue::Instance));
            for (GLuint c = 0; c < 4; ++c) {
                glEnableVertexAttribArray(kInstance + c);
                glVertexAttribPointer(
                    kInstance + c, 4, GL_FLOAT, GL_FALSE, istride,
                    reinterpret_cast<const void*>(offsetof(RenderQueue::Instance, model) +
                                                  c * sizeof(glm::vec4)));
                glVertexAttribDivisor(kInstance + c, 1);
            }
            glEnableVertexAttribArray(kInstanceColor);
            glVertexAttribPointer(
                kInstanceColor, 4, GL_FLOAT, GL_FALSE, istride,
                reinterpret_cast<const void*>(offsetof(RenderQueue::Instance, color)));
            glVertexAttribDivisor(kInstanceColor, 1);
        } else {
            const auto pstride = static_cast<GLsizei>(sizeof(RenderQueue::Particle));
            glEnableVertexAttribArray(kInstance);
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
        glBindVertexArray(0);
    };
    for (std::size_t k = 0; k < meshes_.size(); ++k) makeMesh(meshes_[k], geometryOf(k), true);
    makeMesh(particleMesh_, MeshGeometry::Quad(), false);

    // Core profiles draw only with a vertex array bound, even without attributes.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiBuffer_);
    glBindVertexArray(uiVao_);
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_->side(), atlas_->side(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas_->pixels().data());
    atlas_->MarkClean();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    createShadowMap();
    return true;
}

void GlRenderer::createShadowMap() {
    const int side = quality_.shadowMapSize;
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, side, side, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Without a depth target the scene is still drawn, only unshadowed.
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        shadowFramebuffer_ = 0;
    }
}

void GlRenderer::uploadAtlas() {
    if (atlas_->dirtyBegin() == atlas_->dirtyEnd()) return;
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int side = atlas_->side();
    const int y0 = atlas_->dirtyBegin();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, side, atlas_->dirtyEnd() - y0, GL_RED,
                    GL_UNSIGNED_BYTE,
                    atlas_->pixels().data() + static_cast<std::ptrdiff_t>(y0) * side);
    atlas_->MarkClean();
}

void GlRenderer::uploadTextures(const TextureLibrary* textures) {
    if (!textures) return;
    if (spriteTextures_.size() < static_cast<std::size_t>(textures->size())) {
        spriteTextures_.resize(static_cast<std::size_t>(textures->size()));
    }
    for (int i = 0; i < textures->size(); ++i) {
        const TextureLibrary::Texture& t = textures->at(i);
        SpriteTexture& gpu = spriteTextures_[static_cast<std::size_t>(i)];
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
    width = std::max(width, 1);
    height = std::max(height, 1);
    drawCalls_ = 0;
    uploadAtlas();
    uploadTextures(textures);

    // The queue's instance lists feed both the shadow pass and the frame.
    if (queue.hasCamera) {
        for (std::size_t k = 0; k < meshes_.size(); ++k) {
            if (!queue.meshes[k].empty()) {
                streamBuffer(GL_ARRAY_BUFFER, meshes_[k].instanceBuffer, queue.meshes[k]);
            }
        }
        if (shadowsOn()) drawShadowPass(queue);
    }

    ensureTargets(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.framebuffer);
    glViewport(0, 0, frame_.width, frame_.height);
    const Color& c = queue.clearColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (queue.hasCamera) {
        drawMeshes(queue, width, height);
        drawParticles(queue);
    }

    // A scene drawn small is stretched to the window before the UI, so the
    // text keeps every pixel. Straight into the window where nobody reads
    // the frame back: one full-size copy fewer, which software renderers feel.
    const bool direct = scaled_ && toWindow;
    if (scaled_) {
        glBindFramebuffer(GL_FRAMEBUFFER, direct ? 0 : resolved_.framebuffer);
        glViewport(0, 0, width, height);
        drawImage(stretch_, frame_.texture);
    }
    drewToWindow_ = direct;

    // Everything after the scene paints over it in order.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const std::size_t worldCount = queue.hasCamera ? queue.worldUi.size() : 0;
    if (worldCount + queue.screenUi.size() > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
        const auto stride = sizeof(RenderQueue::UiVertex);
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
        if (worldCount) drawUi(queue.worldUiBatches, 0, queue.viewProjection);
        const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(width),
                                            static_cast<float>(height), 0.0f, -1.0f, 1.0f);
        drawUi(queue.screenUiBatches, static_cast<GLint>(worldCount), pixels);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);

    // Resolve the smoothed edges into the image kept for reading back, then show it.
    if (frame_.samples > 1 && !scaled_) resolveEdges(width, height);
    if (toWindow && !direct) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        drawImage(copy_, frame_.samples > 1 || scaled_ ? resolved_.texture : frame_.texture);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLuint GlRenderer::resolvedFramebuffer() const {
    return frame_.samples > 1 || scaled_ ? resolved_.framebuffer : frame_.framebuffer;
}

void GlRenderer::resolveEdges(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, resolved_.framebuffer);
    glViewport(0, 0, width, height);
#ifdef GL_TEXTURE_2D_MULTISAMPLE
    if (frame_.texture) {
        glUseProgram(resolve_.id());
        glUniform1i(resolve_.Uniform("uSamples"), frame_.samples);
        drawImage(resolve_, frame_.texture, GL_TEXTURE_2D_MULTISAMPLE);
        return;
    }
#endif
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.framebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlRenderer::drawImage(const GlProgram& program, GLuint texture, GLenum kind) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(kind, texture);
    glUniform1i(program.Uniform("uScene"), 0);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlRenderer::releaseTarget(Target& t) {
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.texture);
    glDeleteRenderbuffers(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

bool GlRenderer::makeTarget(Target& t, int width, int height, int samples, bool depth,
                            [[maybe_unused]] bool sampledEdges) {
    releaseTarget(t);
    t.width = width;
    t.height = height;
    t.samples = samples;
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    // Single-sampled colour is a texture, for drawImage to read.
    if (samples <= 1) {
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
#ifdef GL_TEXTURE_2D_MULTISAMPLE
    } else if (sampledEdges) {
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, t.texture);
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, width, height,
                                GL_TRUE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE,
                               t.texture, 0);
#endif
    } else {
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    }
    if (depth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0,
                                         GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  t.depth);
    }
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void GlRenderer::ensureTargets(int width, int height) {
    const int sceneWidth =
        std::max(1, static_cast<int>(static_cast<float>(width) * quality_.resolutionScale + 0.5f));
    const int sceneHeight =
        std::max(1, static_cast<int>(static_cast<float>(height) * quality_.resolutionScale + 0.5f));
    if (frame_.framebuffer && frame_.width == sceneWidth && frame_.height == sceneHeight &&
        outputWidth_ == width && outputHeight_ == height) {
        return;
    }
    outputWidth_ = width;
    outputHeight_ = height;
    scaled_ = sceneWidth != width || sceneHeight != height;
    if (scaled_) {
        // A multisampled target cannot be stretched in one blit; small scenes go without.
        if (makeTarget(frame_, sceneWidth, sceneHeight, 1, true) &&
            makeTarget(resolved_, width, height, 1, false)) {
            return;
        }
        scaled_ = false;
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int samples = std::min(quality_.samples, static_cast<int>(maxSamples));
    // Smoothed edges where the driver can; a plain target otherwise.
    // Read by the resolve program where there is one, else by the driver's blit.
    const bool sampledEdges = resolve_.id() != 0;
    if (samples > 1 &&
        ((sampledEdges && makeTarget(frame_, width, height, samples, true, true)) ||
         makeTarget(frame_, width, height, samples, true)) &&
        makeTarget(resolved_, width, height, 1, false)) {
        return;
    }
    releaseTarget(resolved_);
    makeTarget(frame_, width, height, 1, true);
}

void GlRenderer::drawShadowPass(const RenderQueue& queue) {
    const int side = quality_.shadowMapSize;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, side, side);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Pushes depths back a little so lit faces do not shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth_.id());
    setMat4(depth_.Uniform("uLightViewProjection"), queue.lightViewProjection);
    for (std::size_t k = 0; k < meshes_.size(); ++k) {
        // Casters come first in each list, so the pass draws a prefix.
        const auto count = static_cast<GLsizei>(queue.shadowCasters[k]);
        if (count == 0) continue;
        glBindVertexArray(meshes_[k].vao);
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[k].indexCount, GL_UNSIGNED_SHORT, nullptr,
                                count);
        ++drawCalls_;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::drawMeshes(const RenderQueue& queue, int, int) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(lit_.id());
    setMat4(lit_.Uniform("uViewProjection"), queue.viewProjection);
    setMat4(lit_.Uniform("uLightViewProjection"), queue.lightViewProjection);
    setVec3(lit_.Uniform("uToLight"), -queue.lightDirection);
    setVec3(lit_.Uniform("uToCamera"), -queue.cameraForward);
    // A cool sky and a warm bounce from the floor; the sun a soft warm white.
    setVec3(lit_.Uniform("uSky"), {0.6f, 0.62f, 0.68f});
    setVec3(lit_.Uniform("uGround"), {0.42f, 0.39f, 0.36f});
    setVec3(lit_.Uniform("uSun"), {0.58f, 0.55f, 0.5f});
    glUniform1f(lit_.Uniform("uShadowsOn"), shadowsOn() ? 1.0f : 0.0f);
    glUniform1i(lit_.Uniform("uShadowGrid"), std::max(quality_.shadowGrid, 1));
    glUniform1f(lit_.Uniform("uShadowTexel"), 1.0f / static_cast<float>(quality_.shadowMapSize));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(lit_.Uniform("uShadowMap"), 1);
    glActiveTexture(GL_TEXTURE0);
    for (std::size_t k = 0; k < meshes_.size(); ++k) {
        const auto count = static_cast<GLsizei>(queue.meshes[k].size());
        if (count == 0) continue;
        glBindVertexArray(meshes_[k].vao);
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[k].indexCount, GL_UNSIGNED_SHORT, nullptr,
                                count);
        ++drawCalls_;
    }
}

void GlRenderer::drawParticles(const RenderQueue& queue) {
    if (queue.particles.empty()) return;
    streamBuffer(GL_ARRAY_BUFFER, particleMesh_.instanceBuffer, queue.particles);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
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

void GlRenderer::drawUi(const std::vector<RenderQueue::UiBatch>& batches, GLint base,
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
        const auto index = static_cast<std::size_t>(b.texture);
        const GLuint sprite =
            b.texture >= 0 && index < spriteTextures_.size() && spriteTextures_[index].id
                ? spriteTextures_[index].id
                : whiteTexture_;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, sprite);
        glDrawArrays(GL_TRIANGLES, base + static_cast<GLint>(b.first),
                     static_cast<GLsizei>(b.count));
        ++drawCalls_;
    }
    glActiveTexture(GL_TEXTURE0);
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const auto row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    if (!frame_.framebuffer || outputWidth_ != width || outputHeight_ != height) return bottomUp;
    glBindFramebuffer(GL_FRAMEBUFFER, resolvedFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row) * (height - 1 - y), row,
                    topDown.begin() + static_cast<std::ptrdiff_t>(row) * y);
    }
    return topDown;
}

}  // namespace engine
