#pragma once

struct Window1Links;

// The reports and exports: registers the main window's entry points to them.
void registerReports(Window1Links& links);

// The two halves, each in its own file: the GEDCOM export; the web site and the ancestor and
// descendant reports.
void registerGedcomExport(Window1Links& links);
void registerWebAndReports(Window1Links& links);
