#pragma once

#include <map>
#include <utility>

#include "engine/render/GlyphSource.h"

// Glyphs of known size for layout tests: every glyph is half the pixel
// height wide and as tall, advances by its width plus one pixel, and a space
// is blank. Holds at most `capacity` glyphs before it reports itself full.
class FixedGlyphSource final : public engine::GlyphSource {
public:
    explicit FixedGlyphSource(std::size_t capacity = 100000) : capacity_(capacity) {}

    const Glyph* Find(char32_t cp, int px) override {
        const auto key = std::make_pair(cp, px);
        if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
        if (glyphs_.size() >= capacity_) return nullptr;
        Glyph g;
        const float w = static_cast<float>(px / 2);
        g.advance = w + 1.0f;
        if (cp != U' ') {
            g.size = {w, static_cast<float>(px)};
            g.offset = {0.0f, -static_cast<float>(px) * 0.8f};
            g.uvMin = {0.5f, 0.5f};
            g.uvMax = {0.6f, 0.6f};
        }
        return &glyphs_.emplace(key, g).first->second;
    }
    LineMetrics Metrics(int px) const override {
        return {static_cast<float>(px) * 0.8f, static_cast<float>(px) * 0.2f, 0.0f};
    }
    float Kerning(char32_t, char32_t, int) const override { return 0.0f; }
    glm::vec2 WhiteUv() const override { return {0.001f, 0.001f}; }
    void Clear() override {
        glyphs_.clear();
        ++clears;
    }

    int clears = 0;

private:
    std::size_t capacity_;
    std::map<std::pair<char32_t, int>, Glyph> glyphs_;
};
