/*
 * Compiles and links a vertex and a fragment shader into one owned GL program. Build puts the
 * dialect's header before both bodies, compiles each, links them, and swaps the new program in
 * only once everything has worked. A GL context must be current for building, uniform lookup and
 * destruction of a built program.
 */
#include "engine/render/gl/GlProgram.h"

#include <vector>

namespace engine {

namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // At least one zero byte is kept, so an empty log still reads as an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    std::string s(text.data());
    // One line is what a person reads first; the rest is usually the same fault.
    if (auto nl = s.find('\n'); nl != std::string::npos) s.resize(nl);
    return s;
}

// Returns 0 on failure with the shader already deleted; on success the caller owns it.
GLuint compile(GLenum stage, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (error) *error = infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

// The old program is deleted first, and other is left with 0 so that its destructor deletes
// nothing.
GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

std::string GlProgram::Header(Dialect dialect) {
    if (dialect == Dialect::Essl300) {
        // The version must be the first line of the source. ES has no default precision for
        // sampler2DShadow, nor for float in fragment shaders.
        return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
               "precision highp sampler2DShadow;\n";
    }
    return "#version 330 core\n";
}

bool GlProgram::Build(Dialect dialect, std::string_view name, std::string_view vertexBody,
                      std::string_view fragmentBody, std::string* error) {
    const std::string header = Header(dialect);
    std::string why;
    GLuint vs = compile(GL_VERTEX_SHADER, header + std::string(vertexBody), &why);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, header + std::string(fragmentBody), &why) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (error) *error = std::string(name) + " shader: " + why;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion and go away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = std::string(name) + " program: " + infoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    // Reached only after a successful link, so a failed rebuild keeps the previous program usable.
    if (id_) glDeleteProgram(id_);
    id_ = program;
    return true;
}

GLint GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

}  // namespace engine
