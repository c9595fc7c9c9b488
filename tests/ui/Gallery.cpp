/*
 * Pictures the windows of a program under test, checks their layout and builds an HTML page that
 * sets the pictures side by side. Windows reach Take directly, through ShowAndTake or
 * TakeNewWindows, or from GalleryDialogs, a modal hook that pictures a dialog in place of running
 * its loop. Take gathers names and faults, which WriteIndex saves as text beside the pictures; the
 * page is then built from the folders on disk, so earlier runs of other programs and sizes appear
 * in it too. ExpectGalleryFaults belongs at the end of a test, since it judges what was gathered
 * up to then.
 */
#include "tests/ui/Gallery.h"

#include "tests/ui/WindowTestSupport.h"

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/propdlg.h>

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace vantorel::test {

namespace {

// Works character by character on the input only, so the ampersands it inserts are not escaped
// again: "a<b&c" gives "a&lt;b&amp;c". Quotes are replaced because the result also goes into a
// quoted src attribute.
std::string HtmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// The entries of a folder, none when it cannot be read: the gallery of the
// other program may be emptying or filling its folders at the same time.
std::vector<fs::directory_entry> EntriesOf(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    // The error_code forms keep a folder that vanishes midway from throwing; the loop then ends
    // and the entries read so far are returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    return entries;
}

// Screen sizes in the order of their widths.
std::vector<std::string> SizesOf(const fs::path& program) {
    std::vector<std::pair<int, std::string>> sizes;
    for (const auto& entry : EntriesOf(program)) {
        std::error_code ec;
        if (!entry.is_directory(ec)) continue;
        const std::string name = entry.path().filename().string();
        // atoi stops at the "x", so "1280x800" sorts under 1280. Sorted as text, "800x600" would
        // come after it. A folder whose name does not begin with a number gets 0 and comes first.
        sizes.emplace_back(std::atoi(name.c_str()), name);
    }
    std::sort(sizes.begin(), sizes.end());
    std::vector<std::string> names;
    for (const auto& size : sizes) names.push_back(size.second);
    return names;
}

// faults.txt: one fault a line, "window<TAB>check<TAB>detail".
std::multimap<std::string, std::string> ReadFaults(const fs::path& file) {
    // A multimap, since one window can have several faults; those of one window keep the order of
    // the file.
    std::multimap<std::string, std::string> faults;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string rest = line.substr(tab + 1);
        // Only the first tab separates, so "plot<TAB>overlap<TAB>OK button" becomes the key "plot"
        // with the text "overlap OK button". Lines without a tab are passed over.
        std::replace(rest.begin(), rest.end(), '\t', ' ');
        faults.emplace(line.substr(0, tab), rest);
    }
    return faults;
}

bool IsDesktopDialog(wxDialog& dialog) {
    // The toolkit makes its own dialogs on a plain GTK window; the desktop's
    // dialogs are GTK dialogs, some made only when they run.
    auto* widget = static_cast<GtkWidget*>(dialog.GetHandle());
    // A dialog without a widget counts as the desktop's too, so Enter has to set aside the
    // toolkit's unmade message boxes before it asks here.
    return widget == nullptr || GTK_IS_DIALOG(widget);
}

}  // namespace

Gallery::Gallery(std::string program) : m_program(std::move(program)) {
    const wxRect screen = wxDisplay(0u).GetGeometry();
    m_screenName = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    // A run asked for a screen size has it, or its pictures would stand under
    // another size's name.
    if (const char* asked = std::getenv("VANTOREL_SCREEN")) {
        // A mismatch fails the test but does not stop it; the pictures still go under the size
        // measured.
        EXPECT_EQ(m_screenName, asked);
    }
    m_root = VANTOREL_GALLERY_DIR;
    m_folder = m_root / m_program / m_screenName;
    std::error_code ec;
    // Only the folder of this program at this size is emptied, so no picture of an earlier run
    // lingers in it while other programs and sizes stay for the index. A failed removal is
    // ignored, but a failure to create the folder throws.
    fs::remove_all(m_folder, ec);
    fs::create_directories(m_folder);
}

// Lowers letters and turns each run of other characters into one hyphen, with none at either end:
// "Save As..." gives "save-as". A title that leaves nothing becomes "window", so a file name is
// never empty.
std::string Gallery::NameOf(const wxString& title) {
    std::string name;
    for (const char c : title.ToStdString(wxConvUTF8)) {
        // isalnum and tolower are undefined for negative values, which the bytes of UTF-8 text can
        // be where char is signed.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0) {
            name += static_cast<char>(std::tolower(u));
        } else if (!name.empty() && name.back() != '-') {
            name += '-';
        }
    }
    while (!name.empty() && name.back() == '-') name.pop_back();
    return name.empty() ? "window" : name;
}

void Gallery::Take(wxTopLevelWindow& window, const std::string& name) {
    std::string unique = name;
    // Counts up from 2 until the name is free: a second "about" becomes "about-2", a third
    // "about-3". Without this a later picture would overwrite the earlier one, and their faults
    // would run together.
    for (int n = 2; std::find(m_names.begin(), m_names.end(), unique) != m_names.end(); ++n) {
        unique = name + "-" + std::to_string(n);
    }
    m_names.push_back(unique);
    PumpEvents(30);
    const wxBitmap picture = CaptureWindow(&window);
    // Saving as PNG needs its handler registered; wxImage takes ownership of the one added, and
    // the check avoids adding a second.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    // When the capture fails no file is written, but the name stays recorded and the layout is
    // still checked.
    if (picture.IsOk()) picture.ConvertToImage().SaveFile((m_folder / (unique + ".png")).string(), wxBITMAP_TYPE_PNG);
    for (const LayoutFault& fault : CheckWindowLayout(window, ScreenOf(window))) {
        m_faults.push_back({unique, fault.check, fault.detail});
    }
    const std::vector<std::string>& complaints = m_complaints.Messages();
    // m_complaintsSeen carries over between calls, so each message is handled once, with the first
    // window taken after it came.
    for (; m_complaintsSeen < complaints.size(); ++m_complaintsSeen) {
        const std::string& complaint = complaints[m_complaintsSeen];
        // A file chooser ended before it ran leaves GTK callbacks behind that
        // reach its destroyed list a moment later (sooner or later as the
        // machine is loaded): they belong to the chooser, not to this window.
        if (m_afterDesktopDialog && complaint.rfind("gtk_tree_", 0) == 0) {
            m_skipped.push_back("after a desktop dialog: " + complaint);
            continue;
        }
        m_faults.push_back({unique, kToolkitComplaint, complaint});
    }
    // The allowance covers one picture only; from the next on, gtk_tree_ messages count as faults
    // again unless another desktop dialog is skipped.
    m_afterDesktopDialog = false;
}

void Gallery::TakePages(wxTopLevelWindow& window, wxBookCtrlBase& book, const std::string& name) {
    const int shown = book.GetSelection();
    for (std::size_t page = 0; page < book.GetPageCount(); ++page) {
        // ChangeSelection, unlike SetSelection, sends no page change events, so turning the pages
        // does not set off the program's own handlers.
        book.ChangeSelection(page);
        PumpEvents(20);
        Take(window, name + "-" + NameOf(book.GetPageText(page)));
    }
    // Puts back the page that was open, so that code run on the dialog afterwards finds it as it
    // was.
    if (shown != wxNOT_FOUND) book.ChangeSelection(static_cast<std::size_t>(shown));
}

void Gallery::ShowAndTake(wxTopLevelWindow& window, const std::string& name) {
    window.Show();
    PumpEvents(50);
    auto* sheet = wxDynamicCast(&window, wxPropertySheetDialog);
    if (sheet != nullptr && sheet->GetBookCtrl() != nullptr) {
        TakePages(window, *sheet->GetBookCtrl(), name);
    } else {
        Take(window, name);
    }
    window.Hide();
    PumpEvents(10);
}

void Gallery::Skip(const std::string& what) {
    m_skipped.push_back(what);
    // Take reads this flag to tell the late messages of a file chooser from those of the window it
    // pictures.
    m_afterDesktopDialog = true;
}

void Gallery::WriteIndex() const {
    {
        // The block closes both files before the page is built, because ReadFaults and the skipped
        // list below read them back from disk.
        std::ofstream faults(m_folder / "faults.txt");
        for (const GalleryFault& fault : m_faults) faults << fault.window << '\t' << fault.check << '\t' << fault.detail << '\n';
        std::ofstream skipped(m_folder / "skipped.txt");
        for (const std::string& what : m_skipped) skipped << what << '\n';
    }
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Window gallery</title>\n"
            "<style>body{font-family:sans-serif} td{vertical-align:top;padding:6px} "
            "img{max-width:46vw;border:1px solid #888} .fault{color:#b00;font-size:small}</style>"
            "</head><body>\n<h1>Window gallery</h1>\n";
    std::vector<fs::path> programs;
    for (const auto& entry : EntriesOf(m_root)) {
        std::error_code ec;
        // Takes folders only, which leaves out the index page and its part files lying in the same
        // place.
        if (entry.is_directory(ec)) programs.push_back(entry.path());
    }
    std::sort(programs.begin(), programs.end());
    for (const fs::path& program : programs) {
        const std::vector<std::string> sizes = SizesOf(program);
        // The names of all sizes together make the rows, so a window pictured at 800x600 but not
        // at 1280x800 still has its row, with no picture in the second column.
        std::set<std::string> names;
        std::map<std::string, std::multimap<std::string, std::string>> faults;
        for (const std::string& size : sizes) {
            for (const auto& entry : EntriesOf(program / size)) {
                if (entry.path().extension() == ".png") names.insert(entry.path().stem().string());
            }
            faults[size] = ReadFaults(program / size / "faults.txt");
        }
        const std::string programName = program.filename().string();
        html << "<h2>" << HtmlText(programName) << "</h2>\n<table>\n<tr><th>window</th>";
        for (const std::string& size : sizes) html << "<th>" << size << "</th>";
        html << "</tr>\n";
        for (const std::string& name : names) {
            html << "<tr><td>" << HtmlText(name) << "</td>";
            for (const std::string& size : sizes) {
                // Relative to the gallery's root, where index.html lies, so the page still works
                // when the whole folder is moved.
                const std::string file = programName + "/" + size + "/" + name + ".png";
                html << "<td>";
                std::error_code ec;
                if (fs::exists(m_root / file, ec)) html << "<img src=\"" << HtmlText(file) << "\">";
                const auto range = faults[size].equal_range(name);
                for (auto it = range.first; it != range.second; ++it) {
                    html << "<div class=\"fault\">" << HtmlText(it->second) << "</div>";
                }
                html << "</td>";
            }
            html << "</tr>\n";
        }
        html << "</table>\n";
        for (const std::string& size : sizes) {
            std::ifstream skipped(program / size / "skipped.txt");
            std::string line;
            bool first = true;
            while (std::getline(skipped, line)) {
                // The heading and list open at the first line read, so a size with nothing skipped
                // adds neither.
                if (first) html << "<p>Not pictured at " << size << " (the desktop's own dialogs):</p><ul>";
                first = false;
                html << "<li>" << HtmlText(line) << "</li>";
            }
            if (!first) html << "</ul>\n";
        }
    }
    html << "</body></html>\n";
    // Written whole under a name of its own, then put in place, so that two
    // galleries ending together leave one whole page.
    const fs::path part = m_root / ("index.html." + m_program + "-" + m_screenName);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the rename.
    std::ofstream(part) << html.str();
    std::error_code ec;
    // Both names lie in one folder, so the rename replaces an older page in one step. If it fails,
    // the older page stays and no error is raised.
    fs::rename(part, m_root / "index.html", ec);
}

GalleryDialogs::GalleryDialogs(Gallery& gallery) : m_gallery(gallery) { Register(); }

GalleryDialogs::~GalleryDialogs() { Unregister(); }

// The title must match the dialog's exactly, not in the form NameOf gives. A second call for the
// same title replaces the first.
void GalleryDialogs::On(const std::string& title, std::function<int(wxDialog&)> inside) {
    m_inside[title] = std::move(inside);
}

// wxID_NONE lets ShowModal go on as usual; any other value becomes its result, and the dialog's
// own loop is not run.
int GalleryDialogs::Enter(wxDialog* dialog) {
    const std::string title = dialog->GetTitle().ToStdString(wxConvUTF8);
    if (wxDynamicCast(dialog, wxGenericMessageDialog) != nullptr && dialog->GetHandle() == nullptr) {
        // The toolkit's message box is made only as it runs, and comes here
        // again once made: it is pictured then, under the name meant now.
        m_madeLater[dialog] = m_nextName;
        m_nextName.clear();
        return wxID_NONE;
    }
    if (const auto later = m_madeLater.find(dialog); later != m_madeLater.end()) {
        m_nextName = later->second;
        m_madeLater.erase(later);
    }
    if (IsDesktopDialog(*dialog)) {
        std::string what = wxString(dialog->GetClassInfo()->GetClassName()).ToStdString();
        if (auto* file = wxDynamicCast(dialog, wxFileDialogBase)) {
            what += " \"" + file->GetMessage().ToStdString(wxConvUTF8) + "\" " + file->GetWildcard().ToStdString(wxConvUTF8);
        } else {
            what += " \"" + title + "\"";
        }
        m_gallery.Skip(what);
        return wxID_CANCEL;
    }
    m_seen.push_back(title);
    const std::string name = m_nextName.empty() ? Gallery::NameOf(title) : m_nextName;
    // Cleared before inside runs, or a dialog opened from there would be pictured under this one's
    // name.
    m_nextName.clear();
    // Show rather than ShowModal, which would come back into this hook and start the loop.
    // PumpEvents gives the dialog its time to lay out and paint.
    dialog->Show();
    PumpEvents(50);
    auto* sheet = wxDynamicCast(dialog, wxPropertySheetDialog);
    if (sheet != nullptr && sheet->GetBookCtrl() != nullptr) {
        m_gallery.TakePages(*dialog, *sheet->GetBookCtrl(), name);
    } else {
        m_gallery.Take(*dialog, name);
    }
    // The picture is already taken here, so whatever inside changes on the dialog does not show in
    // it. The dialog stays visible until inside returns, as the parent of those it may open.
    int answer = wxID_CANCEL;
    const auto inside = m_inside.find(title);
    if (inside != m_inside.end()) answer = inside->second(*dialog);
    dialog->Hide();
    PumpEvents(10);
    return answer;
}

std::vector<std::string> UnexpectedFaults(const Gallery& gallery, const std::vector<KnownFault>& known,
                                          std::vector<std::string>* stale) {
    // A trailing star is cut off and the rest compared as a prefix: "plot*" matches "plot" and
    // "plot-options", while "plot" matches only itself. The check must be equal; the control need
    // only occur somewhere in the detail.
    auto matches = [](const KnownFault& k, const GalleryFault& f) {
        const std::string window = k.window;
        const bool nameMatches = !window.empty() && window.back() == '*'
                                     ? f.window.rfind(window.substr(0, window.size() - 1), 0) == 0
                                     : f.window == window;
        return nameMatches && f.check == k.check && f.detail.find(k.control) != std::string::npos;
    };
    std::vector<std::string> lines;
    for (const GalleryFault& fault : gallery.Faults()) {
        const bool isKnown = std::any_of(known.begin(), known.end(), [&](const KnownFault& k) { return matches(k, fault); });
        if (!isKnown) lines.push_back(fault.window + ": " + fault.check + ": " + fault.detail);
    }
    if (stale != nullptr) {
        // The same test the other way round: a known fault is stale when no fault matches it. One
        // entry may cover several faults.
        for (const KnownFault& k : known) {
            const bool seen = std::any_of(gallery.Faults().begin(), gallery.Faults().end(),
                                          [&](const GalleryFault& f) { return matches(k, f); });
            if (!seen) stale->push_back(std::string(k.window) + ": " + k.check);
        }
    }
    return lines;
}

void TakeNewWindows(Gallery& gallery, const std::function<void()>& open, const std::string& name) {
    // Remembers the windows that exist before open runs; a hidden one among them that open merely
    // shows again is not counted as new.
    const std::set<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
    auto opened = [&] {
        std::vector<wxTopLevelWindow*> windows;
        for (wxWindow* window : wxTopLevelWindows) {
            auto* top = wxDynamicCast(window, wxTopLevelWindow);
            if (top != nullptr && before.count(window) == 0 && top->IsShown()) windows.push_back(top);
        }
        return windows;
    };
    open();
    if (!PumpUntil([&] { return !opened().empty(); }, 3000)) {
        // Marks the test as failed without ending it, so the windows after this one are still
        // pictured.
        ADD_FAILURE() << "no window came";
        return;
    }
    PumpEvents(200);  // laid out and painted
    // Asks afresh after the wait, so windows that came meanwhile are included and those already
    // gone are not touched. With a name given, a second window gets "-2" from Take.
    for (wxTopLevelWindow* window : opened()) {
        gallery.Take(*window, name.empty() ? Gallery::NameOf(window->GetTitle()) : name);
    }
}

void ClickButton(wxWindow& window, int id) {
    wxWindow* button = window.FindWindow(id);
    if (button == nullptr) {
        ADD_FAILURE() << "no button " << id << " in " << window.GetLabel();
        return;
    }
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    // The handlers run before this returns. A command event the button does not handle passes up
    // to its parents, so a handler bound on the dialog gets it as well.
    button->ProcessWindowEvent(click);
}

void ExpectGalleryFaults(const Gallery& gallery, const std::vector<KnownFault>& known) {
    // Written before anything is judged, so the page is there to look at when the test fails.
    gallery.WriteIndex();
    EXPECT_FALSE(gallery.Names().empty());
    std::cout << "Gallery " << gallery.Folder().string() << ": " << gallery.Names().size() << " pictures\n";
    for (const std::string& what : gallery.Skipped()) std::cout << "  skipped (the desktop's own): " << what << "\n";
    std::vector<std::string> stale;
    // Each unexpected fault becomes a failure of its own, so one run reports them all; stale
    // entries are only printed and do not fail the test.
    for (const std::string& fault : UnexpectedFaults(gallery, known, &stale)) ADD_FAILURE() << fault;
    for (const std::string& fault : stale) std::cout << "  known fault no longer found: " << fault << "\n";
}

}  // namespace vantorel::test
