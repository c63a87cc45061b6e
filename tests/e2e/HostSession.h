#pragma once
// The reference host as a scripted session sees it: the activity's commands
// and reports, the catalogue, and the renderer (surface, frames, touches,
// background and foreground), all called through the JVM exactly as the
// host's own code calls them. The host marshals each call onto its renderer
// thread; this side only waits for the answers.
#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// The bounding box of some pixels (view pixels, origin top left) and their count.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    size_t count = 0;
    float centerX() const { return (left + right) / 2.0f; }
    float centerY() const { return (top + bottom) / 2.0f; }
};

// One frame read back: 0xAARRGGBB pixels, top row first.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Pixels whose red, green and blue are each within `tolerance` of rgb (0xRRGGBB).
    size_t countNear(std::uint32_t rgb, int tolerance = 3) const;
    // The share (0 to 1) of such pixels.
    double shareNear(std::uint32_t rgb, int tolerance = 3) const;
    // Where such pixels lie (count 0 and an empty box when there are none).
    Box boxNear(std::uint32_t rgb, int tolerance = 3) const;
    // Writes the frame as a binary PPM (to look at a failure); false when it cannot.
    bool writePpm(const std::string& path) const;
};

// True when each channel of a pixel is within `tolerance` of rgb.
bool near(std::uint32_t pixel, std::uint32_t rgb, int tolerance = 3);
// rgb under a black layer of the given alpha (0 to 255).
std::uint32_t darkened(std::uint32_t rgb, int alpha);

class HostSession {
public:
    explicit HostSession(JNIEnv* env);

    // ---- The host's places and catalogue -------------------------------
    bool setWritableDirectory(const std::string& path);
    bool setAssetsDirectory(const std::string& path);
    int installCatalog(const std::string& volumes, const std::string& writable);
    bool openPuzzle(const std::string& volumeId, int index);
    // Null texts are sent as Java nulls.
    void setPuzzleParams(const char* puzzleId, const char* volumeId, int index, int volumeSize);

    // ---- The activity's commands ----------------------------------------
    void command(const char* name);  // a void, no-argument command ("undo", "solve", ...)
    bool ask(const char* name);      // a boolean query ("hasUndo", "isSolved", ...)
    int askInt(const char* name);    // "getErrorsCount", "getNextMoveHintCategory", "getBottomInset"
    long long playTime();
    void setBottomInset(int inset);
    void showAssistant(bool flag);
    void showActiveDot();
    void setDarkMode(bool dark);
    void setRotation(int quarterTurns);

    // The activity's reports since the last call ("changed 0", "next", ...).
    std::vector<std::string> takeReports();
    // Only the change kinds among them, as numbers.
    std::vector<int> takeKinds();

    // ---- The renderer ---------------------------------------------------
    bool surfaceCreated(int width, int height);
    void surfaceChanged(int width, int height);
    void surfaceLostAndRecreated();
    void frames(int count);
    Frame readFrame();
    // A rectangle of the last frame, read through the engine's rectangle read;
    // an empty frame when the host answers null.
    Frame readFrameRect(int x, int y, int width, int height);
    void touchBegan(int id, float x, float y);
    void touchMoved(int id, float x, float y);
    void touchEnded(int id, float x, float y);
    void touchCancelled(int id, float x, float y);
    void enterBackground();
    void enterForeground();

    // A Java exception thrown into this side (there must be none) fails the test.
    void checkNoException(const char* what);

private:
    jclass activity() const { return activity_; }
    jobject renderer() const { return renderer_; }
    void rendererVoid(const char* name, const char* signature, ...);
    bool rendererBool(const char* name, const char* signature, ...);
    jstring text(const std::string& value);

    JNIEnv* env_;
    jclass activity_;  // global references, kept for the process
    jclass gameActivity_;
    jclass rendererClass_;
    jobject renderer_;
};

}  // namespace e2e
