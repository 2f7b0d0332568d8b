#pragma once

struct Window1Links;

// The parents, generations and time line panes: registers them with the main window's links.
void registerKinPanes(Window1Links& links);
