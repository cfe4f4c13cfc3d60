#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace engine {

bool TextLayout::Break(GlyphSource& glyphs, std::span<const char32_t> cps, int px, float maxWidth,
                       std::vector<Line>& lines) {
    lines.clear();
    bool overflowed = false;
    auto advanceOf = [&](std::size_t i) -> float {
        const GlyphSource::Glyph* g = glyphs.Find(cps[i], px);
        if (!g) {
            overflowed = true;
            return 0.0f;
        }
        float a = g->advance;
        if (i + 1 < cps.size()) a += glyphs.Kerning(cps[i], cps[i + 1], px);
        return a;
    };
    // A lone "$" stays on the line of the figure it stands beside ("$ 22",
    // "300 $"): the space between them is no place to break.
    auto lone = [&](std::size_t k) {
        return cps[k] == U'$' && (k == 0 || cps[k - 1] == U' ') &&
               (k + 1 == cps.size() || cps[k + 1] == U' ' || cps[k + 1] == U'\n');
    };
    auto figure = [&](std::size_t k) {
        return (cps[k] >= U'0' && cps[k] <= U'9') || cps[k] == U'-' || cps[k] == U'+';
    };
    auto breaksAt = [&](std::size_t space) {
        const bool inside = space > 0 && space + 1 < cps.size();
        return !(inside && ((lone(space - 1) && figure(space + 1)) ||
                            (lone(space + 1) && figure(space - 1))));
    };
    std::size_t lineStart = 0;
    while (lineStart <= cps.size()) {
        Line line{lineStart, lineStart, 0.0f};
        float width = 0.0f;
        std::size_t lastSpace = std::string::npos;
        float widthAtSpace = 0.0f;
        std::size_t i = lineStart;
        std::size_t next = cps.size() + 1;
        for (; i < cps.size(); ++i) {
            if (cps[i] == U'\n') {
                next = i + 1;
                break;
            }
            const float a = advanceOf(i);
            if (width + a > maxWidth && i > lineStart && cps[i] != U' ') {
                if (lastSpace != std::string::npos) {
                    i = lastSpace;
                    width = widthAtSpace;
                    next = lastSpace + 1;
                } else {
                    next = i;
                }
                break;
            }
            if (cps[i] == U' ' && breaksAt(i)) {
                lastSpace = i;
                widthAtSpace = width;
            }
            width += a;
        }
        line.end = i;
        while (line.end > line.begin && cps[line.end - 1] == U' ') --line.end;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const GlyphSource::Glyph* g = glyphs.Find(cps[k], px);
            line.width += g ? g->advance : 0.0f;
            if (k + 1 < line.end) line.width += glyphs.Kerning(cps[k], cps[k + 1], px);
        }
        lines.push_back(line);
        if (next > cps.size()) break;
        lineStart = next;
    }
    return !overflowed;
}

bool TextLayout::Lay(GlyphSource& glyphs, std::span<const char32_t> cps, float fontSize,
                     float minFontSize, glm::vec2 box, float ppu, Result& out, int hint,
                     bool wrap) {
    if (!(ppu > 1e-4f) || !(fontSize > 0.0f)) return false;
    // One try at `wanted` raster pixels: sizes past the largest raster are
    // scaled up rather than cut.
    auto lay = [&](float wanted) {
        const int px = std::clamp(static_cast<int>(std::lround(wanted)),
                                  GlyphSource::kMinPixelHeight, GlyphSource::kMaxPixelHeight);
        const float stretch = wanted / static_cast<float>(px);
        out.pixelHeight = px;
        out.stretch = stretch;
        out.unitsPerPixel = stretch / ppu;
        out.fontSize = wanted / ppu;
        out.metrics = glyphs.Metrics(px);
        out.lineAdvance = out.metrics.ascent + out.metrics.descent + out.metrics.lineGap;
        const float maxWidth = box.x / out.unitsPerPixel;
        const float breakAt = wrap ? maxWidth : std::numeric_limits<float>::infinity();
        if (!Break(glyphs, cps, px, breakAt, out.lines)) return false;
        out.contentHeight = static_cast<float>(out.lines.size()) * out.lineAdvance -
                            (out.lines.empty() ? 0.0f : out.metrics.lineGap);
        // A hair of slack, so that rounding never calls a fitting text too big.
        const float slack = 0.01f;
        out.fits = out.contentHeight <= box.y / out.unitsPerPixel + slack;
        for (const Line& l : out.lines) out.fits = out.fits && l.width <= maxWidth + slack;
        return true;
    };

    const float wanted = fontSize * ppu;
    if (wanted < 1.0f) return false;  // too small to read; nothing to draw
    const float floor = (minFontSize > 0.0f ? std::min(fontSize, minFontSize) : fontSize) * ppu;
    // Raster sizes below the wanted one, each a whole pixel.
    const int top = static_cast<int>(std::ceil(wanted)) - 1;
    const int bottom = std::max(static_cast<int>(std::ceil(floor)), 1);
    if (!lay(wanted)) return false;
    if (out.fits || top < bottom) return true;
    if (hint >= bottom && hint <= top) return lay(static_cast<float>(hint));
    // The largest size that fits: longer lines wrap more as the size grows,
    // so fitting is all but monotonic and a bisection finds it.
    if (!lay(static_cast<float>(bottom))) return false;
    if (!out.fits) return true;  // too much even at the floor
    int lo = bottom;
    int hi = top + 1;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (!lay(static_cast<float>(mid))) return false;
        (out.fits ? lo : hi) = mid;
    }
    return lay(static_cast<float>(lo));
}

}  // namespace engine
