#pragma once

// The GL renderer's shader sources, written once for GLSL 3.30 and ESSL 3.00
// (GlProgram puts the version line, and any defines, in front). Software renderers run a
// shader on several pixels at once and go down both sides of every `if`;
// only a loop that all of those pixels have left ends early, so work that
// most pixels can skip sits in a loop whose count is 0 where it is not needed.
namespace engine::shaders {

inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
// The depth pass draws the same positions with the depth program.
invariant gl_Position;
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

// Built once for each size of the soft-shadow grid: SHADOW_GRID is defined
// in front, taps a side (0: no shadows), so its loops have fixed lengths.
inline constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec3 uToLight;
uniform vec3 uToCamera;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uSun;
out vec4 fragColor;

const int kGrid = SHADOW_GRID;

float tap(vec2 at, float depth) {
    return textureLod(uShadowMap, vec3(at, depth), 0.0);
}

// The share of the sun that reaches this point: a grid of compared taps (4 x
// 4 at full quality), each filtered by the hardware, over the same spread:
// soft edges. Where the grid's corners and its middle agree, the point lies
// wholly in light or wholly in shadow and the taps between them are skipped;
// a shadow thinner than the corners' spacing is finer than the map shows.
float sunlight(float slope, bool needed) {
#if SHADOW_GRID == 0
    return 1.0;
#else
    bool inside = all(greaterThanEqual(vShadow, vec3(0.0))) && all(lessThanEqual(vShadow, vec3(1.0)));
    float z = vShadow.z - mix(0.0015, 0.004, slope);
    float spacing = kGrid > 1 ? uShadowTexel * 1.25 * 3.0 / float(kGrid - 1) : 0.0;
    float reach = float(kGrid - 1) * 0.5 * spacing;
    float lit = 0.0;
    const int corners = kGrid > 1 ? 4 : 1;
    for (int i = 0; i < corners; ++i) {
        vec2 side = vec2(float(i & 1), float(i >> 1)) * 2.0 - 1.0;
        lit += tap(vShadow.xy + side * reach, z);
    }
    bool agree = true;
    float between = 0.0;
#if SHADOW_GRID > 2
    // The middle, then the taps that are not corners, row by row (the first
    // row's inner ones, the full rows between, the last row's inner ones),
    // stopping after the middle where it agrees with the corners. One tap a
    // round: both sides of an `if` are run where pixels are shaded together.
    const int inner = kGrid - 2;
    int rounds = needed && inside ? kGrid * kGrid - 3 : 0;
    for (int i = 0; i < rounds; ++i) {
        int c = i - 1;  // -1: the middle
        int j = c - inner;
        ivec2 cell = c < inner ? ivec2(c + 1, 0)
                   : j < kGrid * inner ? ivec2(j - j / kGrid * kGrid, 1 + j / kGrid)
                                       : ivec2(j - kGrid * inner + 1, kGrid - 1);
        vec2 offset = c < 0 ? vec2(0.0) : (vec2(cell) - float(kGrid - 1) * 0.5) * spacing;
        float t = tap(vShadow.xy + offset, z);
        if (c < 0) {
            agree = (lit == 0.0 && t == 0.0) || (lit == 4.0 && t == 1.0);
            if (agree) rounds = 0;
        } else {
            between += t;
        }
    }
#endif
    float shade = agree ? lit / float(corners) : (lit + between) / float(kGrid * kGrid);
    return needed && inside ? shade : 1.0;
#endif
}

void main() {
    vec3 n = normalize(vNormal);
    // Quads are seen from both sides; light the side that faces the camera.
    if (dot(n, uToCamera) < 0.0) n = -n;
    float facing = dot(n, uToLight);
    float diffuse = max(facing, 0.0);
    float shade = sunlight(1.0 - clamp(facing, 0.0, 1.0), diffuse > 0.0);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 c = vColor.rgb * (ambient + uSun * diffuse * shade);
    fragColor = vec4(c, vColor.a);
}
)";

inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProjection;
invariant gl_Position;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uLightViewProjection * (model * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

inline constexpr const char* kParticleVertex = R"(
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

inline constexpr const char* kParticleFragment = R"(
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

inline constexpr const char* kUiVertex = R"(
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

inline constexpr const char* kUiFragment = R"(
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

// The part of the target the scene covers, as a polygon in normalised device
// coordinates, at depth 0.5. The programs that finish a frame draw with it.
inline constexpr const char* kOutlineVertex = R"(
layout(location = 0) in vec2 aCorner;
out vec2 vUv;
void main() {
    vUv = aCorner * 0.5 + 0.5;
    gl_Position = vec4(aCorner, 0.0, 1.0);
}
)";

// A scene drawn small, stretched over the output with linear filtering:
// what glBlitFramebuffer(GL_LINEAR) does, but as a program of our own, which
// a software driver compiles once and keeps in its shader cache, where its
// own blit shaders were compiled anew on every start.
inline constexpr const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    fragColor = textureLod(uScene, vUv, 0.0);
}
)";

// The scene's edges smoothed the way a multisampled picture shows them, in
// two passes over the output. The first copies the scene and marks, in the
// depth buffer, the pixels whose brightness differs enough from a
// neighbour's; the second runs only there (the depth test turns the rest
// away before any shading): it follows the edge through the pixel both ways
// to its ends and blends the pixel with the one across the edge by how far
// it lies from where the edge crosses between them, and more where it stands
// out as a lone pixel or a thin line. Flat colour and soft shadows go
// through as they are.
inline constexpr const char* kEdgeCommon = R"(
uniform sampler2D uScene;
out vec4 fragColor;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);
// An edge: brightness differing by this much, and by this share of the
// brightest of the five pixels.
const float kLeastContrast = 0.0312;
const float kContrastShare = 0.125;

ivec2 gLast;
ivec2 gAt;
vec3 gColour;
float gM, gN, gS, gE, gW, gLo, gHi;

float lumaOf(ivec2 p) {
    return dot(texelFetch(uScene, clamp(p, ivec2(0), gLast), 0).rgb, kLuma);
}

// The pixel and its four neighbours; true where they make an edge.
bool readCross() {
    gLast = textureSize(uScene, 0) - 1;
    gAt = ivec2(gl_FragCoord.xy);
    gColour = texelFetch(uScene, gAt, 0).rgb;
    gM = dot(gColour, kLuma);
    gN = lumaOf(gAt + ivec2(0, 1));
    gS = lumaOf(gAt + ivec2(0, -1));
    gE = lumaOf(gAt + ivec2(1, 0));
    gW = lumaOf(gAt + ivec2(-1, 0));
    gLo = min(gM, min(min(gN, gS), min(gE, gW)));
    gHi = max(gM, max(max(gN, gS), max(gE, gW)));
    return gHi - gLo >= max(kLeastContrast, gHi * kContrastShare);
}
)";

inline constexpr const char* kEdgeMarksFragment = R"(
void main() {
    // In front of the smoothing pass's triangle (at 0.5) where it has work.
    gl_FragDepth = readCross() ? 0.0 : 1.0;
    fragColor = vec4(gColour, 1.0);
}
)";

inline constexpr const char* kEdgesFragment = R"(
// How much lone pixels and thin lines are blended, 0..1.
const float kSubpixel = 0.75;
const int kSearchSteps = 10;

float lumaAt(vec2 uv) {
    return dot(textureLod(uScene, uv, 0.0).rgb, kLuma);
}

void main() {
    readCross();
    vec2 texel = 1.0 / vec2(gLast + 1);
    float m = gM, n = gN, s = gS, e = gE, w = gW;
    float range = gHi - gLo;
    float ne = lumaOf(gAt + ivec2(1, 1));
    float nw = lumaOf(gAt + ivec2(-1, 1));
    float se = lumaOf(gAt + ivec2(1, -1));
    float sw = lumaOf(gAt + ivec2(-1, -1));
    // How far the pixel stands out from all eight around it.
    float around = (2.0 * (n + s + e + w) + ne + nw + se + sw) / 12.0;
    float lone = smoothstep(0.0, 1.0, clamp(abs(around - m) / range, 0.0, 1.0));
    lone = lone * lone * kSubpixel;
    // An edge along x changes brightness along y, and the other way round.
    float alongX = abs(nw + sw - 2.0 * w) + 2.0 * abs(n + s - 2.0 * m) + abs(ne + se - 2.0 * e);
    float alongY = abs(nw + ne - 2.0 * n) + 2.0 * abs(w + e - 2.0 * m) + abs(sw + se - 2.0 * s);
    bool horizontal = alongX >= alongY;
    // Across the edge: towards the neighbour that differs most.
    float before = horizontal ? s : w;
    float after = horizontal ? n : e;
    bool back = abs(before - m) >= abs(after - m);
    float gradient = 0.25 * max(abs(before - m), abs(after - m));
    float middle = 0.5 * (m + (back ? before : after));
    vec2 across = (back ? -1.0 : 1.0) * (horizontal ? vec2(0.0, texel.y) : vec2(texel.x, 0.0));
    vec2 along = horizontal ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    // On the edge itself, half a pixel across; then along it both ways
    // until the brightness there leaves the edge's.
    vec2 uv = (vec2(gAt) + 0.5) * texel;
    vec2 onEdge = uv + across * 0.5;
    vec2 a = onEdge - along;
    vec2 b = onEdge + along;
    float la = lumaAt(a) - middle;
    float lb = lumaAt(b) - middle;
    bool endA = abs(la) >= gradient;
    bool endB = abs(lb) >= gradient;
    for (int i = 1; i < kSearchSteps && !(endA && endB); ++i) {
        float stride = i < 4 ? 1.0 : (i < 8 ? 2.0 : 4.0);
        if (!endA) {
            a -= along * stride;
            la = lumaAt(a) - middle;
            endA = abs(la) >= gradient;
        }
        if (!endB) {
            b += along * stride;
            lb = lumaAt(b) - middle;
            endB = abs(lb) >= gradient;
        }
    }
    float toA = horizontal ? uv.x - a.x : uv.y - a.y;
    float toB = horizontal ? b.x - uv.x : b.y - uv.y;
    // Blended only on the side of the edge the nearer end turns towards.
    float end = toA < toB ? la : lb;
    bool fits = (end < 0.0) != (m - middle < 0.0);
    float offset = fits ? 0.5 - min(toA, toB) / (toA + toB) : 0.0;
    fragColor = vec4(textureLod(uScene, uv + across * max(offset, lone), 0.0).rgb, 1.0);
}
)";

}  // namespace engine::shaders
