#pragma once

// What the application frame and the host bridge ask of a board view. The
// board view (BrGenGuiBoard, an engine layer) implements it; the frame finds
// the board view among a scene's children by this interface, so it needs
// nothing else of the view's class.
class BrGenAppBoardView {
public:
    virtual ~BrGenAppBoardView() = default;

    // Set and read by the host; the view's own geometry does not use it.
    virtual int getBottomInset() const = 0;
    virtual void setBottomInset(int inset) = 0;
    // Re-applies zoom and pan for the current window size.
    virtual void rotateBoardToOrientation() = 0;
    // Stops observing every notification (before another puzzle opens).
    virtual void removeAllObservers() = 0;
    virtual bool getIsAutoPencilmarksModeOn() = 0;
    virtual bool getIsAssistantHintDisplayed() = 0;
};
