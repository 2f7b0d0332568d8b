#pragma once
#include <QColor>
#include <QString>

namespace treecanvas {

// Marks the time a paint or a rendering runs. While one is open, the yield points of the frame kit
// (measuring, hit tests, connecting lines) do nothing, so no event is handled in the middle of a
// paint. Scopes nest. The canvas, the frames' renderings and their connecting lines open one
// themselves; another widget that measures or hits frames in its own paint handler opens one there.
class PaintScope {
public:
    PaintScope() { ++s_depth; }
    ~PaintScope() { --s_depth; }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    static bool active() { return s_depth > 0; }

private:
    static inline int s_depth = 0;
};

// The yield point of the frame kit's loops: the framework's yield to the event loop, or nothing
// while a paint runs.
void frameYield();


} // namespace treecanvas
