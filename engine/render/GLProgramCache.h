#pragma once

#include <map>
#include <string>

#include "engine/render/GLProgram.h"

namespace engine {

// Programs by name. The built-in ones (GLProgram::kShader...) are made by
// loadDefaultShaders(); others may be added.
class GLProgramCache {
public:
    static GLProgramCache& getInstance();

    // Builds every built-in program that is not in the cache yet; false when
    // one fails to build (logged).
    bool loadDefaultShaders();
    // After the context was lost: every cached program is rebuilt from its
    // sources as a NEW object that replaces the old one under its key (the
    // old GL objects died with the context and are not deleted). Code that
    // keeps a program pointer compares it with getProgram() and refreshes its
    // uniform locations when it differs; nodes look programs up per draw.
    bool reloadDefaultShaders();

    // Null when nothing is registered under the key.
    GLProgram* getProgram(const std::string& key) const;
    // Retains the program; replaces (and releases) one under the same key.
    void addProgram(GLProgram* program, const std::string& key);
    // Releases every program (their GL objects are deleted when current).
    void removeAll();

private:
    GLProgramCache() = default;
    ~GLProgramCache();
    std::map<std::string, GLProgram*> programs_;
};

}  // namespace engine
