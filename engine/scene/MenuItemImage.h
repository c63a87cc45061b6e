#pragma once

#include "engine/scene/MenuItem.h"
#include "engine/scene/RGBAProtocol.h"

namespace engine {

// A menu item showing one of three images (any nodes, usually sprites):
// the normal one, the selected one while a touch is on the item, the disabled
// one while the item is disabled; the normal image stands in for a missing
// one. The images become children placed at the item's origin; the item
// takes the normal image's content size. Colour and opacity go to every
// image that has them.
class MenuItemImage : public MenuItem, public RGBAProtocol {
public:
    static MenuItemImage* create(Node* normal, Node* selected, Node* disabled);
    static MenuItemImage* create(Node* normal, Node* selected, Node* disabled, Ref* target, Handler handler);
    static MenuItemImage* create(Node* normal, Node* selected, Node* disabled, Ref* target, PlainHandler handler);
    template <class T>
    static MenuItemImage* create(Node* normal, Node* selected, Node* disabled, T* target, void (T::*handler)()) {
        return create(normal, selected, disabled, static_cast<Ref*>(target), static_cast<PlainHandler>(handler));
    }
    template <class T>
    static MenuItemImage* create(Node* normal, Node* selected, Node* disabled, T* target, void (T::*handler)(Ref*)) {
        return create(normal, selected, disabled, static_cast<Ref*>(target), static_cast<Handler>(handler));
    }

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override { return color_; }
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t getOpacity() const override { return opacity_; }

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* normal_ = nullptr;  // children; the scene graph holds them
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
    Color3B color_ = Color3B::WHITE;
    std::uint8_t opacity_ = 255;
};

}  // namespace engine
