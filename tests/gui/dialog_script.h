// Answers the window's modal dialogs in the order a test expects them, and
// records each one: its kind, title, text and what it showed selected.
// Hooked into the toolkit's ShowModal, so the dialogs under test are the
// program's own, built and run as the operator would meet them.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>
#include <wx/dialog.h>
#include <wx/modalhook.h>

struct SeenDialog {
    std::string kind;  // "message", "choice", "text", "baud", "assign", "file" or the class name
    wxString title;
    wxString message;  // message boxes; file dialogs: the file name offered
    long style = 0;    // message boxes and file dialogs
    int selection = -1;  // choice dialogs: the row selected when shown
    wxString text;       // text entry dialogs: what the field held when shown
};

class DialogScript : public wxModalDialogHook {
public:
    // What ShowModal returns; wxID_NONE lets the dialog run for real.
    using Answer = std::function<int(wxDialog&)>;

    void expect(Answer answer) { answers.push_back(std::move(answer)); }
    // Answers every message box titled `title` this way, however often.
    void answer_every(const wxString& title, Answer answer) { standing.emplace_back(title, std::move(answer)); }
    bool all_answered() const { return answers.empty(); }
    const std::vector<SeenDialog>& seen() const { return shown; }
    // The dialogs seen, one per line, for failure messages.
    std::string describe() const;

    static Answer ok();
    // Ends the dialog as its button `id` would (wxID_YES, wxID_NO...).
    static Answer answer(int id);
    static Answer cancel();
    // A choice dialog: pick `row`, then OK.
    static Answer choose(int row);
    // A text entry dialog: type `text`, then OK.
    static Answer type(const wxString& text);
    // Runs the dialog and clicks its button `id` once it is up.
    static Answer click(int id);
    // Runs the dialog and closes it with its close box once it is up.
    static Answer close_box();
    // Runs the dialog and presses Escape in it once it is up: the key at its
    // focused control, from where it goes up to the dialog as a typed key
    // does.
    static Answer escape();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    std::deque<Answer> answers;
    std::vector<std::pair<wxString, Answer>> standing;
    std::vector<SeenDialog> shown;
};
