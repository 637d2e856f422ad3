// MyFrame: the Send command. Checks the form against the unit's rules, then
// writes the setup into the unit one block at a time, waiting for each to be
// reported written, and asks for the setup again so the form shows what the
// unit now holds.
#include <memory>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "form_numbers.h"
#include "my_frame.h"
#include "note_book.h"
#include "remcal.h"
#include "serial.h"
#include "unit_rules.h"

namespace {

// Builds one block under the model's lock (a builder reads has_OAT_cal),
// shows it on the "list" page and queues it.
template <typename Build>
void send_block(SerialThread* thread, remcal* cal, MyNotebook* nbook, void (MyNotebook::*show)(wxString),
                Build build)
{
    std::unique_ptr<wxString> setup_str;
    {
        wxMutexLocker lock(cal->get_mutex());
        setup_str.reset(build());
    }
    (nbook->*show)(*setup_str);
    thread->SerialOutAppend(*setup_str);
}

}  // namespace

void MyFrame::OnProgram(wxCommandEvent&)
{
    const int lorout = nbook->get_lorOut();
    const int engine = nbook->get_engines();
    const int barotype = nbook->get_altim();
    const UnitIdentity unit = unit_identity();
    const wxString refusal = programming_refusal(unit.type, unit.seq, lorout, engine, barotype);
    if (!refusal.empty()) {
        wxMessageBox(refusal, "Invalid selection", wxOK | wxICON_NONE, this);
        return;
    }

    da_s_thread->SerialOutAppend(SerialThread::online_poll);
    da_s_thread->new_write();
    // The form is read as each block is built, on this thread.
    const int fuelUnit = nbook->get_fuelUnit(), numEngs = nbook->get_engines(), airframe = nbook->get_SSEC(),
              navIn = nbook->get_lorIn(), navBaud = nbook->get_lorBaud(), navOut = nbook->get_lorOut();
    send_block(da_s_thread, da_cal, nbook, &MyNotebook::set_eeset,
               [&] { return da_cal->getEESET(fuelUnit, numEngs, airframe, navIn, navBaud, navOut); });

    wxProgressDialog da_prog("QUORVEX programming progress", "The 1st setup command is being sent", 100, this,
                             wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
    if (!wait_for_written(&da_prog, "1st setup command", 0, 33))
        return;

    da_s_thread->new_write();
    const int baroType = nbook->get_altim(), fuelSys = nbook->get_fuelSys(), OATType = nbook->get_OAT(),
              kfType = nbook->get_ABC(), fuelDelay = nbook->get_fuelDelay(), SSMType = nbook->get_SSM(),
              cal_A = nbook->get_OAT_A(), cal_B = nbook->get_OAT_B(), cal_C = nbook->get_OAT_C();
    send_block(da_s_thread, da_cal, nbook, &MyNotebook::set_eeset2, [&] {
        return da_cal->getEESET2(baroType, fuelSys, OATType, kfType, fuelDelay, SSMType, cal_A, cal_B, cal_C);
    });
    if (!wait_for_written(&da_prog, "2nd setup command", 34, 66))
        return;

    const bool mavrodek = unit_type() == "MAVRODEK";
    if (mavrodek) {
        da_s_thread->new_write();
        const int fuelEndur = nbook->get_endur(), fuelLow = form_tenths(nbook->get_fuelLow()),
                  fuelFull = form_tenths(nbook->get_fuelFull()), LKFac = nbook->get_LKFac(),
                  RKFac = nbook->get_RKFac(), LOff = nbook->get_LOff(), ROff = nbook->get_ROff(),
                  baro = nbook->get_baro();
        send_block(da_s_thread, da_cal, nbook, &MyNotebook::set_eesetD, [&] {
            return da_cal->getEESETD(fuelEndur, fuelLow, fuelFull, LKFac, RKFac, LOff, ROff, baro);
        });
        // The setup is read back whatever the third block's answer.
        wait_for_written(&da_prog, "3rd setup command", 67, 98);
        if (stopped)
            return;
    }
    queue_setup_request();
}

bool MyFrame::wait_for_written(wxProgressDialog* da_prog, const char* in_prefix, int da_start, int da_max)
{
    const wxString writing_suffix = " being saved by the unit";
    int progress_percent = da_start;
    wxString da_msg = wxString(in_prefix) + " sent to the unit";
    for (;;) {
        apply_link_changes();
        if (stopped)
            return false;
        if (da_s_thread->got_msg_type(SerialThread::msg_WRITTEN))
            return true;
        if (da_s_thread->got_msg_type(SerialThread::msg_WRITING))
            da_msg = wxString(in_prefix) + writing_suffix;
        if (!da_prog->Update(progress_percent, da_msg))
            return false;
        sleep_painting(1000);
        if (progress_percent < da_max)
            progress_percent += 2;
        apply_link_changes();
        if (stopped)
            return false;
        // Checked before "~WRITTEN": an error in the same second fails the block.
        if (da_s_thread->got_msg_type(SerialThread::msg_ERROR)) {
            wxMessageBox("last command sent not recognized, retry", da_msg, wxOK | wxICON_NONE, this);
            return false;
        }
    }
}
