/*
 * Yields to the event loop unless a paint scope is open.
 */
#include "PaintScope.h"

#include "framework/Thread.h"

namespace treecanvas {

void frameYield() {
    if (PaintScope::active()) return;
    framework::yieldToEventLoop();
}


} // namespace treecanvas
