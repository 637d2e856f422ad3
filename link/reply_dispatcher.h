// The reply dispatcher: recognises each line the unit sends by its beginning,
// has the model decode it, and turns the decoded values into display changes
// for a LinkDisplay. What each kind of reply does is one entry of its reply
// table; it needs nothing of the serial thread, which raises the flag the
// dispatcher names once the changes are handed over.
#pragma once

#include <wx/string.h>

#include "link_display.h"
#include "serial.h"

class remcal;

class ReplyDispatcher {
public:
    // `cal` and `display` outlive the dispatcher.
    ReplyDispatcher(remcal& model, LinkDisplay& shown_on) : cal(model), display(shown_on) {}

    // What a line turned out to be.
    struct Outcome {
        bool recognised = false;
        bool has_flag = false;
        SerialThread::MessageType flag = SerialThread::msg_ONLINE;  // the reply's flag, when has_flag
        bool accepted = false;  // its parser took it (always true for a reply without one)
    };

    // Hands over every display change of the line, in order, under one hold
    // of the model's lock for the decoding and the reads behind it.
    Outcome dispatch(const wxString& line);

    // The unit on the line may be another: the model holds no block as read,
    // and every field of the setup form is shown blank.
    void forget_setup();

    // Every entry of the reply table is whole: a kind that decodes shows
    // what it decoded, and only a kind that decodes has a status text or a
    // row shown only for a line the model took.
    static bool every_reply_kind_complete();

private:
    remcal& cal;
    LinkDisplay& display;
};

// A live reading's text: the fault text when `fault` is 0 or more, otherwise
// the value in `format` (whole numbers truncated toward zero) and `suffix`.
wxString live_reading_text(const remcal& cal, int fault, float value, bool is_float, const wxString& format,
                           const wxString& suffix);
