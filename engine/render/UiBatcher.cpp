/*
 * Builds triangles for images, texts and plain rectangles as one flat vertex list plus a list of
 * runs, each naming the sprite texture its vertices need. Begin stores pointers to the caller's
 * lists, so it has to come before the Add calls that write through them. Those work out corners in
 * the element's own space, map them with its matrix and pass them to quad or triangle, which open
 * or extend a run before pushing vertices. Text is decoded, laid out by TextLayout and placed
 * glyph by glyph, and its drawn record carries the size found over to the next frame. A glyph
 * without room just sets a flag, which the caller checks after adding.
 */
#include "engine/render/UiBatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GlyphSource.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

glm::vec4 toVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Drops w without dividing by it, so the matrix has to be affine; perspective belongs in the
// matrix applied when the vertices are drawn.
glm::vec3 apply(const glm::mat4& m, float x, float y) {
    return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f));
}

// Where a ray from the rectangle's centre at `degrees` (counter-clockwise
// from +x, y up) leaves the rectangle.
glm::vec2 onPerimeter(const Rect& r, float degrees) {
    const float a = glm::radians(degrees);
    const glm::vec2 d(std::cos(a), std::sin(a));
    const glm::vec2 half = r.size() * 0.5f;
    // The ray meets a vertical side at half.x / |d.x| and a horizontal one at half.y / |d.y|; the
    // smaller is where it leaves. For a 4 by 2 rectangle at 45 degrees these are 2.83 and 1.41,
    // giving the point centre + (1, 1) on the top edge.
    float t = 1e30f;
    // A ray all but parallel to a pair of sides skips them rather than dividing by nearly zero. d
    // has length 1, so at least one of the two tests passes.
    if (std::abs(d.x) > 1e-6f) t = std::min(t, half.x / std::abs(d.x));
    if (std::abs(d.y) > 1e-6f) t = std::min(t, half.y / std::abs(d.y));
    return r.center() + d * t;
}

}  // namespace

void UiBatcher::Begin(std::vector<RenderQueue::UiVertex>& vertices,
                      std::vector<RenderQueue::UiBatch>& batches, const TextureLibrary* textures) {
    textures_ = textures;
    vertices_ = &vertices;
    batches_ = &batches;
    // The flag covers one pass, so it has to be read before the next Begin.
    overflowed_ = false;
}

// Texture -1 (glyphs and plain colour, both from the atlas) joins whatever run is open, and a run
// that began with -1 adopts the first sprite that comes. A new run starts just where two different
// sprites meet: textures -1, 3, -1, 5 give two runs, one with 3 and one with 5.
void UiBatcher::openRun(int texture) {
    auto& runs = *batches_;
    const std::size_t at = vertices_->size();
    if (!runs.empty()) {
        RenderQueue::UiBatch& last = runs.back();
        if (texture < 0 || last.texture == texture) return;
        if (last.texture < 0) {
            last.texture = texture;
            return;
        }
    }
    runs.push_back({at, 0, texture});
}

// Needs an open run. The count is taken from the list's size, so the last run always reaches the
// end of the vertices.
void UiBatcher::push(const glm::vec3& p, const glm::vec2& uv, const glm::vec4& color, bool sprite) {
    vertices_->push_back({p, uv, color, sprite ? 1.0f : 0.0f});
    batches_->back().count = vertices_->size() - batches_->back().first;
}

void UiBatcher::triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                         const glm::vec2& uva, const glm::vec2& uvb, const glm::vec2& uvc,
                         const glm::vec4& color, int texture) {
    openRun(texture);
    // Marked per vertex, because a run with a sprite may hold atlas triangles too and its texture
    // alone cannot tell them apart.
    const bool sprite = texture >= 0;
    push(a, uva, color, sprite);
    push(b, uvb, color, sprite);
    push(c, uvc, color, sprite);
}

// Corners go round the outline (bottom left, top left, top right, bottom right) and are split
// along the diagonal p[0] to p[2]. Another order would make the triangles overlap and leave a gap.
void UiBatcher::quad(const glm::vec3 p[4], const glm::vec2 uv[4], const glm::vec4& color,
                     int texture) {
    triangle(p[0], p[1], p[2], uv[0], uv[1], uv[2], color, texture);
    triangle(p[0], p[2], p[3], uv[0], uv[2], uv[3], color, texture);
}

// Does not apply the element's tint; a caller that wants it multiplies it into the colour first,
// as AddText does for its thumb.
void UiBatcher::AddRect(const Element& e, const glm::vec4& color) {
    const Rect& r = e.rect;
    // Written as !(x > 0) so that a NaN size is refused as well.
    if (!(r.width > 0.0f) || !(r.height > 0.0f) || color.w <= 0.0f) return;
    const glm::vec3 p[4] = {
        apply(e.toOutput, r.xMin(), r.yMin()), apply(e.toOutput, r.xMin(), r.yMax()),
        apply(e.toOutput, r.xMax(), r.yMax()), apply(e.toOutput, r.xMax(), r.yMin())};
    const glm::vec2 w = glyphs_->WhiteUv();
    const glm::vec2 uv[4] = {w, w, w, w};
    quad(p, uv, color, -1);
}

// A plain or linear fill becomes one quad over the filled part; a partial radial fill becomes a
// fan of triangles.
void UiBatcher::AddImage(const Image& image, const Element& e) {
    const glm::vec4 color = toVec4(image.color()) * e.tint;
    const Rect& full = e.rect;
    if (color.w <= 0.0f || !(full.width > 0.0f) || !(full.height > 0.0f)) return;
    if (image.fillAmount() <= 0.0f) return;

    // The sprite's region as uv over the full rectangle; v grows downwards
    // in the texture while the rectangle's y grows upwards.
    int texture = -1;
    // With no sprite, no library or an unknown id, both uvs stay on this one point and the texture
    // stays -1, so the image is drawn in its plain colour.
    glm::vec2 uvMin = glyphs_->WhiteUv();
    glm::vec2 uvMax = uvMin;
    if (const auto& sprite = image.sprite(); sprite && textures_) {
        texture = textures_->IndexOf(sprite->textureId());
        if (texture >= 0) {
            const auto& t = textures_->at(texture);
            const Rect& s = sprite->rect();
            // uvMin belongs to the rectangle's lower left corner, hence yMax here. A sprite from y
            // 20 to 60 in a texture 100 high gets v 0.6 at the bottom and 0.2 at the top.
            uvMin = {s.xMin() / static_cast<float>(t.width),
                     s.yMax() / static_cast<float>(t.height)};
            uvMax = {s.xMax() / static_cast<float>(t.width),
                     s.yMin() / static_cast<float>(t.height)};
        }
    }
    // Measured against the full rectangle, not the filled part, so a partial fill uncovers the
    // sprite instead of squeezing it.
    auto uvAt = [&](const glm::vec2& p) {
        const glm::vec2 f = (p - full.min()) / full.size();
        return uvMin + (uvMax - uvMin) * f;
    };
    auto out = [&](const glm::vec2& p) { return apply(e.toOutput, p.x, p.y); };

    // A complete radial fill also comes here, as the whole rectangle needs no fan.
    if (image.fillMethod() != Image::FillMethod::Radial360 || image.fillAmount() >= 1.0f) {
        const Rect r =
            image.fillMethod() == Image::FillMethod::Radial360 ? full : image.FillRect(full);
        if (!(r.width > 0.0f) || !(r.height > 0.0f)) return;
        const glm::vec2 c[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        const glm::vec3 p[4] = {out(c[0]), out(c[1]), out(c[2]), out(c[3])};
        const glm::vec2 uv[4] = {uvAt(c[0]), uvAt(c[1]), uvAt(c[2]), uvAt(c[3])};
        quad(p, uv, color, texture);
        return;
    }

    // A radial fill is a fan from the centre; splitting it at the corners
    // keeps every outer edge on one side of the rectangle, so it is exact.
    const float start = image.RadialStartDegrees();
    const float sweep = image.RadialSweepDegrees();
    std::vector<float> angles{start};
    const glm::vec2 half = full.size() * 0.5f;
    const float cornerAngle = glm::degrees(std::atan2(half.y, half.x));
    const float corners[4] = {cornerAngle, 180.0f - cornerAngle, 180.0f + cornerAngle,
                              360.0f - cornerAngle};
    std::vector<float> inside;
    // The arc may reach beyond 0..360, so the corners are tried at neighbouring turns too. In a 4
    // by 2 rectangle with start 90 and sweep -180, the corners at 26.6 and 333.4 - 360 = -26.6
    // fall inside, at 0.35 and 0.65 of the way.
    for (int turn = -2; turn <= 2; ++turn) {
        for (float c : corners) {
            const float a = c + 360.0f * static_cast<float>(turn);
            const float along = (a - start) / sweep;  // 0..1 inside the arc
            if (along > 0.0f && along < 1.0f) inside.push_back(a);
        }
    }
    // Sorted by progress along the arc, not by angle: with a negative sweep, ascending angles
    // would run against the fan and fold it over itself.
    std::sort(inside.begin(), inside.end(),
              [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
    angles.insert(angles.end(), inside.begin(), inside.end());
    angles.push_back(start + sweep);
    const glm::vec2 centre = full.center();
    // Neighbouring angles share a triangle with the centre: 90, 26.6, -26.6, -90 give three.
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const glm::vec2 a = onPerimeter(full, angles[i]);
        const glm::vec2 b = onPerimeter(full, angles[i + 1]);
        triangle(out(centre), out(a), out(b), uvAt(centre), uvAt(a), uvAt(b), color, texture);
    }
}

// The lead byte tells how many bytes follow and each of those adds six bits: E2 82 AC gives 0x2,
// then 0x82, then 0x20AC.
std::vector<char32_t> UiBatcher::DecodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    // Each step takes at least one byte and yields one code point, so the byte count is enough
    // room.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            // A stray continuation byte, or F8 and above, cannot start a sequence; one byte is
            // skipped.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Has to come before the loop below, which reads the following bytes without a bounds
        // check.
        if (i + static_cast<std::size_t>(extra) >= s.size()) {
            // Cut short at the end of the string.
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms and surrogates are malformed too.
        static constexpr char32_t kMinOf[4] = {0, 0x80, 0x800, 0x10000};
        // The table holds the smallest value that needs this many extra bytes: C0 80 decodes to 0,
        // below 0x80, and is refused.
        if (!ok || cp < kMinOf[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // A complete sequence with a forbidden value is skipped whole. A broken one skips just
            // its lead byte, so the byte that broke it is read afresh: C3 41 gives U+FFFD, then
            // 'A'.
            i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

void UiBatcher::AddText(const Text& text, const Element& e) {
    const glm::vec4 color = toVec4(text.color()) * e.tint;
    const Rect& r = e.rect;
    Text::Drawn& drawn = text.drawnRecord();
    if (color.w <= 0.0f || text.text().empty() || !(r.width > 0.0f) || !(r.height > 0.0f)) return;

    // Screen pixels per element unit, along the element's y axis (a font size is a height).
    const glm::vec3 up = glm::vec3(e.toOutput[1]);
    // The length of the matrix's y column is the scale, whatever the rotation: with length 2 and
    // factor 1, a 12 unit font covers 24 pixels.
    const float ppu = glm::length(up) * e.pixelsPerOutputUnit;
    codepoints_ = DecodeUtf8(text.text());
    const auto& cps = codepoints_;
    // The last frame's size is tried first while nothing it came from has changed.
    const bool same = drawn.drawn && drawn.text == text.text() && drawn.boxWidth == r.width &&
                      drawn.boxHeight == r.height && drawn.pixelsPerUnit == ppu &&
                      drawn.wantedSize == text.fontSize() &&
                      drawn.floorSize == text.minFontSize() && drawn.wraps == text.wraps();
    // The hint spares the search for a size, not the layout: Lay still tries the wanted size first
    // and breaks the lines again.
    TextLayout::Result& laid = layout_;
    if (!TextLayout::Lay(*glyphs_, cps, text.fontSize(), text.minFontSize(), r.size(), ppu, laid,
                         same ? drawn.pixelHeight : 0, text.wraps())) {
        // Nothing drawn: too small to read, or the atlas is full (laid out again).
        if (!(ppu > 1e-4f) || text.fontSize() * ppu < 1.0f) return;
        // The two causes of a too small text are ruled out above, so a glyph was missing.
        overflowed_ = true;
        return;
    }
    const int px = laid.pixelHeight;
    const float unitsPerPixel = laid.unitsPerPixel;
    // From here positions are raster pixels, y down from the rectangle's top edge, until each
    // glyph is turned back into element units.
    const float maxWidth = r.width / unitsPerPixel;
    const float stretch = laid.stretch;
    const GlyphSource::LineMetrics& m = laid.metrics;

    const auto a = text.alignment();
    // Relies on the enum's order, three columns to a row: value 5 gives column 2 and row 1, right
    // and middle.
    const int column = static_cast<int>(a) % 3;  // left, centre, right
    int row = static_cast<int>(a) / 3;           // upper, middle, lower
    const float boxHeight = r.height / unitsPerPixel;
    const float textHeight = laid.contentHeight;
    const bool scrolls = text.overflow() == Text::Overflow::Scroll;
    // A text taller than its box reads from its first line, moved by its offset.
    float shift = 0.0f;  // pixels the lines move up
    if (scrolls && textHeight > boxHeight) {
        row = 0;
        // The offset stops where the last line rests on the box's bottom: text 300 and box 100
        // pixels high allow a shift of at most 200.
        shift = std::min(text.scrollOffset() / unitsPerPixel, textHeight - boxHeight);
    }
    float top = -shift;  // pixels below the rectangle's top edge
    if (row == 1) top = (boxHeight - textHeight) * 0.5f;
    if (row == 2) top = boxHeight - textHeight;

    // These are the inputs `same` compares, plus the size offered as the hint. An input added to
    // Lay needs its field in both places, or a stale hint would be used.
    if (!same) {
        drawn.drawn = true;
        drawn.text = text.text();
        drawn.boxWidth = r.width;
        drawn.boxHeight = r.height;
        drawn.pixelsPerUnit = ppu;
        drawn.wantedSize = text.fontSize();
        drawn.floorSize = text.minFontSize();
        drawn.wraps = text.wraps();
        drawn.pixelHeight = px;
    }
    drawn.fontSize = laid.fontSize;
    drawn.contentHeight = textHeight * unitsPerPixel;
    drawn.fits = laid.fits;
    // Starts inside out, so the first glyph sets both corners; if none has any area, lo stays
    // above hi and the ink becomes an empty rectangle.
    glm::vec2 inkLo(1e30f);
    glm::vec2 inkHi(-1e30f);

    for (std::size_t li = 0; li < laid.lines.size(); ++li) {
        const TextLayout::Line& line = laid.lines[li];
        float pen = 0.0f;
        if (column == 1) pen = (maxWidth - line.width) * 0.5f;
        if (column == 2) pen = maxWidth - line.width;
        // With ascent 10 and advance 14, the third line's baseline lies 38 pixels below top.
        const float baseline = top + static_cast<float>(li) * laid.lineAdvance + m.ascent;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const GlyphSource::Glyph* g = glyphs_->Find(cps[k], px);
            if (!g) {
                overflowed_ = true;
                continue;
            }
            // Glyphs without area, such as a space, draw nothing but still move the pen below.
            if (g->size.x > 0.0f && g->size.y > 0.0f) {
                // Element space: x from the left edge, y down from the top edge.
                float x0 = r.xMin() + (pen + g->offset.x) * unitsPerPixel;
                float y0 = r.yMax() - (baseline + g->offset.y) * unitsPerPixel;
                float x1 = x0 + g->size.x * unitsPerPixel;
                float y1 = y0 - g->size.y * unitsPerPixel;
                // Taken before clipping, so the ink also covers lines scrolled out of the box.
                inkLo = glm::min(inkLo, glm::vec2(x0, y1));
                inkHi = glm::max(inkHi, glm::vec2(x1, y0));
                glm::vec2 uvMin = g->uvMin;
                glm::vec2 uvMax = g->uvMax;
                bool clipped = false;
                bool shown = true;
                if (scrolls) {
                    // Only the part inside the rectangle is drawn.
                    shown = x1 > r.xMin() && x0 < r.xMax() && y0 > r.yMin() && y1 < r.yMax();
                    // The uv per element unit comes from the uncut glyph, before its edges move. A
                    // glyph 10 wide with u from 0.20 to 0.30 that starts 4 units left of the box
                    // gets u 0.24 at its new edge.
                    const float du = (uvMax.x - uvMin.x) / (x1 - x0);
                    const float dv = (uvMax.y - uvMin.y) / (y0 - y1);
                    if (x0 < r.xMin()) {
                        uvMin.x += (r.xMin() - x0) * du;
                        x0 = r.xMin();
                        clipped = true;
                    }
                    if (x1 > r.xMax()) {
                        uvMax.x -= (x1 - r.xMax()) * du;
                        x1 = r.xMax();
                        clipped = true;
                    }
                    if (y0 > r.yMax()) {
                        uvMin.y += (y0 - r.yMax()) * dv;
                        y0 = r.yMax();
                        clipped = true;
                    }
                    if (y1 < r.yMin()) {
                        uvMax.y -= (r.yMin() - y1) * dv;
                        y1 = r.yMin();
                        clipped = true;
                    }
                }
                if (shown) {
                    glm::vec3 p[4];
                    // The snapped quad takes its size straight from the raster, one texel to a
                    // pixel. That is wrong for a stretched glyph and would give a clipped one its
                    // full size back, so those go through the matrix.
                    if (e.snapToPixels && stretch == 1.0f && !clipped) {
                        glm::vec3 tl = apply(e.toOutput, x0, y0);
                        tl.x = std::round(tl.x);
                        tl.y = std::round(tl.y);
                        p[0] = tl + glm::vec3(0.0f, g->size.y, 0.0f);
                        p[1] = tl;
                        p[2] = tl + glm::vec3(g->size.x, 0.0f, 0.0f);
                        p[3] = tl + glm::vec3(g->size.x, g->size.y, 0.0f);
                    } else {
                        p[0] = apply(e.toOutput, x0, y1);
                        p[1] = apply(e.toOutput, x0, y0);
                        p[2] = apply(e.toOutput, x1, y0);
                        p[3] = apply(e.toOutput, x1, y1);
                    }
                    const glm::vec2 uv[4] = {{uvMin.x, uvMax.y}, uvMin, {uvMax.x, uvMin.y}, uvMax};
                    quad(p, uv, color, -1);
                }
            }
            // Has to match how TextLayout::Break adds up a line's width, or centred and
            // right-aligned lines would shift.
            pen += g->advance;
            if (k + 1 < line.end) pen += glyphs_->Kerning(cps[k], cps[k + 1], px);
        }
    }
    drawn.ink = inkLo.x <= inkHi.x ? Rect::MinMax(inkLo, inkHi) : Rect{};
    if (scrolls && textHeight > boxHeight) {
        // A thumb just right of the box tells that there is more, and where
        // the lines shown stand in the whole.
        const float thick = kScrollThumbShare * laid.fontSize;
        // With a box of 100, text of 400 and a shift of 100, the share is 0.25 and the thumb runs
        // from a quarter to half way down the box.
        const float share = boxHeight / textHeight;
        Element thumb = e;
        thumb.rect = Rect{r.xMax() + thick, r.yMax() - (shift / textHeight + share) * r.height,
                          thick, share * r.height};
        AddRect(thumb, glm::vec4(glm::vec3(color), color.w * kScrollThumbAlpha));
    }
}

}  // namespace engine
