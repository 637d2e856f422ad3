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
        bool gathered = false;  // a version or setup reply kept for a check of the unit, not taken
    };

    // A check of the unit on the line: while one runs, version and setup
    // replies are gathered as the unit's answers instead of being taken into
    // the model and the form, so that they can be compared with the answers
    // the model holds (those the form was filled from) before anything
    // changes. `adopt_other`: the caller takes the gathered lines in after
    // all if they differ.
    enum class Check { none, compare, adopt_other };
    void begin_check(Check kind);
    // Ends the check and returns the lines it gathered, in the order they
    // came.
    std::vector<wxString> end_check();
    Check check_running() const;
    // A check of kind `kind`, if one runs, goes on gathering the answers
    // still owed to it and drops them, so that they change nothing.
    void drop_check(Check kind);
    // A check of kind `kind`, if one runs, ends: replies are taken again.
    void end_check_of(Check kind);
    // The version line the check gathered, when it did not read; empty
    // otherwise.
    wxString gathered_unread_version() const;

    // The unit's blocks in `blocks` (bit n for SetupBlock n) are read into
    // the model again, their next reply each, without filling the form:
    // after writes that went into the unit, the model holds what the unit
    // holds while the form keeps the operator's edits.
    void read_quietly(unsigned blocks);
    // Blocks to be read quietly have not answered yet.
    bool reading_quietly() const;
    // The answers gathered so far differ from those the model holds: a
    // version line of another identity (or one that does not read), or a
    // setup line other than the one held for its block.
    bool gathered_differ() const;
    // The answers gathered are complete and name the unit the model holds,
    // with the same stored setup.
    bool gathered_same_unit() const;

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
    // Under the model's lock.
    void gather(SerialThread::MessageType flag, const wxString& line);
    bool gathered_differ_locked() const;

    remcal& cal;
    LinkDisplay& display;

    // The check, under the model's lock.
    Check check = Check::none;
    UnitAnswers gathered_answers;
    bool version_gathered = false;  // a version line came, read or not
    wxString unread_version;        // the one gathered, when it did not read
    std::vector<wxString> gathered_lines;
    // Blocks to read without filling the form, under the model's lock.
    unsigned quiet_blocks = 0;
};

// A live reading's text: the fault text when `fault` is 0 or more, otherwise
// the value in `format` (whole numbers truncated toward zero) and `suffix`.
wxString live_reading_text(const remcal& cal, int fault, float value, bool is_float, const wxString& format,
                           const wxString& suffix);
