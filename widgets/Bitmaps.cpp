#include "widgets/Bitmaps.h"

#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The table built from resources/bitmaps at build time.
bool FindBitmapResource(const char* name, const std::uint8_t** data, std::size_t* size);

bool HasBitmapResource(const char* name) {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    return name != nullptr && *name != '\0' && FindBitmapResource(name, &data, &size);
}

wxBitmap LoadBitmapResource(const char* name) {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (name == nullptr || *name == '\0' || !FindBitmapResource(name, &data, &size)) return wxBitmap();
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(data, size);
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    if (!image.IsOk()) return wxBitmap();
    return wxBitmap(image);
}

int GetBitmapWidth(const wxBitmap* bitmap) { return bitmap != nullptr && bitmap->IsOk() ? bitmap->GetWidth() : 0; }

int GetBitmapHeight(const wxBitmap* bitmap) {
    return bitmap != nullptr && bitmap->IsOk() ? bitmap->GetHeight() : 0;
}

void DisableAntialiasing(wxDC& dc) {
    if (wxGraphicsContext* context = dc.GetGraphicsContext()) context->SetAntialiasMode(wxANTIALIAS_NONE);
}

// A device that cannot tell its depth (a printer) counts as colour.
bool IsColorDevice(const wxDC& dc) {
    const int depth = dc.GetDepth();
    return depth > 1 || depth <= 0;
}

wxFont MakePixelFont(const char* face, int pixelHeight, bool bold) {
    const char* mapped = "Liberation Sans";
    if (face != nullptr && (std::strcmp(face, "Times New Roman") == 0)) mapped = "Liberation Serif";
    if (face != nullptr && (std::strcmp(face, "Courier New") == 0)) mapped = "Liberation Mono";
    wxFontInfo info(wxSize(0, pixelHeight));
    info.FaceName(mapped);
    if (bold) info.Bold();
    return wxFont(info);
}
