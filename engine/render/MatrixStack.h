#pragma once

#include <vector>

#include "engine/render/Mat4.h"

namespace engine {

// The built-in matrices every program receives as u_MVPMatrix: one
// projection and one model-view matrix, each with its own push/pop stack.
// Nodes push the model-view, multiply their transform in, draw, and pop.
class MatrixStack {
public:
    static MatrixStack& getInstance();

    // Identity matrices, empty stacks.
    void reset();

    void setProjection(const Mat4& projection) { projection_ = projection; }
    const Mat4& getProjection() const { return projection_; }
    // Orthographic projection with (0, 0) at the bottom left and (width, height)
    // at the top right, z from -1024 to 1024.
    void setOrthographicProjection(float width, float height);
    void pushProjection();
    // Popping an empty stack logs an error and keeps the current matrix.
    void popProjection();

    void pushModelView();
    void popModelView();
    void loadModelViewIdentity() { modelView_ = Mat4::identity(); }
    void loadModelView(const Mat4& m) { modelView_ = m; }
    // modelView = modelView * m (m applies to vertices first).
    void multiplyModelView(const Mat4& m) { modelView_ = modelView_ * m; }
    void multiplyModelView(const float m[16]) { modelView_ = modelView_ * Mat4::fromArray(m); }
    void translateModelView(float x, float y) { modelView_ = modelView_ * Mat4::translation(x, y); }
    void scaleModelView(float sx, float sy) { modelView_ = modelView_ * Mat4::scaling(sx, sy); }
    const Mat4& getModelView() const { return modelView_; }
    std::size_t getModelViewDepth() const { return modelViewStack_.size(); }

    // projection * modelView.
    Mat4 getMVP() const { return projection_ * modelView_; }

private:
    MatrixStack() = default;
    Mat4 projection_;
    Mat4 modelView_;
    std::vector<Mat4> projectionStack_;
    std::vector<Mat4> modelViewStack_;
};

}  // namespace engine
