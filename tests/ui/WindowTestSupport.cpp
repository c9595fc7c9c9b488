#include "tests/ui/WindowTestSupport.h"

#include "framecore/DataRoot.h"
#include "framecore/StationIdentity.h"
#include "platform/Folders.h"
#include "platform/SimulatedHardware.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace vantorel::test {

namespace {

// Runs what the toolkit has waiting (window system events, timers, posted
// events, idle work) in an event loop of the tests' own when none is running.
void DispatchPending() {
    static wxGUIEventLoop* ownLoop = nullptr;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoopActivator> activator;
    if (loop == nullptr) {
        if (ownLoop == nullptr) ownLoop = new wxGUIEventLoop();
        activator = std::make_unique<wxEventLoopActivator>(ownLoop);
        loop = ownLoop;
    }
    for (int i = 0; i < 1000 && loop->Pending(); ++i) loop->Dispatch();
    if (wxTheApp != nullptr) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

}  // namespace

void PumpEvents(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        DispatchPending();
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (true);
    DispatchPending();
}

bool PumpUntil(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        DispatchPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

namespace {

// GLib takes one log writer a process, so it is set once and hands GTK's
// warnings to the recorder alive at the time.
std::vector<std::string>* gComplaints = nullptr;

GLogWriterOutput WriteLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    if (gComplaints != nullptr && (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)) != 0) {
        std::string domain;
        std::string message;
        for (gsize i = 0; i < count; ++i) {
            const std::string key = fields[i].key;
            if (fields[i].length >= 0) continue;  // only text fields are read
            if (key == "GLIB_DOMAIN") domain = static_cast<const char*>(fields[i].value);
            if (key == "MESSAGE") message = static_cast<const char*>(fields[i].value);
        }
        if (domain == "Gtk") gComplaints->push_back(message);
    }
    return g_log_writer_default(level, fields, count, data);
}

}  // namespace

GtkComplaints::GtkComplaints() {
    static const bool installed = [] {
        g_log_set_writer_func(&WriteLog, nullptr, nullptr);
        return true;
    }();
    (void)installed;
    gComplaints = &m_messages;
}

GtkComplaints::~GtkComplaints() { gComplaints = nullptr; }

// The toolkit draws the window's widget into an image of our own: the
// picture does not depend on what else is on the display (other test
// programs share it) and no pixel is read back from the screen.
wxBitmap CaptureWindow(wxWindow* window) {
    if (window == nullptr) return wxBitmap();
    window->Refresh();
    window->Update();
    // The window may go while the events run (a tip that a repaint hides).
    const wxWeakRef<wxWindow> alive(window);
    PumpEvents(100);
    if (!alive) return wxBitmap();
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (widget == nullptr || !gtk_widget_get_realized(widget)) return wxBitmap();
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (width <= 0 || height <= 0) return wxBitmap();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    wxImage image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
    cairo_surface_destroy(surface);
    return wxBitmap(image);
}

fs::path SaveBitmapPng(const wxBitmap& bitmap, const std::string& name) {
    const fs::path folder = VANTOREL_SHOTS_DIR;
    fs::create_directories(folder);
    const fs::path file = folder / (name + ".png");
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    if (bitmap.IsOk()) bitmap.ConvertToImage().SaveFile(file.string(), wxBITMAP_TYPE_PNG);
    return file;
}

fs::path SaveWindowPng(wxWindow* window, const std::string& name) {
    return SaveBitmapPng(CaptureWindow(window), name);
}

wxBitmap ScreenPixelsOf(wxWindow* window) {
    if (window == nullptr) return wxBitmap();
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (widget == nullptr || !gtk_widget_get_realized(widget)) return wxBitmap();
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    GtkAllocation area{};
    gtk_widget_get_allocation(widget, &area);
    // A widget without a window of its own lies at its allocation in its
    // parent's window.
    const int x = gtk_widget_get_has_window(widget) ? 0 : area.x;
    const int y = gtk_widget_get_has_window(widget) ? 0 : area.y;
    GdkPixbuf* pixels = gdkWindow != nullptr ? gdk_pixbuf_get_from_window(gdkWindow, x, y, area.width, area.height)
                                             : nullptr;
    if (pixels == nullptr) return wxBitmap();
    const int width = gdk_pixbuf_get_width(pixels);
    const int height = gdk_pixbuf_get_height(pixels);
    const int stride = gdk_pixbuf_get_rowstride(pixels);
    const int channels = gdk_pixbuf_get_n_channels(pixels);
    const guchar* data = gdk_pixbuf_read_pixels(pixels);
    wxImage image(width, height);
    for (int row = 0; row < height; ++row) {
        const guchar* p = data + static_cast<std::ptrdiff_t>(row) * stride;
        for (int column = 0; column < width; ++column, p += channels) image.SetRGB(column, row, p[0], p[1], p[2]);
    }
    g_object_unref(pixels);
    return wxBitmap(image);
}

wxColour PixelAt(const wxBitmap& bitmap, int x, int y) {
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk() || x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return wxColour();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

FrameHarness::FrameHarness(FrameSetup setup) {
    m_messages = std::make_unique<MessageBoxRecorder>();
    if (setup.stationID != 0) {
        StationInfo station;
        station.StationID = setup.stationID;
        station.Name = setup.stationName;
        station.Company = "Test Facility";
        WriteStationInfo(station);
    }
    // The program's names come from its file: the tests' frame is the
    // station's, not the test program's.
    const bool ownPlacement = setup.clientSize == wxDefaultSize;
    const wxRect display = wxDisplay(0u).GetGeometry();
    StartupEnvironment environment = CurrentStartupEnvironment(
        ownPlacement ? DesktopSize{display.width, display.height} : DesktopSize{1920, 1080});
    environment.programFile = VANTOREL_PROGRAM;
    environment.sharedAppDataFolder = SharedAppDataFolder(environment.programFile);

    // The settings the tests start from.
    {
        MainFrameState settings(environment.desktop);
        settings.LoadStartupSettings(environment);
        settings.m_ProcessingSettings.Format.Set(settings.m_ProcessingSettings.Format.SamplingRate, 2,
                                                 settings.m_ProcessingSettings.Format.BytesPerSample);
        settings.m_bAutostart = setup.autostart ? 1 : 0;
        if (setup.configure) setup.configure(settings);
        settings.SaveConfiguration(settings.m_szConfigFile);
    }

    FrameOptions options;
    options.environment = environment;
    options.commandLine = setup.commandLine;
    options.splashMilliseconds = 1;
    options.watchSoundCards = setup.watchSoundCards;
    m_frame = new CMainFrame(options);
    m_frame->Show();
    m_frame->RunStartup();
    // The start-up puts the window where its slot says; most tests want it at
    // a size of their own.
    if (ownPlacement) {
        // Where the program's own placement of its main window puts it (no
        // window manager on the virtual display moves it afterwards).
        if (m_frame->IsWindowSlotOpen(UtilityWindowMain)) {
            const PixelRect placed = m_frame->GetSavedWindowRect(UtilityWindowMain);
            const wxSize size(placed.Width(), placed.Height());
            PumpUntil([&] { return m_frame->GetSize() == size; }, 3000);
        }
        PumpEvents(50);
        return;
    }
    m_frame->SetClientSize(setup.clientSize);
    PumpUntil([&] { return m_frame->GetClientSize() == setup.clientSize; }, 3000);
}

FrameHarness::~FrameHarness() { Close(); }

fs::path FrameHarness::DataRoot() const { return *platform::DocumentsFolder() / "Vantorel"; }

void FrameHarness::Close() {
    if (m_frame == nullptr) return;
    // The frame may have closed itself (a signal).
    if (GetMainFrame() == m_frame) m_frame->Close(true);
    PumpUntil([] { return GetMainFrame() == nullptr; }, 10000);
    PumpEvents(20);
    m_frame = nullptr;
}

}  // namespace vantorel::test
