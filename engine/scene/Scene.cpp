/*
 * Creates an autoreleased root node anchored at its bottom left, with the window size the director
 * reports at the moment of init.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    return autoreleased(scene);
}

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.0f, 0.0f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
