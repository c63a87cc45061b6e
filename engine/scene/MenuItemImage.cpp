/*
 * Keeps up to three image nodes as children and shows the one that fits the item's state. The
 * image setters pass through replaceImage, which swaps the children and then refreshes visibility;
 * the state hooks let the base class record the change first and then refresh the same way. Colour
 * and opacity are remembered, so an image set later takes them too.
 */
#include "engine/scene/MenuItemImage.h"

namespace engine {

MenuItemImage* MenuItemImage::create(Node* normal, Node* selected, Node* disabled) {
    auto* item = new MenuItemImage();
    if (!item->init()) {
        item->release();
        return nullptr;
    }
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    return autoreleased(item);
}

MenuItemImage* MenuItemImage::create(Node* normal, Node* selected, Node* disabled, Ref* target, Handler handler) {
    MenuItemImage* item = create(normal, selected, disabled);
    if (item) item->setTarget(target, handler);
    return item;
}

MenuItemImage* MenuItemImage::create(Node* normal, Node* selected, Node* disabled, Ref* target, PlainHandler handler) {
    MenuItemImage* item = create(normal, selected, disabled);
    if (item) item->setTarget(target, handler);
    return item;
}

void MenuItemImage::replaceImage(Node*& slot, Node* image) {
    if (slot == image) return;
    Node* old = slot;
    // The slot is written before the old image is checked, so the checks see the new arrangement.
    // If one node is both normal and selected image and the selected one is replaced, normal_
    // still holds the node and it stays.
    slot = image;
    // One node may serve as several images; it leaves when no slot holds it.
    if (old && old != normal_ && old != selectedImage_ && old != disabled_) removeChild(old, true);
    // An image that is already a child, as when it serves another slot, is not added again.
    if (image && image->getParent() != this) {
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        image->setAnchorPoint(Point(0.0f, 0.0f));
        image->setPosition(Point(0.0f, 0.0f));
        addChild(image);
        if (auto* coloured = dynamic_cast<RGBAProtocol*>(image)) {
            // At the defaults, white and 255, a new image keeps the colour and opacity it came
            // with.
            if (color_ != Color3B::WHITE) coloured->setColor(color_);
            if (opacity_ != 255) coloured->setOpacity(opacity_);
        }
    }
    updateImagesVisibility();
}

void MenuItemImage::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Clearing the normal image leaves the last content size, and so the touch area, as it was.
    if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemImage::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
}

void MenuItemImage::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
}

void MenuItemImage::updateImagesVisibility() {
    Node* shown = normal_;
    if (!isEnabled()) {
        // Disabled takes precedence over selected; without a disabled image the normal one is
        // shown, even if the item is selected.
        if (disabled_) shown = disabled_;
    } else if (isSelected() && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* image : {normal_, selectedImage_, disabled_}) {
        // Nodes are compared, not slots, so a node that fills two slots gets the same answer both
        // times.
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemImage::setColor(const Color3B& color) {
    color_ = color;
    for (Node* image : {normal_, selectedImage_, disabled_}) {
        // An empty slot gives a null cast and is skipped, as is an image without colour support.
        if (auto* coloured = dynamic_cast<RGBAProtocol*>(image)) coloured->setColor(color);
    }
}

void MenuItemImage::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    for (Node* image : {normal_, selectedImage_, disabled_}) {
        if (auto* coloured = dynamic_cast<RGBAProtocol*>(image)) coloured->setOpacity(opacity);
    }
}

}  // namespace engine
