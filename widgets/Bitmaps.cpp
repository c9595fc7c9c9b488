/*
 * Decodes built-in PNG resources and image files, encodes images back to files, and makes fonts
 * sized in pixels. Image data passes through memory streams in both directions, while the platform
 * helpers do the file access. Failures come back as an invalid bitmap or image, or as false.
 */
#include "widgets/Bitmaps.h"

#include "platform/Files.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/log.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The table built from resources/bitmaps at build time.
bool FindBitmapResource(const char* name, const std::uint8_t** data, std::size_t* size);

wxBitmap LoadBitmapResource(const char* name) {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (name == nullptr || *name == '\0' || !FindBitmapResource(name, &data, &size)) return wxBitmap();
    // wxImage takes ownership of the handler; looking it up first keeps repeated calls from adding
    // another.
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
    // A DC not drawn through a graphics context returns null here and stays as it is.
    if (wxGraphicsContext* context = dc.GetGraphicsContext()) context->SetAntialiasMode(wxANTIALIAS_NONE);
}

// A device that cannot tell its depth (a printer) counts as colour.
bool IsColorDevice(const wxDC& dc) {
    const int depth = dc.GetDepth();
    return depth > 1 || depth <= 0;
}

wxFont MakePixelFont(const char* face, int pixelHeight, bool bold) {
    // Any other face, null included, falls back to this one.
    const char* mapped = "Liberation Sans";
    if (face != nullptr && (std::strcmp(face, "Times New Roman") == 0)) mapped = "Liberation Serif";
    if (face != nullptr && (std::strcmp(face, "Courier New") == 0)) mapped = "Liberation Mono";
    // Width 0 leaves the face its natural proportions at this height.
    wxFontInfo info(wxSize(0, pixelHeight));
    info.FaceName(mapped);
    if (bold) info.Bold();
    return wxFont(info);
}

double AverageCharWidth(const wxFont& font) {
    static const wxString kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    wxBitmap bitmap(1, 1);
    // Measuring needs a DC with a bitmap selected; one pixel is enough, since nothing is drawn.
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    // The fraction is kept: 370 pixels over 52 letters gives about 7.1, which counts as wider than
    // 7.
    return static_cast<double>(dc.GetTextExtent(kLetters).x) / static_cast<double>(kLetters.length());
}

// Lowers the height a pixel at a time until the average letter fits, stopping at 6 even if that is
// still too wide. From 8 it can try 7, then 6; a starting height of 6 or less is used unchanged.
wxFont MakePixelFontOfWidth(const char* face, int pixelHeight, int averageWidth) {
    wxFont font = MakePixelFont(face, pixelHeight);
    // A few steps down: each measures the face at the smaller size.
    for (int height = pixelHeight - 1; height >= 6 && AverageCharWidth(font) > averageWidth; --height) {
        font = MakePixelFont(face, height);
    }
    return font;
}

wxImage ReadImageFile(const std::filesystem::path& path, wxBitmapType type) {
    const std::optional<std::string> bytes = platform::ReadFileBytes(path);
    if (!bytes) return wxImage();
    if (type == wxBITMAP_TYPE_ANY && wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxInitAllImageHandlers();
    if (type == wxBITMAP_TYPE_BMP && wxImage::FindHandler(wxBITMAP_TYPE_BMP) == nullptr) {
        wxImage::AddHandler(new wxBMPHandler);
    }
    wxMemoryInputStream in(bytes->data(), bytes->size());
    // Silences wxWidgets' own log messages until return; the caller learns of a failure from the
    // invalid image.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(in, type)) return wxImage();
    return image;
}

bool WriteImageFile(const wxImage& image, const std::filesystem::path& path, wxBitmapType type) {
    if (!image.IsOk()) return false;
    if (type == wxBITMAP_TYPE_BMP && wxImage::FindHandler(wxBITMAP_TYPE_BMP) == nullptr) {
        wxImage::AddHandler(new wxBMPHandler);
    }
    // Encoding to memory first means a failed encoding never touches the file at path.
    wxMemoryOutputStream out;
    wxLogNull quiet;
    if (!image.SaveFile(out, type)) return false;
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return platform::WriteFileAtomically(path, bytes);
}
