#pragma once

namespace engine {

// Base of the game's application object. Constructing one makes it the
// shared application (there is one per process); the host side calls `run`
// once the drawing surface exists, and `enterBackground` / `enterForeground`
// as the platform reports them, which call the handlers a game overrides.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Null when none was made.
    static Application* getInstance();

    // Runs the launch handler once; later calls return the first result.
    bool run();
    bool hasLaunched() const { return launched_; }
    void enterBackground() { onEnterBackground(); }
    void enterForeground() { onEnterForeground(); }

protected:
    // Set up the director, the view and the first scene; false when the
    // application cannot start.
    virtual bool onLaunch() { return true; }
    virtual void onEnterBackground() {}
    virtual void onEnterForeground() {}

private:
    bool launched_ = false;
    bool launchResult_ = false;
};

}  // namespace engine
