#pragma once
// The window system's rectangle of a pixel rectangle.

#include "platform/PixelRect.h"

#include <wx/gdicmn.h>

inline wxRect ToWxRect(const PixelRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }
