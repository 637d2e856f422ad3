/*
 * Stands in for the operator: the toolkit calls the hook as a modal dialog is about to show, and
 * the hook notes what the dialog holds, then picks an answer for it. Standing answers, matched by
 * title, come before the queue, which is used up in order. Simple answers return a button id, so
 * the dialog never runs; the others post an event to the dialog and return wxID_NONE, so that the
 * event arrives once its modal loop turns.
 */
#include "dialog_script.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "assign_dialog.h"
#include "baud_dialog.h"

// Records the dialog before answering it, so a failure message lists the unexpected one too. The
// title recorded is also the key for the standing answers, which is why the branches that replace
// it must run first.
int DialogScript::Enter(wxDialog* dialog)
{
    SeenDialog seen;
    seen.title = dialog->GetTitle();
    if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        seen.kind = "message";
        seen.title = message->GetCaption();
        seen.message = message->GetMessage();
        seen.style = message->GetMessageDialogStyle();
    } else if (auto* choice = dynamic_cast<wxSingleChoiceDialog*>(dialog)) {
        seen.kind = "choice";
        seen.selection = choice->GetSelection();
    } else if (auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog)) {
        seen.kind = "text";
        seen.text = entry->GetValue();
    } else if (auto* file = dynamic_cast<wxFileDialog*>(dialog)) {
        seen.kind = "file";
        seen.title = file->GetMessage();  // the toolkit's title of the dialog
        seen.message = file->GetFilename();
        seen.style = file->GetWindowStyle();
    } else if (dynamic_cast<baud_dialog*>(dialog)) {
        seen.kind = "baud";
    } else if (dynamic_cast<AssignDevicesDialog*>(dialog)) {
        seen.kind = "assign";
    } else {
        seen.kind = wxString(dialog->GetClassInfo()->GetClassName()).ToStdString();
    }
    shown.push_back(seen);
    // A standing answer leaves the queue untouched: with ok and cancel queued, a matching dialog
    // in between still leaves both.
    for (auto& [title, answer] : standing)
        if (title == seen.title)
            return answer(*dialog);
    // Cancel keeps the test from hanging in a dialog that nobody will close.
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected dialog:\n" << describe();
        return wxID_CANCEL;
    }
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer(*dialog);
}

std::string DialogScript::describe() const
{
    std::string out;
    for (const SeenDialog& d : shown)
        out += d.kind + " \"" + d.title.ToStdString() + "\": \"" + d.message.ToStdString() + "\"\n";
    return out;
}

DialogScript::Answer DialogScript::ok()
{
    return [](wxDialog&) { return wxID_OK; };
}

DialogScript::Answer DialogScript::answer(int id)
{
    return [id](wxDialog&) { return id; };
}

DialogScript::Answer DialogScript::cancel()
{
    return [](wxDialog&) { return wxID_CANCEL; };
}

DialogScript::Answer DialogScript::choose(int row)
{
    return [row](wxDialog& dialog) {
        // The cast to a reference throws std::bad_cast if the script meets another kind of dialog.
        dynamic_cast<wxSingleChoiceDialog&>(dialog).SetSelection(row);
        return wxID_OK;
    };
}

DialogScript::Answer DialogScript::type(const wxString& text)
{
    return [text](wxDialog& dialog) {
        dynamic_cast<wxTextEntryDialog&>(dialog).SetValue(text);
        return wxID_OK;
    };
}

DialogScript::Answer DialogScript::click(int id)
{
    return [id](wxDialog& dialog) {
        dialog.CallAfter([&dialog, id] {
            wxWindow* button = dialog.FindWindow(id);
            // Without EndModal the modal loop would go on waiting for a click that cannot come.
            if (button == nullptr) {
                ADD_FAILURE() << "no button " << id << " in " << dialog.GetTitle();
                dialog.EndModal(wxID_CANCEL);
                return;
            }
            wxCommandEvent click_event(wxEVT_BUTTON, id);
            click_event.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click_event);
        });
        return wxID_NONE;
    };
}

DialogScript::Answer DialogScript::close_box()
{
    return [](wxDialog& dialog) {
        dialog.CallAfter([&dialog] { dialog.Close(); });
        return wxID_NONE;
    };
}

DialogScript::Answer DialogScript::escape()
{
    return [](wxDialog& dialog) {
        dialog.CallAfter([&dialog] {
            wxWindow* focused = wxWindow::FindFocus();
            // Focus may be nowhere or in another window; the key then goes to the dialog itself.
            wxWindow* target = focused != nullptr && wxGetTopLevelParent(focused) == &dialog ? focused : &dialog;
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(target);
            target->GetEventHandler()->ProcessEvent(key);
            // Still modal here means that nothing took the key as a cancel.
            if (dialog.IsModal()) {
                ADD_FAILURE() << "Escape left " << dialog.GetTitle() << " up";
                dialog.EndModal(wxID_CANCEL);
            }
        });
        return wxID_NONE;
    };
}
