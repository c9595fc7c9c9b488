#pragma once
// Answers the modal dialogs of one type in a window test: while it lives,
// every ShowModal of a D runs answer on the dialog instead of the dialog's
// own loop and returns what answer returns.

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <functional>
#include <utility>

namespace vantorel::test {

template <class D>
class DialogAnswer : public wxModalDialogHook {
public:
    explicit DialogAnswer(std::function<int(D&)> answer) : m_answer(std::move(answer)) { Register(); }
    ~DialogAnswer() override { Unregister(); }
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;
    // Whether a D was shown.
    bool Seen() const { return m_seen; }

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* d = dynamic_cast<D*>(dialog)) {
            m_seen = true;
            return m_answer(*d);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(D&)> m_answer;
    bool m_seen = false;
};

}  // namespace vantorel::test
