/*
 * Holds the current projection and model-view matrices in one shared instance. A push saves a copy
 * and leaves the current matrix in place, so later transforms multiply onto it until the matching
 * pop restores the copy. The two stacks are independent, and an unmatched push stays until
 * reset().
 */
#include "engine/render/MatrixStack.h"

#include "engine/platform/Log.h"

namespace engine {

namespace {
const char* kTag = "MatrixStack";
}

MatrixStack& MatrixStack::getInstance() {
    static MatrixStack instance;
    return instance;
}

void MatrixStack::reset() {
    projection_ = Mat4::identity();
    modelView_ = Mat4::identity();
    projectionStack_.clear();
    modelViewStack_.clear();
}

void MatrixStack::setOrthographicProjection(float width, float height) {
    // A zero width or height makes orthographic() return the identity, which then becomes the
    // projection.
    projection_ = Mat4::orthographic(0.0f, width, 0.0f, height, -1024.0f, 1024.0f);
}

void MatrixStack::pushProjection() {
    projectionStack_.push_back(projection_);
}

void MatrixStack::popProjection() {
    if (projectionStack_.empty()) {
        logPrint(kLogError, kTag, "popProjection on an empty stack ignored");
        return;
    }
    projection_ = projectionStack_.back();
    projectionStack_.pop_back();
}

void MatrixStack::pushModelView() {
    modelViewStack_.push_back(modelView_);
}

void MatrixStack::popModelView() {
    if (modelViewStack_.empty()) {
        logPrint(kLogError, kTag, "popModelView on an empty stack ignored");
        return;
    }
    modelView_ = modelViewStack_.back();
    modelViewStack_.pop_back();
}

}  // namespace engine
