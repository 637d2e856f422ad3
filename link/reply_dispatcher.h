// The reply dispatcher: recognises each line the unit sends by its beginning,
// has the model decode it, and turns the decoded values into display changes
// for a LinkDisplay. What each kind of reply does is one entry of its reply
// table; it needs nothing of the serial thread, which raises the flag the
// dispatcher names once the changes are handed over.
#pragma once

#include <vector>
#include <wx/string.h>

#include "link_display.h"
#include "serial.h"
#include "unit_on_line.h"

class remcal;

class ReplyDispatcher {
public:
    // `model`, `shown_on` and `unit` outlive the dispatcher. `unit` says
    // what becomes of each version and setup reply.
    ReplyDispatcher(remcal& model, LinkDisplay& shown_on, UnitOnLine& on_line)
        : cal(model), display(shown_on), unit(on_line)
    {
    }

    // What a line turned out to be.
    struct Outcome {
        bool recognised = false;
        bool has_flag = false;
        SerialThread::MessageType flag = SerialThread::msg_ONLINE;  // the reply's flag, when has_flag
        bool accepted = false;  // its parser took it (always true for a reply without one)
        // A version or setup reply kept for an inquiry, or dropped: not taken.
        bool gathered = false;
        bool raise_flag = true;  // its flag may rise
        bool adopt = false;      // the inquiry after an open found another unit
    };

    // Hands over every display change of the line, in order, under one hold
    // of the model's lock for the decoding and the reads behind it.
    Outcome dispatch(const wxString& line);

    // The unit on the line may be another: the model holds no block as read,
    // and every field of the setup form is shown blank.
    void forget_setup();
    // The form shows every field as the model holds it (after a round of
    // writes the unit was read back to hold what was sent).
    void show_held_setup();

    // Every entry of the reply table is whole: a kind that decodes shows
    // what it decoded, and only a kind that decodes has a status text or a
    // row shown only for a line the model took.
    static bool every_reply_kind_complete();

private:
    // What the model holds now, for the unit on the line. Under the model's
    // lock.
    void tell_unit_what_model_holds();

    remcal& cal;
    LinkDisplay& display;
    UnitOnLine& unit;
};

// A live reading's text: the fault text when `fault` is 0 or more, otherwise
// the value in `format` (whole numbers truncated toward zero) and `suffix`.
wxString live_reading_text(const remcal& cal, int fault, float value, bool is_float, const wxString& format,
                           const wxString& suffix);
