/*
 * Turns the program's windows into lines of text and keeps a file up to date with them.
 * window_snapshot() walks the shown top-level windows, lets describe() recurse through their
 * controls, then adds lines for system windows, keyboard, menu and modal dialogs. The dialogs come
 * from open_dialogs, which a DialogTracker fills through the toolkit's modal hook. A TimedWriter
 * owns that tracker, so dialogs are recorded only once a writer exists. Its timer takes each
 * further picture from the event loop.
 */
#include "window_snapshot.h"

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "atomic_file.h"
#include "system_windows.h"

namespace {

// The modal dialogs open now, outermost first.
std::vector<wxDialog*> open_dialogs;

class DialogTracker : public wxModalDialogHook {
public:
    DialogTracker() { Register(); }
    ~DialogTracker() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        open_dialogs.push_back(dialog);
        // wxID_NONE lets the dialog open as usual; another value would become ShowModal's result
        // without the dialog being shown.
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        // Searched by pointer instead of dropping the last entry: a dialog that was already open
        // when the hook was registered is not in the list, and its end must not remove another's
        // entry.
        for (auto it = open_dialogs.begin(); it != open_dialogs.end(); ++it) {
            if (*it == dialog) {
                open_dialogs.erase(it);
                // erase() invalidates the iterator, so the loop must not go on.
                break;
            }
        }
    }
};

wxString one_line(wxString text)
{
    // Backslashes go first, or those added for line ends would be doubled too. A real newline
    // becomes \n, while a typed backslash and n become \\n, so the two stay distinct.
    text.Replace("\\", "\\\\");
    text.Replace("\r", "\\r");
    text.Replace("\n", "\\n");
    return text;
}

// Whether the window was given a name of its own, not its class's default.
bool is_named(const wxWindow* window)
{
    // Compared whatever the window's class: a text control that bears the button default also
    // counts as unnamed.
    static const wxString defaults[] = {wxStaticTextNameStr, wxStaticBoxNameStr, wxTextCtrlNameStr,
                                        wxChoiceNameStr,     wxListBoxNameStr,   wxButtonNameStr,
                                        wxGaugeNameStr,      wxNotebookNameStr,  wxStatusBarNameStr};
    const wxString& name = window->GetName();
    for (const wxString& standard : defaults) {
        if (name == standard)
            return false;
    }
    return !name.empty();
}

// dynamic_cast, not wxDynamicCast: the macro static-casts the pointer first,
// which is undefined for a window of another class.
void describe(wxWindow* window, wxString& out)
{
    wxString kind;
    wxString text;
    if (auto* label = dynamic_cast<wxStaticText*>(window)) {
        kind = "label";
        text = label->GetLabelText();
    } else if (auto* box = dynamic_cast<wxStaticBox*>(window)) {
        kind = "box";
        text = box->GetLabelText();
    } else if (auto* entry = dynamic_cast<wxTextCtrl*>(window)) {
        kind = "text";
        text = entry->GetValue();
    } else if (auto* choice = dynamic_cast<wxChoice*>(window)) {
        kind = "choice";
        text = choice->GetStringSelection();
    } else if (auto* list = dynamic_cast<wxListBox*>(window)) {
        kind = "list";
        text = list->GetStringSelection();
    } else if (auto* button = dynamic_cast<wxButton*>(window)) {
        kind = "button";
        text = button->GetLabelText();
    } else if (auto* gauge = dynamic_cast<wxGauge*>(window)) {
        kind = "gauge";
        text << gauge->GetValue();
    } else if (auto* book = dynamic_cast<wxNotebook*>(window)) {
        kind = "tab";
        // wxNOT_FOUND is negative and would turn into a huge page index in the cast; with no page
        // selected the text stays empty.
        if (book->GetSelection() != wxNOT_FOUND)
            text = book->GetPageText(static_cast<size_t>(book->GetSelection()));
    } else if (auto* status = dynamic_cast<wxStatusBar*>(window)) {
        kind = "status";
        // Fields holding "Ready" and "9600" give "Ready | 9600".
        for (int field = 0; field < status->GetFieldsCount(); ++field)
            text << (field > 0 ? " | " : "") << status->GetStatusText(field);
    }
    // A window of another class, such as a plain panel, gets no line, but its children are still
    // visited below.
    if (!kind.empty()) {
        if (!window->IsShown())
            kind << '-';
        if (window == wxWindow::FindFocus())
            kind << '*';
        const wxRect where = window->GetScreenRect();
        out << kind << ' ' << where.x << ',' << where.y << ',' << where.width << ',' << where.height << ' ';
        if (is_named(window))
            out << '[' << one_line(window->GetName()) << "] ";
        out << one_line(text) << '\n';
    }
    for (wxWindow* child : window->GetChildren()) {
        // Top-level children, such as a dialog owned by a frame, are in wxTopLevelWindows
        // themselves and would otherwise appear twice.
        if (!child->IsTopLevel())
            describe(child, out);
    }
}

class TimedWriter : public SnapshotWriter, public wxTimer {
public:
    explicit TimedWriter(const wxString& target) : path(target) { Start(200); }
    ~TimedWriter() override { Stop(); }

    void Notify() override
    {
        // Replaced whole, so that a reader never sees half of it (the
        // toolkit's rename copies over a file that is there on Windows).
        const wxString text = wxString::Format("picture %lu\n", ++pictures) + window_snapshot();
        std::string error;
        replace_file_whole(path.utf8_string(), text.utf8_string(), &error);
    }

private:
    wxString path;
    unsigned long pictures = 0;
    // Keeps the hook registered for as long as the writer lives.
    DialogTracker dialogs;
};

}  // namespace

wxString window_snapshot()
{
    wxString out;
    for (wxWindow* top : wxTopLevelWindows) {
        // Skips the window's controls as well, since describe() is not reached.
        if (!top->IsShown())
            continue;
        out << "window " << one_line(top->GetLabel()) << '\n';
        describe(top, out);
    }
    for (const wxString& title : system_window_titles())
        out << "window " << one_line(title) << '\n';
    const wxString keyboard = keyboard_window_title();
    if (!keyboard.empty())
        out << "keyboard " << one_line(keyboard) << '\n';
    const wxString menu = menu_window_title();
    if (!menu.empty())
        out << "menu " << one_line(menu) << '\n';
    for (wxDialog* dialog : open_dialogs) {
        wxString message;
        // Other dialogs leave the message empty, so one titled "Save" gives "dialog Save | ".
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            message = box->GetMessage();
        out << "dialog " << one_line(dialog->GetTitle()) << " | " << one_line(message) << '\n';
    }
    return out;
}

std::unique_ptr<SnapshotWriter> start_snapshot_writer(const wxString& path)
{
    auto writer = std::make_unique<TimedWriter>(path);
    // Takes picture 1 at once instead of after the first 200 ms.
    writer->Notify();
    return writer;
}
