// The program keeps its Qt Quick views in a module beside it and loads it when it first shows a
// view, so its start (and its first answer on the command socket) needs none of Qt Quick.
#include <QCoreApplication>
#include <QDir>

#include <dlfcn.h>

#include <string>

#include "App/AppViews.hpp"

namespace torvane {

AppViews& loadAppViews() {
    static AppViews* views = nullptr;
    if (views != nullptr) return *views;
    const std::string path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TORVANE_VIEWS_MODULE)).toStdString();
    // Bound at once, so a module that does not fit this program fails here and not at a later call.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        throw AppViewsUnavailableError("Torvane cannot show its windows, because its views in \"" + path +
                                       "\" could not be loaded: " + (reason ? reason : "no reason given") + ".");
    }
    using Entry = AppViews* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(module, "torvane_app_views"));
    if (entry == nullptr) {
        throw AppViewsUnavailableError("Torvane cannot show its windows, because \"" + path + "\" holds no views.");
    }
    // The module stays loaded for the rest of the run: its views and their windows live that long.
    views = entry();
    return *views;
}

}  // namespace torvane
