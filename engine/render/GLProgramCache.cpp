/*
 * Holds the built-in shader sources and keeps the built programs by key, with one reference per
 * entry. loadDefaultShaders() fills in missing built-ins, getProgram() lends programs out, and
 * reloadDefaultShaders() puts new objects in their place after a context loss. Building needs a
 * current GL context and is not done on lookup, so loading has to come before the first draw.
 */
#include "engine/render/GLProgramCache.h"

#include "engine/platform/Log.h"

namespace engine {

namespace {
const char* kTag = "GLProgramCache";

// DrawPrimitives feeds a_position two floats; GL fills in z = 0 and w = 1, so the matrix's
// translation applies. gl_PointSize matters only when points are drawn.
const char* kPositionUColorVertex = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
uniform float u_pointSize;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
}
)";

// GLSL ES gives fragment shaders no default precision for float, hence the precision line.
const char* kPositionUColorFragment = R"(
precision mediump float;
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color;
}
)";

const char* kPositionTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* kPositionTextureColorFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char* kPositionColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_color;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
}
)";

const char* kPositionColorFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

struct BuiltIn {
    const char* key;
    const char* vertex;
    const char* fragment;
};

const BuiltIn kBuiltIns[] = {
    {GLProgram::kShaderPosition_uColor, kPositionUColorVertex, kPositionUColorFragment},
    {GLProgram::kShaderPositionTextureColor, kPositionTextureColorVertex, kPositionTextureColorFragment},
    {GLProgram::kShaderPositionColor, kPositionColorVertex, kPositionColorFragment},
};
}  // namespace

GLProgramCache& GLProgramCache::getInstance() {
    static GLProgramCache instance;
    return instance;
}

GLProgramCache::~GLProgramCache() {
    // At process exit the context may be gone; forget the names rather than delete them.
    for (auto& entry : programs_) {
        // With the name set to 0, a destructor run by release() makes no GL call.
        entry.second->reset();
        entry.second->release();
    }
    programs_.clear();
}

bool GLProgramCache::loadDefaultShaders() {
    bool ok = true;
    for (const BuiltIn& builtIn : kBuiltIns) {
        if (programs_.count(builtIn.key)) continue;
        GLProgram* program = new GLProgram();
        if (program->initWithSources(builtIn.vertex, builtIn.fragment)) {
            addProgram(program, builtIn.key);
        } else {
            logPrint(kLogError, kTag, "built-in program %s not available", builtIn.key);
            ok = false;
        }
        // addProgram() took its own reference, so this drops the one from `new`; after a failure
        // it frees the object.
        program->release();
    }
    return ok;
}

bool GLProgramCache::reloadDefaultShaders() {
    bool ok = true;
    std::map<std::string, GLProgram*> rebuilt;
    for (auto& entry : programs_) {
        GLProgram* old = entry.second;
        // Only the GL name is cleared; the sources are still needed for the rebuild below.
        old->reset();
        // Allocated while the old object is still alive, so the two addresses differ;
        // DrawPrimitives notices the change by comparing pointers.
        GLProgram* fresh = new GLProgram();
        if (fresh->initWithSources(old->getVertexSource().c_str(), old->getFragmentSource().c_str())) {
            // The map takes over the reference from `new`, so nothing is retained here.
            rebuilt[entry.first] = fresh;
        } else {
            logPrint(kLogError, kTag, "program %s not rebuilt", entry.first.c_str());
            fresh->release();
            ok = false;
        }
        old->release();
    }
    // Until this swap programs_ still holds the released pointers, so nothing in the loop may look
    // a program up. In the return, loadDefaultShaders() stands first so that it runs even when ok
    // is false.
    programs_.swap(rebuilt);
    // Built-ins that were never loaded, or failed to rebuild, get another try.
    return loadDefaultShaders() && ok;
}

GLProgram* GLProgramCache::getProgram(const std::string& key) const {
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : it->second;
}

void GLProgramCache::addProgram(GLProgram* program, const std::string& key) {
    if (!program) return;
    // [] creates a null slot for a new key, so adding and replacing take the same path.
    GLProgram*& slot = programs_[key];
    assignRetained(slot, program);
}

void GLProgramCache::removeAll() {
    for (auto& entry : programs_) entry.second->release();
    programs_.clear();
}

}  // namespace engine
