/*
 * Builds a GL program from two shader sources and wraps the calls that use it. initWithSources()
 * compiles both stages, fixes the attribute slots, links, and only then stores the program name,
 * so a failed compile or link leaves program_ at 0. The context generation recorded with the name
 * tells later whether it still belongs to the living context. To draw, call use() first and the
 * uniform setters after it, because they act on whichever program is in use.
 */
#include "engine/render/GLProgram.h"

#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
const char* kTag = "GLProgram";

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL's length counts the terminating zero, so 1 means an empty log.
    if (length <= 1) return std::string();
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}
}  // namespace

// program_ is tested first, so an object that was reset() touches neither Renderer nor GL here. A
// name from an earlier context is left alone, since the new context may have given the same number
// to another program.
GLProgram::~GLProgram() {
    if (program_ != 0 && contextGeneration_ == Renderer::getInstance().getContextGeneration() &&
        Renderer::hasCurrentContext()) {
        GLStateCache::deleteProgram(program_);
    }
}

GLProgram* GLProgram::createWithSources(const char* vertexSource, const char* fragmentSource) {
    GLProgram* program = new GLProgram();
    if (!program->initWithSources(vertexSource, fragmentSource)) {
        program->release();
        return nullptr;
    }
    return autoreleased(program);
}

GLuint GLProgram::compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    if (shader == 0) {
        logPrint(kLogError, kTag, "glCreateShader failed");
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log has to be read before the shader is deleted.
        const std::string log = infoLog(shader, false);
        logPrint(kLogError, kTag, "%s shader does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                 log.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GLProgram::initWithSources(const char* vertexSource, const char* fragmentSource) {
    // A refusal here leaves an existing program untouched, unlike the failures further down.
    if (!vertexSource || !fragmentSource) {
        logPrint(kLogError, kTag, "program without source refused");
        return false;
    }
    if (program_ != 0 && contextGeneration_ == Renderer::getInstance().getContextGeneration()) {
        // Deleting through GLStateCache keeps its record of the program in use from holding a
        // deleted name.
        GLStateCache::deleteProgram(program_);
    }
    program_ = 0;
    mvpLocation_ = samplerLocation_ = -1;
    // The sources are kept because GLProgramCache::reloadDefaultShaders() builds the replacement
    // program from them.
    vertexSource_ = vertexSource;
    fragmentSource_ = fragmentSource;

    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    // The fragment stage is not tried when the vertex stage failed, so on failure only vs can be
    // left to delete.
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Slot bindings take effect at link time, so they must come before glLinkProgram. Naming an
    // attribute the shaders lack is no error, which lets programs with fewer attributes share
    // these lines.
    glBindAttribLocation(program, kVertexAttribPosition, kAttributeNamePosition);
    glBindAttribLocation(program, kVertexAttribColor, kAttributeNameColor);
    glBindAttribLocation(program, kVertexAttribTexCoords, kAttributeNameTexCoord);
    glLinkProgram(program);
    // Flagged for deletion; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = infoLog(program, true);
        logPrint(kLogError, kTag, "program does not link: %s", log.c_str());
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    contextGeneration_ = Renderer::getInstance().getContextGeneration();
    // Locations hold for this link only and are -1 for uniforms the linked program does not use.
    mvpLocation_ = glGetUniformLocation(program_, kUniformNameMVPMatrix);
    samplerLocation_ = glGetUniformLocation(program_, kUniformNameSampler);
    return true;
}

void GLProgram::use() {
    GLStateCache::useProgram(program_);
}

void GLProgram::setUniformsForBuiltins() {
    if (program_ == 0) return;
    if (mvpLocation_ != -1) {
        // GLES2 accepts only GL_FALSE for the transpose argument, so the matrix data must be in
        // column-major order.
        const Mat4 mvp = MatrixStack::getInstance().getMVP();
        glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, mvp.data());
    }
    if (samplerLocation_ != -1) glUniform1i(samplerLocation_, 0);
}

GLint GLProgram::getUniformLocation(const char* name) const {
    if (program_ == 0 || !name) return -1;
    return glGetUniformLocation(program_, name);
}

GLint GLProgram::getAttribLocation(const char* name) const {
    if (program_ == 0 || !name) return -1;
    return glGetAttribLocation(program_, name);
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint value) {
    if (location != -1) glUniform1i(location, value);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat value) {
    if (location != -1) glUniform1f(location, value);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d) {
    if (location != -1) glUniform4f(location, a, b, c, d);
}

// `count` is the number of vec4 values, not of floats: a count of 2 reads 8 floats.
void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* values, GLsizei count) {
    if (location != -1 && values) glUniform4fv(location, count, values);
}

// Reads 16 floats for each matrix, column by column.
void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, GLsizei count) {
    if (location != -1 && matrices) glUniformMatrix4fv(location, count, GL_FALSE, matrices);
}

// The sources stay, so the program can still be rebuilt from them.
void GLProgram::reset() {
    program_ = 0;
    mvpLocation_ = samplerLocation_ = -1;
}

}  // namespace engine
