// SerialThread: each received line through the reply dispatcher, and the
// reply flags it raises behind the line's display changes.
#include "reply_dispatcher.h"
#include "remcal.h"
#include "serial.h"

void SerialThread::forget_unit_setup()
{
    dispatcher->forget_setup();
}

wxString SerialThread::update_GUI(int da_fault, float da_value, bool is_float, wxString out_fmt, wxString suffix)
{
    return live_reading_text(*da_cal, da_fault, da_value, is_float, out_fmt, suffix);
}

bool SerialThread::got_msg_type(int type) const
{
    if (type < 0 || type >= msg_types)
        return false;
    return reply_flags[type].load();
}

void SerialThread::proc_line(wxString in_str)
{
    // Not a reply of the table: the unit says it by itself once it has
    // restarted (after Reboot, or at power-up with the harness in).
    if (in_str.StartsWith(UnitOnLine::restart_prefix)) {
        on_line->unit_restarted();
        show_status(0, "unit restarted");
        return;
    }
    const ReplyDispatcher::Outcome reply = dispatcher->dispatch(in_str);
    if (!reply.has_flag)
        return;
    if (reply.gathered) {
        // Another unit, or the same one with another setup, answers the
        // check after an open: what it answered is taken in after all.
        if (reply.adopt)
            adopt_gathered();
        else if (reply.raise_flag)
            raise_flag(reply.flag);
        return;
    }
    if (reply.flag == msg_ONLINE) {
        online_seen = true;
        on_line->online_answered();
    }
    if (reply.flag == msg_WRITTEN || reply.flag == msg_ERROR)
        on_line->write_answered();
    if (reply.flag == msg_VERSION)
        on_line->version_taken(reply.accepted, in_str);
    if (reply.raise_flag)
        raise_flag(reply.flag);
    if (reply.flag == msg_VERSION && reply.accepted && version_command != 0)
        da_display->post_command(version_command);
}

void SerialThread::raise_flag(MessageType type)
{
    unsigned clears_now;
    {
        std::lock_guard<std::mutex> lock(flag_mutex);
        clears_now = flag_clears[type];
    }
    da_display->after_shown([this, type, clears_now] {
        {
            std::lock_guard<std::mutex> lock(flag_mutex);
            if (flag_clears[type] != clears_now)
                return;
            reply_flags[type] = true;
        }
        // The new-unit query waits for this flag to take its next step.
        comHandle->wake();
    });
}

void SerialThread::clear_flags(unsigned mask)
{
    std::lock_guard<std::mutex> lock(flag_mutex);
    for (int type = 0; type < msg_types; ++type) {
        if ((mask & (1u << type)) != 0) {
            ++flag_clears[type];
            reply_flags[type] = false;
        }
    }
}
