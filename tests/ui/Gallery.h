#pragma once
// The gallery of a program: a picture of each of its windows and dialogs at
// the screen size of the display the test runs on, saved as
// <build>/gallery/<program>/<width>x<height>/<name>.png, each window's layout
// checked (GalleryChecks.h), and an index page, <build>/gallery/index.html,
// that shows every window at each screen size side by side.

#include "tests/ui/GalleryChecks.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vantorel::test {

// A fault the gallery found, with the window it was found in.
struct GalleryFault {
    std::string window;
    std::string check;
    std::string detail;
};

class Gallery {
public:
    // The gallery of one program ("station", "viewer") at the size of the
    // test's display.
    explicit Gallery(std::string program);

    // Takes the picture of a shown top-level window as name and checks its
    // layout; what GTK complained of since the picture before is counted to
    // this window, built and shown since. A name taken before gets a number
    // after it.
    void Take(wxTopLevelWindow& window, const std::string& name);
    // Each page of the book in turn, as "<name>-<page's tab text>".
    void TakePages(wxTopLevelWindow& window, wxBookCtrlBase& book, const std::string& name);
    // Shows a window that is not shown yet, takes it (each page of a
    // property sheet) and hides it again.
    void ShowAndTake(wxTopLevelWindow& window, const std::string& name);
    // A window the gallery cannot picture (the desktop's own dialogs).
    void Skip(const std::string& what);

    const std::vector<GalleryFault>& Faults() const { return m_faults; }
    const std::vector<std::string>& Names() const { return m_names; }
    const std::vector<std::string>& Skipped() const { return m_skipped; }
    const std::filesystem::path& Folder() const { return m_folder; }
    // "1280x800"
    const std::string& ScreenName() const { return m_screenName; }

    // Writes the faults of this size as faults.txt beside the pictures and
    // the index page of every program and size pictured so far.
    void WriteIndex() const;

    // The gallery's name of a window title: "Plot Options" -> "plot-options".
    static std::string NameOf(const wxString& title);

private:
    std::string m_program;
    std::string m_screenName;
    std::filesystem::path m_root;
    std::filesystem::path m_folder;
    std::vector<std::string> m_names;
    std::vector<std::string> m_skipped;
    std::vector<GalleryFault> m_faults;
    GtkComplaints m_complaints;
    std::size_t m_complaintsSeen = 0;
    bool m_afterDesktopDialog = false;  // a desktop dialog skipped since the last picture
};

// While it lives, every modal dialog of the toolkit's own is pictured instead
// of run: it is shown, taken under its title's name (each page of a property
// sheet), then ended with the answer given for its title (Cancel unless told)
// without its loop ever running. The desktop's own dialogs (file chooser,
// colour, print, native message boxes) are answered Cancel and listed as
// skipped.
class GalleryDialogs : public wxModalDialogHook {
public:
    explicit GalleryDialogs(Gallery& gallery);
    ~GalleryDialogs() override;
    GalleryDialogs(const GalleryDialogs&) = delete;
    GalleryDialogs& operator=(const GalleryDialogs&) = delete;

    // While the dialog of that title is shown, after its picture: inside runs
    // (it may open the dialog's own dialogs) and returns the answer.
    void On(const std::string& title, std::function<int(wxDialog&)> inside);
    // The next dialog is pictured as name rather than by its title.
    void NameNext(const std::string& name) { m_nextName = name; }
    // The titles of the dialogs pictured, in order.
    const std::vector<std::string>& Seen() const { return m_seen; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    Gallery& m_gallery;
    std::map<std::string, std::function<int(wxDialog&)>> m_inside;
    std::vector<std::string> m_seen;
    std::string m_nextName;
    std::map<wxDialog*, std::string> m_madeLater;  // message boxes not made yet, and their names
};

// Faults known and being mended elsewhere: window name ("name*" for every
// name that begins so), check, and a part of the fault's text that names the
// control (empty: any). A gallery test expects these and fails on any other.
struct KnownFault {
    const char* window;
    const char* check;
    const char* control = "";
};

// The gallery's faults less the known ones, as lines for a failure message;
// known faults that did not occur are listed in stale.
std::vector<std::string> UnexpectedFaults(const Gallery& gallery, const std::vector<KnownFault>& known,
                                          std::vector<std::string>* stale = nullptr);

// Runs open (a command that opens windows that are no modal dialogs: a
// utility window, a panel, a timed message) and takes each top-level window
// it brought up, as name or else named after its title.
void TakeNewWindows(Gallery& gallery, const std::function<void()>& open, const std::string& name = "");

// Sends a click of the button with that id in the window, as a person's
// click does.
void ClickButton(wxWindow& window, int id);

// Writes the gallery's index and fails the test on each fault that is not
// known; prints the windows skipped and the known faults that did not occur.
void ExpectGalleryFaults(const Gallery& gallery, const std::vector<KnownFault>& known);

}  // namespace vantorel::test
