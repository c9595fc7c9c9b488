#pragma once
// What the settings dialogs' window tests share: driving a modal dialog from
// inside its own modal loop, and answering the file dialogs.

#include "app/ConfigurationFiles.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/app.h>
#include <wx/dialog.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vantorel::test {

// Once the next modal dialog of type D runs its loop, drive runs inside that
// loop with the dialog; a dialog that drive leaves open is then cancelled,
// so that no test waits on a modal forever. Returns a flag that tells
// whether drive ran.
template <class D>
std::shared_ptr<bool> WhenModal(std::function<void(D&)> drive) {
    auto ran = std::make_shared<bool>(false);
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [drive, ran, attempt](int tries) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<D*>(window);
            if (dialog == nullptr || !dialog->IsModal()) continue;
            *ran = true;
            drive(*dialog);
            if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
            return;
        }
        if (tries < 200) {
            wxTheApp->CallAfter([attempt, tries] { (*attempt)(tries + 1); });
        } else {
            ADD_FAILURE() << "no modal dialog came";
        }
    };
    wxTheApp->CallAfter([attempt] { (*attempt)(0); });
    return ran;
}

// Answers the commands' file dialogs while it lives: with the next path of
// the list (OK), or Cancel when the list is used up; records the dialogs'
// titles and folders.
class FileDialogAnswers {
public:
    explicit FileDialogAnswers(std::vector<std::filesystem::path> answers) : m_answers(std::move(answers)) {
        m_previous = SetUserFileDialogRunner(
            [this](wxWindow*, const UserFileDialog& kind, const std::filesystem::path& folder)
                -> std::optional<std::filesystem::path> {
                titles.push_back(kind.title);
                folders.push_back(folder.string());
                if (m_next >= m_answers.size()) return std::nullopt;
                return m_answers[m_next++];
            });
    }
    ~FileDialogAnswers() { SetUserFileDialogRunner(m_previous); }
    FileDialogAnswers(const FileDialogAnswers&) = delete;
    FileDialogAnswers& operator=(const FileDialogAnswers&) = delete;
    std::vector<std::string> titles;
    std::vector<std::string> folders;

private:
    std::vector<std::filesystem::path> m_answers;
    std::size_t m_next = 0;
    UserFileDialogRunner m_previous;
};

}  // namespace vantorel::test
