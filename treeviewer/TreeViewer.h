#pragma once

struct Window1Links;

// The graphic tree window and its options dialog: registers them with the main window's links.
void registerTreeViewer(Window1Links& links);
