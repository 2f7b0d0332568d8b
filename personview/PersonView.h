#pragma once

struct Window1Links;

// The active person's header and the family pane: registers them with the main window's links.
void registerPersonView(Window1Links& links);
