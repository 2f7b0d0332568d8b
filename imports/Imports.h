#pragma once

struct Window1Links;

// The GEDCOM import and the address-book import: registers them with the main window's links.
void registerImports(Window1Links& links);
