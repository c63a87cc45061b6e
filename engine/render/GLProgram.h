#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "engine/base/Ref.h"

namespace engine {

// A linked vertex + fragment shader pair. Attributes are bound to the fixed
// slots of VertexAttrib by name (a_position, a_color, a_texCoord) before
// linking; the built-in uniforms are u_MVPMatrix (projection * model-view)
// and u_texture (sampler on unit 0).
class GLProgram : public Ref {
public:
    // Keys of the built-in programs in GLProgramCache.
    // a_position; uniforms u_color (vec4) and u_pointSize (float).
    static constexpr const char* kShaderPosition_uColor = "ShaderPosition_uColor";
    // a_position, a_texCoord, a_color; gl_FragColor = a_color * texture.
    static constexpr const char* kShaderPositionTextureColor = "ShaderPositionTextureColor";
    // a_position, a_color.
    static constexpr const char* kShaderPositionColor = "ShaderPositionColor";

    static constexpr const char* kAttributeNamePosition = "a_position";
    static constexpr const char* kAttributeNameColor = "a_color";
    static constexpr const char* kAttributeNameTexCoord = "a_texCoord";
    static constexpr const char* kUniformNameMVPMatrix = "u_MVPMatrix";
    static constexpr const char* kUniformNameSampler = "u_texture";
    static constexpr const char* kUniformNameColor = "u_color";
    static constexpr const char* kUniformNamePointSize = "u_pointSize";

    GLProgram() = default;
    // Deletes the GL program when it belongs to the current context.
    ~GLProgram() override;

    // Compiled and linked in the current context; null (with a log line
    // giving the compiler's message) when either stage fails.
    static GLProgram* createWithSources(const char* vertexSource, const char* fragmentSource);
    bool initWithSources(const char* vertexSource, const char* fragmentSource);

    GLuint getProgram() const { return program_; }
    bool isValid() const { return program_ != 0; }
    const std::string& getVertexSource() const { return vertexSource_; }
    const std::string& getFragmentSource() const { return fragmentSource_; }

    // Makes it the current program (through GLStateCache).
    void use();
    // Uploads u_MVPMatrix from MatrixStack and points u_texture at unit 0.
    // Call after use().
    void setUniformsForBuiltins();

    // -1 when the program has no such active uniform.
    GLint getUniformLocation(const char* name) const;
    GLint getAttribLocation(const char* name) const;
    GLint getMVPMatrixLocation() const { return mvpLocation_; }

    // Setters for the program in use; a location of -1 is ignored, as in GL.
    void setUniformLocationWith1i(GLint location, GLint value);
    void setUniformLocationWith1f(GLint location, GLfloat value);
    void setUniformLocationWith4f(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d);
    void setUniformLocationWith4fv(GLint location, const GLfloat* values, GLsizei count = 1);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, GLsizei count = 1);

    // Forgets the GL object without deleting it: it died with its context.
    void reset();

private:
    GLuint compile(GLenum type, const char* source);

    GLuint program_ = 0;
    unsigned contextGeneration_ = 0;
    GLint mvpLocation_ = -1;
    GLint samplerLocation_ = -1;
    std::string vertexSource_;
    std::string fragmentSource_;
};

}  // namespace engine
