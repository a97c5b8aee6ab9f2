#pragma once

// The desktop the regression runs through the program start on, in the tests and the benchmark.

namespace torvane::testing {

// One display with a menu bar, and an editor the user works in.
inline constexpr const char* regressionDesktop = R"(displays:
  - id: 1
    frame: [0, 0, 1440, 900]
    visibleFrame: [0, 0, 1440, 875]
    spaces: [1]
    currentSpace: 1
apps:
  - name: Editor
    bundleIdentifier: org.example.editor
    pid: 701
    windows:
      - title: Draft
        frame: [100, 100, 800, 600]
        space: 1
        focused: true
        main: true
)";

}  // namespace torvane::testing
