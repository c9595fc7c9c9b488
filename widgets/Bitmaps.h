#pragma once
// The program's bitmap resources (our own drawings in resources/bitmaps,
// built into the program) and the small bitmap and device helpers.

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>

// The bitmap of that resource name; an invalid bitmap when there is none.
wxBitmap LoadBitmapResource(const char* name);
// Whether a bitmap resource of that name exists.
bool HasBitmapResource(const char* name);

// Pixels of a bitmap; 0 for null or an invalid bitmap.
int GetBitmapWidth(const wxBitmap* bitmap);
int GetBitmapHeight(const wxBitmap* bitmap);

// Switches antialiasing off for drawing that must hit exact pixels and
// colours (the toolkit's device contexts antialias by default).
void DisableAntialiasing(wxDC& dc);

// True when the device shows colour (more than 1 bit per pixel).
bool IsColorDevice(const wxDC& dc);

// A font by the program's face names, at a character height in pixels: the
// faces map to metric-compatible free fonts ("Arial" and "MS Sans Serif" to
// Liberation Sans, "Times New Roman" to Liberation Serif, "Courier New" to
// Liberation Mono).
wxFont MakePixelFont(const char* face, int pixelHeight, bool bold = false);
