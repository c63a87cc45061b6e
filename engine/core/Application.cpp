/*
 * Keeps a pointer to the shared application object and runs its launch handler at most once.
 */
#include "engine/core/Application.h"

#include "engine/platform/Log.h"

namespace engine {

namespace {
Application* sharedApplication = nullptr;
}

Application::Application() {
    if (sharedApplication) logPrint(kLogWarn, "engine", "a second application object replaces the first");
    sharedApplication = this;
}

Application::~Application() {
    // A replaced object must not clear the pointer to its successor.
    if (sharedApplication == this) sharedApplication = nullptr;
}

Application* Application::getInstance() {
    return sharedApplication;
}

bool Application::run() {
    if (launched_) return launchResult_;
    // Set before the handler, so a nested run returns false instead of launching again.
    launched_ = true;
    launchResult_ = onLaunch();
    return launchResult_;
}

}  // namespace engine
