// The application object.
#include "engine/platform/Application.h"

namespace engine {

namespace {
Application* current = nullptr;
std::string& language() {
    static std::string code = "en";
    return code;
}
}  // namespace

Application::Application() { current = this; }

Application::~Application() {
    // Each constructor overwrites the pointer, so an older object may die after a newer one took
    // its place; the check keeps the newer one registered.
    if (current == this) current = nullptr;
}

Application* Application::getInstance() { return current; }

const std::string& Application::getLanguage() { return language(); }

// An empty code falls back to "en".
void Application::setLanguage(const std::string& code) { language() = code.empty() ? "en" : code; }

}  // namespace engine
