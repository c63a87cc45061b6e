#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a tree the director runs: the size of the window, anchored at
// its bottom left.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace engine
