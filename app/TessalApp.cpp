#include "app/TessalApp.h"

#include "app/MainFrame.h"
#include "framecore/DataRoot.h"
#include "platform/Edition.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/SimulatedHardware.h"
#include "platform/Trace.h"
#include "platform/WindowPost.h"

#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/settings.h>
#include <wx/modalhook.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <csignal>
#include <clocale>
#include <string>
#include <vector>

namespace {

wxString ShownText(const std::string& text) {
    // A lone "\r" is a line break in the program's texts.
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            shown += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            shown += text[i];
        }
    }
    return wxString::FromUTF8(shown);
}

// A message box is never wider than this many of its font's average
// characters: a long path or reason would stretch it across the screen.
constexpr int kMessageWidthChars = 64;

// Splits a word wider than width after its last folder separator that
// fits, else after as many characters as fit.
std::size_t FittingPart(const wxDC& dc, const wxString& word, int width) {
    std::size_t fits = 1;
    while (fits < word.length() && dc.GetTextExtent(word.Left(fits + 1)).x <= width) ++fits;
    if (fits >= word.length()) return word.length();
    const std::size_t separator = word.Left(fits).find_last_of("/\\");
    return separator != wxString::npos && separator > 0 ? separator + 1 : fits;
}

// The text with line breaks put between words (and inside words wider than
// the line) so that no line is wider than width in the DC's font.
wxString WrapToWidth(const wxString& text, const wxDC& dc, int width) {
    wxString wrapped;
    wxString line;
    const auto flush = [&] {
        wrapped += line;
        line.clear();
    };
    std::size_t i = 0;
    while (i < text.length()) {
        if (text[i] == '\n') {
            flush();
            wrapped += '\n';
            ++i;
            continue;
        }
        // One word, with the spaces before it.
        std::size_t end = i;
        while (end < text.length() && text[end] == ' ') ++end;
        while (end < text.length() && text[end] != ' ' && text[end] != '\n') ++end;
        wxString word = text.Mid(i, end - i);
        i = end;
        while (!word.empty()) {
            if (dc.GetTextExtent(line + word).x <= width) {
                line += word;
                break;
            }
            if (!line.empty()) {
                // The word starts the next line, without its leading spaces.
                flush();
                wrapped += '\n';
                word.Trim(false);
                continue;
            }
            const std::size_t part = FittingPart(dc, word, width);
            line = word.Left(part);
            word = word.Mid(part);
            if (!word.empty()) {
                flush();
                wrapped += '\n';
            }
        }
    }
    flush();
    return wrapped;
}

platform::MessageBoxResult ShowWithToolkit(const platform::MessageBoxRequest& request) {
    long style = 0;
    switch (request.buttons) {
    case platform::MessageBoxButtons::Ok:
        style |= wxOK;
        break;
    case platform::MessageBoxButtons::OkCancel:
        style |= wxOK | wxCANCEL;
        break;
    case platform::MessageBoxButtons::YesNo:
        style |= wxYES_NO;
        break;
    case platform::MessageBoxButtons::YesNoCancel:
        style |= wxYES_NO | wxCANCEL;
        break;
    }
    switch (request.icon) {
    case platform::MessageBoxIcon::Information:
        style |= wxICON_INFORMATION;
        break;
    case platform::MessageBoxIcon::Warning:
        style |= wxICON_WARNING;
        break;
    case platform::MessageBoxIcon::Error:
        style |= wxICON_ERROR;
        break;
    case platform::MessageBoxIcon::Question:
        style |= wxICON_QUESTION;
        break;
    case platform::MessageBoxIcon::None:
        break;
    }
    platform::Trace("Message box \"" + request.caption + "\": " + request.text + "\n");
    // The toolkit's own dialog (not the desktop's native one), so that a
    // signal that closes the program can end it like any other dialog.
    wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    wxGenericMessageDialog dialog(parent, ShownText(request.text), wxString::FromUTF8(request.caption), style);
    {
        // The dialog's window is made only when it is shown: the text is
        // measured in the font it will have.
        wxBitmap canvas(1, 1);
        wxMemoryDC dc(canvas);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        dialog.SetMessage(WrapToWidth(ShownText(request.text), dc, kMessageWidthChars * dc.GetCharWidth()));
    }
    switch (dialog.ShowModal()) {
    case wxID_YES:
        return platform::MessageBoxResult::Yes;
    case wxID_NO:
        return platform::MessageBoxResult::No;
    case wxID_CANCEL:
        return platform::MessageBoxResult::Cancel;
    default:
        return platform::MessageBoxResult::Ok;
    }
}

void OnTerminationSignal(int) { CTessalApp::CloseMainFrame(); }

}  // namespace

namespace {

// Set from a signal's close request until the frame has closed: every modal
// dialog that would open meanwhile is answered Cancel at once, so no question
// that a cancelled dialog leads to (or a failure report of the close itself)
// waits for a user who is not there.
bool g_bClosing = false;

// The modal dialogs open now, innermost last. wx reports every ShowModal to
// its hooks: its own dialogs and the desktop's native ones alike.
class ModalDialogStack : public wxModalDialogHook {
public:
    wxDialog* Innermost() const { return m_Dialogs.empty() ? nullptr : m_Dialogs.back(); }
    bool Empty() const { return m_Dialogs.empty(); }

protected:
    int Enter(wxDialog* dialog) override {
        if (g_bClosing) return wxID_CANCEL;
        m_Dialogs.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        const auto it = std::find(m_Dialogs.rbegin(), m_Dialogs.rend(), dialog);
        if (it != m_Dialogs.rend()) m_Dialogs.erase(std::next(it).base());
    }

private:
    std::vector<wxDialog*> m_Dialogs;
};

ModalDialogStack& ModalDialogs() {
    static ModalDialogStack stack;
    return stack;
}

// Answers Cancel to every shown modal dialog of the desktop's own (a GTK
// dialog: message boxes, colour, print and page set-up dialogs, which GTK runs
// in loops of its own that wx cannot end, and a file chooser). Each such loop
// ends on its own answer, whatever runs inside it. Returns whether one was
// shown.
bool AnswerNativeDialogs() {
    bool found = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWidget* widget = static_cast<GtkWidget*>(item->data);
        if (GTK_IS_DIALOG(widget) && gtk_widget_get_visible(widget) && gtk_window_get_modal(GTK_WINDOW(widget))) {
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
            found = true;
        }
    }
    g_list_free(windows);
    return found;
}

// Ends the innermost modal window, one per call: wx ends a modal loop by
// quitting the innermost one running, so ending an outer dialog first would
// quit the inner loop instead and leave the outer one running hidden for
// good. Returns whether a modal window was still open.
bool EndInnermostModalWindow() {
    if (AnswerNativeDialogs()) return true;
    wxDialog* innermost = ModalDialogs().Innermost();
    if (innermost == nullptr) return false;
    // A dialog that is already ending (or that GTK runs) is not ended again.
    if (innermost->IsModal()) innermost->EndModal(wxID_CANCEL);
    return true;
}

// Closes the frame from the event loop outside every modal window: while a
// modal window's loop runs, the code that opened it has yet to return. Each
// look ends the innermost modal window still open and waits a little for its
// loop to end before it looks again; a look inside a yield (a progress
// dialog's wait) waits for the yield to end.
class DeferredClose : public wxTimer {
public:
    DeferredClose() { StartOnce(kRetryMs); }
    void Notify() override {
        const wxEventLoopBase* active = wxEventLoopBase::GetActive();
        if (active != nullptr && active->IsYielding()) {
            StartOnce(kRetryMs);
            return;
        }
        if (EndInnermostModalWindow()) {
            StartOnce(kRetryMs);
            return;
        }
        const wxEventLoopBase* main = wxTheApp != nullptr ? wxTheApp->GetMainLoop() : nullptr;
        if (main != nullptr && active != main) {  // a loop that is no dialog's: wait for it
            StartOnce(kRetryMs);
            return;
        }
        if (CMainFrame* frame = GetMainFrame()) frame->Close(true);
        g_bClosing = false;
        platform::SetCloseRequested(false);
        s_pPending = nullptr;
        delete this;
    }
    // The one close under way, if any: a second signal joins it.
    static DeferredClose* s_pPending;

private:
    static constexpr int kRetryMs = 50;
};

DeferredClose* DeferredClose::s_pPending = nullptr;

}  // namespace

void CTessalApp::CloseMainFrame() {
    if (CMainFrame* frame = GetMainFrame()) frame->RequestClose();
    g_bClosing = true;
    platform::SetCloseRequested(true);
    if (DeferredClose::s_pPending == nullptr) DeferredClose::s_pPending = new DeferredClose();
}

void CTessalApp::InstallPlatformHooks() {
    static bool registered = false;
    if (!registered) ModalDialogs().Register();
    registered = true;
    platform::SetMessageBoxHandler(&ShowWithToolkit);
    // No window of the program handles idle or update-UI events (menus and
    // bars are enabled where their state changes): sent through every window
    // after each update, they only cost time.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    platform::SetWindowPostHook([](platform::WindowTask task) {
        if (wxTheApp != nullptr) wxTheApp->CallAfter(std::move(task));
    });
}

void CTessalApp::RemovePlatformHooks() {
    platform::SetWindowPostHook({});
    platform::SetMessageBoxHandler({});
}

void CTessalApp::InstallCloseSignals() {
    if (wxTheApp == nullptr) return;
    wxTheApp->SetSignalHandler(SIGTERM, &OnTerminationSignal);
    wxTheApp->SetSignalHandler(SIGINT, &OnTerminationSignal);
}

bool CTessalApp::OnInit() {
    // Files and e-mails never follow the desktop's number format: every
    // number the program writes or reads goes through the locale-free
    // helpers, and this keeps the C library's own functions in line too.
    std::setlocale(LC_NUMERIC, "C");
    SetAppName(IsStationViewer() ? "VantorelStationViewer" : "Vantorel");
    InstallPlatformHooks();

    if (!IsStationViewer()) {
        // Keyed by the data root: two stations of one user would write the
        // same day files whatever their environments.
        const ProgramPaths paths = BuildProgramPaths(platform::ProgramFile(), platform::DocumentsFolder());
        if (!m_hSingleInstanceMutex.Acquire(kInstanceName, paths.dataFolder)) {
            platform::ShowMessageBox(kAlreadyRunningText, "Vantorel", platform::MessageBoxButtons::Ok,
                                     platform::MessageBoxIcon::Warning);
            return false;
        }
        // A small disk under the data root, for demonstrations and tests of
        // a station whose disk fills up.
        const platform::SimulatedSettings simulated = platform::SimulatedSettings::FromEnvironment();
        if (simulated.enabled && simulated.dataDiskBytes > 0 && !paths.dataFolder.empty()) {
            platform::SetFolderSpaceForTesting(paths.dataFolder, simulated.dataDiskBytes);
        }
    }
    InstallCloseSignals();

    FrameOptions options;
    if (argc > 1) options.commandLine = argv[1].utf8_string();
    auto* frame = new CMainFrame(options);
    SetTopWindow(frame);
    frame->Show();
    return true;
}

int CTessalApp::s_nExitStatus = 0;

void CTessalApp::SetExitStatus(int status) { s_nExitStatus = status; }

int CTessalApp::OnRun() {
    const int status = wxApp::OnRun();
    return status != 0 ? status : s_nExitStatus;
}

int CTessalApp::OnExit() {
    m_hSingleInstanceMutex.Release();
    RemovePlatformHooks();
    return wxApp::OnExit();
}
