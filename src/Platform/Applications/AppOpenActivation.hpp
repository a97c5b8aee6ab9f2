#pragma once

namespace torvane {

// Whether opening an app (launching it, reopening it, opening documents with it) also brings it
// to the front. A switch that a newer press may overtake while the app opens lets it open behind
// and brings it forward itself, once it knows it is still wanted.
enum class AppOpenActivation { bringsForward, staysBehind };

}  // namespace torvane
