#pragma once
// The program's bitmap resources (our own drawings in resources/bitmaps,
// built into the program) and the small bitmap and device helpers.

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/image.h>

#include <filesystem>

// The bitmap of that resource name; an invalid bitmap when there is none.
wxBitmap LoadBitmapResource(const char* name);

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
// MakePixelFont with an average character width in pixels as well (a name of
// its own: beside the bold overload an int would pass for a bool). GTK cannot
// narrow a face's letters, so where the face's own letters are wider on
// average than averageWidth, the font is made smaller until they are not.
wxFont MakePixelFontOfWidth(const char* face, int pixelHeight, int averageWidth);
// The average width in pixels of the letters of a font.
double AverageCharWidth(const wxFont& font);

// An image file read through the platform's file layer: only a regular file,
// never waiting on the open (a FIFO or a device named like an image, a
// folder others write). An invalid image when it cannot be read or decoded;
// no toolkit message either way.
wxImage ReadImageFile(const std::filesystem::path& path, wxBitmapType type = wxBITMAP_TYPE_ANY);
// Writes the image in that format through a temporary file renamed over the
// target (never opening what lies under the name); false when it fails.
bool WriteImageFile(const wxImage& image, const std::filesystem::path& path, wxBitmapType type);
