#pragma once

#include <string>
#include <string_view>

#include "engine/render/gl/GlApi.h"

namespace engine {

// A linked shader program. Sources are written once without a version line;
// the dialect picks "#version 330 core" or "#version 300 es" plus the
// precision lines ES wants, so one text serves desktop GL and GLES.
class GlProgram {
public:
    enum class Dialect { Glsl330, Essl300 };

    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    GlProgram& operator=(GlProgram&& other) noexcept;

    // false with the compiler's or linker's first lines in `error`.
    bool Build(Dialect dialect, std::string_view name, std::string_view vertexBody,
               std::string_view fragmentBody, std::string* error);

    [[nodiscard]] GLuint id() const { return id_; }
    // -1 when the program has no such active uniform.
    [[nodiscard]] GLint Uniform(const char* name) const;

    static std::string Header(Dialect dialect);

private:
    GLuint id_ = 0;
};

}  // namespace engine
