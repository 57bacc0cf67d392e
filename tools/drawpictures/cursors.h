#pragma once

#include <QPoint>

// Hot spots of the sizing cursors. Each lies at the middle of the gap between the cursor's
// two bars, so the pointer marks the grid line being dragged.
inline constexpr QPoint kHSplitHotSpot{16, 14};
inline constexpr QPoint kVSplitHotSpot{14, 12};
