#pragma once

struct Window1Links;

// The text, information, residence, sources and media panes, their editors and pickers: registers them with the main window's links.
void registerFactPanes(Window1Links& links);
