#include "app/TessalApp.h"

#include "app/Edition.h"
#include "app/MainFrame.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "platform/WindowPost.h"

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/utils.h>

#include <csignal>
#include <clocale>
#include <string>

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

void CTessalApp::InstallPlatformHooks() {
    platform::SetMessageBoxHandler(&ShowWithToolkit);
    platform::SetWindowPostHook([](platform::WindowTask task) {
        if (wxTheApp != nullptr) wxTheApp->CallAfter(std::move(task));
    });
}

void CTessalApp::RemovePlatformHooks() {
    platform::SetWindowPostHook({});
    platform::SetMessageBoxHandler({});
}

namespace {

void EndModalDialogs() {
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
        if (auto* dialog = dynamic_cast<wxDialog*>(node->GetData()); dialog != nullptr && dialog->IsModal()) {
            dialog->EndModal(wxID_CANCEL);
        }
    }
}

// Closes the frame from the main event loop only: while a modal dialog's
// loop still runs, the code that opened the dialog has yet to return. Each
// look ends the modal dialogs then open and waits a little for their loops
// to end before it looks again.
class DeferredClose : public wxTimer {
public:
    DeferredClose() { StartOnce(kRetryMs); }
    void Notify() override {
        if (wxTheApp != nullptr && wxEventLoopBase::GetActive() != wxTheApp->GetMainLoop()) {
            EndModalDialogs();
            StartOnce(kRetryMs);
            return;
        }
        if (CMainFrame* frame = GetMainFrame()) frame->Close(true);
        delete this;
    }

private:
    static constexpr int kRetryMs = 50;
};

}  // namespace

void CTessalApp::CloseMainFrame() {
    if (CMainFrame* frame = GetMainFrame()) frame->RequestClose();
    EndModalDialogs();
    new DeferredClose();
}

bool CTessalApp::OnInit() {
    // Files and e-mails never follow the desktop's number format: every
    // number the program writes or reads goes through the locale-free
    // helpers, and this keeps the C library's own functions in line too.
    std::setlocale(LC_NUMERIC, "C");
    SetAppName(IsStationViewer() ? "VantorelStationViewer" : "Vantorel");
    InstallPlatformHooks();

    if (!IsStationViewer()) {
        if (!m_hSingleInstanceMutex.Acquire(kInstanceName)) {
            platform::ShowMessageBox(kAlreadyRunningText, "Vantorel", platform::MessageBoxButtons::Ok,
                                     platform::MessageBoxIcon::Warning);
            return false;
        }
    }
    SetSignalHandler(SIGTERM, &OnTerminationSignal);
    SetSignalHandler(SIGINT, &OnTerminationSignal);

    FrameOptions options;
    if (argc > 1) options.commandLine = argv[1].utf8_string();
    auto* frame = new CMainFrame(options);
    SetTopWindow(frame);
    frame->Show();
    return true;
}

int CTessalApp::OnExit() {
    m_hSingleInstanceMutex.Release();
    RemovePlatformHooks();
    return wxApp::OnExit();
}
