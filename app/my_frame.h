// MyFrame: the main window. It owns the unit model, the notebook and the
// serial thread, routes every menu command to its handler, and stops the
// serial thread before anything it uses goes, however the window closes.
#pragma once

#include <functional>
#include <memory>
#include <wx/frame.h>
#include <wx/progdlg.h>

#include "unit_family.h"
#include "setup_check.h"
#include "unit_on_line.h"
#include "write_round.h"

class WriteRound;
class LiveRecorder;
class LiveStore;
class MyNotebook;
class SerialThread;
class WindowLinkDisplay;
class remcal;

class MyFrame : public wxFrame {
public:
    // The status line is a StatusLine (see status_line.h).
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

    MyFrame(const wxString& title, const wxString& da_version);
    ~MyFrame() override;

    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnReboot(wxCommandEvent& event);
    void OnOnline(wxCommandEvent& event);
    void OnRequest(wxCommandEvent& event);
    void OnProgram(wxCommandEvent& event);
    void OnSaveSetup(wxCommandEvent& event);
    void OnOpenSetup(wxCommandEvent& event);
    void OnDiag(wxCommandEvent& event);
    void OnSpy(wxCommandEvent& event);
    void OnSaveTraffic(wxCommandEvent& event);
    void OnSaveReadings(wxCommandEvent& event);
    void OnTrend(wxCommandEvent& event);
    void OnFreq(wxCommandEvent& event);
    void OnNewUnit(wxCommandEvent& event);
    void OnUnitVersion(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnAssignDevices(wxCommandEvent& event);
    void OnPort(wxCommandEvent& event);
    void OnBaud(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnShowWindow(wxShowEvent& event);
    void OnMenuHighlight(wxMenuEvent& event);

    // Exit: stops the link, then closes the window.
    void quit();
    // Closes the port while the window can still show it (the device's
    // settings go back), then stops the serial thread and waits for it.
    // Every wait and command after it finds the window going.
    void stop_link();
    // Alt and `letter` ('D', 'F', 'P'): runs the command the menus show for
    // it; false when the key is none of those or the window takes no input.
    bool run_command_key(int letter);
    // How the last Send's round ended.
    const RoundResult& last_round_result() const { return last_round; }
    int ComChoice();
    // Assign Devices over `parent`: saves the technician's choice, or says
    // why it could not. True when it saved.
    bool assign_devices(wxWindow* parent);
    // Writes the raw-traffic page's text, as it shows, to the file `path`,
    // replacing it whole; a failure is shown in a box naming the file and
    // the reason. True when saved.
    bool save_traffic(const wxString& path);
    // Writes the live readings recorded as CSV to the file `path`, replacing
    // it whole; a failure is shown in a box naming the file and the reason.
    // True when saved.
    bool save_readings(const wxString& path);
    // The live readings recorded since the first Diag.
    const LiveStore& live_readings() const { return *live_store; }

    MyNotebook* notebook() const { return nbook; }
    // Picks the file for Save Setup (`save`) or Open Setup: a path, or empty
    // for none. The file dialog by default; GTK's file chooser cannot be
    // answered without a person, so the window's tests put their own here.
    using SetupFileChooser = std::function<wxString(bool save, const wxString& suggested_name)>;
    void set_setup_file_chooser(SetupFileChooser chooser) { setup_file_chooser = std::move(chooser); }
    SerialThread* serial_thread() const { return da_s_thread; }
    remcal* model() const { return da_cal; }
    // The COM port digit the connect sequence asked for, and the Port menu's.
    int connect_port() const { return portNumber; }
    char menu_port() const { return selected_port; }
    int menu_baud() const { return selected_baud; }
protected:
    bool TryBefore(wxEvent& event) override;

private:
    // Applies what the serial thread has handed over to the display.
    void apply_link_changes();
    void do_layout();
    wxMenuBar* build_menu_bar();
    void install_command_keys();
    void pause_for_link(int ms);
    void sleep_painting(int ms);
    // The connect sequence's steps: the port choice and the open (false
    // when the program ends), and the wait for the unit's identification.
    bool open_chosen_port();
    enum class Connected { identified, ended, port_lost };
    Connected follow_identification();
    void adapt_form_to_unit();
    // The Port menu marks (and Open reopens) COM port `port` ('1' to '9') at
    // `baud`: the port and rate the unit answered on.
    void mark_port_in_use(char port, int baud);
    // The software checks for the unit on the present connection: its
    // refusal text, empty when it passes (and is then counted as checked).
    wxString check_unit_software();
    // What the model knows of the unit, read under its lock.
    struct UnitIdentity {
        UnitFamily family;
        wxString type;  // the family's name, for texts; empty before any
        int seq;
        int rev;
        bool has_OAT_cal;
    };
    // A refusal in its box; false when there is none.
    bool show_refusal(const UnitRefusal& refusal);
    // Why the form's setup cannot go to the unit on the line now (its
    // software refused, the port closed, a unit not identified, a setup not
    // read), in its box ending in `nothing_done`; false when it can.
    bool refuse_to_write(const wxString& nothing_done);
    // A box saying the port is closed and how to open it, for a command
    // that would only queue lines nobody reads; false when the port is open.
    bool refuse_closed_port(const wxString& nothing_done);
    // The serial thread identifies the unit after an open.
    bool unit_being_identified() const;
    // The operator is told how a round that went to its end ended.
    void tell_round_end(const RoundResult& result, const wxString& nothing_done);
    // The fields a block was read back not to hold as sent, a line each.
    wxString not_held_text(const RoundResult& result) const;
    // The form's fields whose values differ from what the unit was read to
    // hold, as "caption: form value (unit's value)" lines; empty when none.
    wxString unsent_changes() const;
    // Runs `round` to its end with `progress` up, each block's line shown
    // on the list page as it goes, and brings the model (and the form) to
    // what the unit holds: true when it ended done. A refused block gets its
    // box over the progress; Cancel gives the round up. The caller tells
    // the end (tell_round_end) once the progress dialog has gone.
    bool run_round(WriteRound& round, wxProgressDialog& progress);
    // Why the form's setup would not go into the unit on the line as it is
    // (its programming rules, numbers its fuel block cannot carry).
    SetupRefusal form_refusal() const;
    // The form's refusal in its box, ending in `nothing_done`; false when
    // the form can go to the unit as it is.
    bool refuse_form_for_unit(const wxString& nothing_done);
    // The notebook's pages, in their order.
    enum Page { setup_page = 0, list_page = 1, diag_page = 2, spy_page = 3, trend_page = 4 };
    // The setup files' dialogs: a path, or empty when the operator cancelled.
    wxString choose_setup_file(bool save, const wxString& suggested_name);
    void queue_setup_request();
    UnitIdentity unit_identity() const;
    UnitFamily unit_family() const { return unit_identity().family; }

    wxString app_version;
    wxString last_input_line;
    // Owned by the frame: the model is deleted by the destructor, once the
    // serial thread has ended and been deleted by stop_link. The notebook is
    // a child window, which the toolkit destroys with the frame.
    remcal* da_cal = nullptr;
    MyNotebook* nbook = nullptr;
    SerialThread* da_s_thread = nullptr;
    int portNumber;
    int selected_baud;
    char selected_port;

    std::unique_ptr<WindowLinkDisplay> link_display;
    // The live data recorded, on its way from the serial thread to the
    // display; they outlive the thread (stop_link).
    std::unique_ptr<LiveStore> live_store;
    std::unique_ptr<LiveRecorder> live_recorder;
    bool thread_running = false;
    bool stopped = false;
    SetupFileChooser setup_file_chooser;

    // The connect sequence is running: it checks the unit itself.
    bool connecting = false;
    // The operator left the rate to the program (the start-up baud dialog
    // closed) and has picked none in the Port menu since: Port > Open then
    // searches for it again when the unit is silent.
    bool rate_left_to_program = false;
    // The part and serial numbers typed for a report that was not printed,
    // and the unit they were typed for: offered again at its next Print.
    wxString unprinted_part_num;
    wxString unprinted_serial_num;
    UnitAnswers unprinted_for;
    // How the last Send's round ended: which blocks the unit took.
    RoundResult last_round;

    wxDECLARE_EVENT_TABLE();
};
