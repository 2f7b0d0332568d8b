#pragma once

struct Window1Links;

// The find, relationship trace, birthday, statistics and outline windows: registers them with the main window's links.
void registerSearchWindows(Window1Links& links);
