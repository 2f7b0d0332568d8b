#pragma once

struct Window1Links;

// The record editors and the person picker: registers the main window's entry points to them.
void registerEditors(Window1Links& links);

// The two halves, each in its own file: the person editor and picker; the family, marriage and
// media item editors.
void registerPersonEditors(Window1Links& links);
void registerFamilyEditors(Window1Links& links);
