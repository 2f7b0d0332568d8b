/*
 * Holds the links in one function-local static, constructed on the first call.
 */
#include "Window1Links.h"

// The returned reference is mutable, so registrations are visible to later callers.
Window1Links& window1Links() {
    static Window1Links links;
    return links;
}
