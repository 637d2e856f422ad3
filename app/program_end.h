// Ending the program from outside it (a signal) as Exit ends it, wherever
// the GUI thread is at that moment: in the main loop, or deep in a connect
// or Send wait or a modal dialog, whose caller goes on once it returns.
//
// The link stops at once: the port closes with the device's settings
// restored and the serial thread ends, and the waits unwind as they do for a
// closing window. Every modal window is closed as by its close box, and a
// dialog opened from then on answers Cancel without showing. Once nothing of
// that is left on the stack, the main window closes as Exit closes it and
// the program ends with status 0.
#pragma once

#include <wx/event.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

class ProgramEnd : public wxEvtHandler, private wxModalDialogHook {
public:
    ProgramEnd();
    ~ProgramEnd() override;
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;

    // GUI thread. Once begun, a second call (another signal while the
    // program closes) changes nothing.
    void begin();
    bool has_begun() const { return begun; }

private:
    int Enter(wxDialog*) override { return wxID_CANCEL; }
    void Exit(wxDialog*) override {}
    // Closes the main window if nothing is left on the stack; false if
    // something still is.
    bool close_if_unwound();

    bool begun = false;
    // Looks again, closing what is still open, until the dialogs and waits
    // have returned.
    wxTimer unwind_check;
};
