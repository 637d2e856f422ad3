// MyFrame: Diag > Trend, and File > Save Readings, the live readings
// recorded since the first Diag into a CSV file.
#include <memory>
#include <string>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "live_store.h"
#include "my_frame.h"
#include "note_book.h"
#include "readings_csv.h"
#include "save_file_dialog.h"
#include "trend_page.h"

void MyFrame::OnTrend(wxCommandEvent&)
{
    nbook->ChangeSelection(trend_page);
    // The keys go on at once: Space ticks a reading, Tab reaches the span
    // and Pause.
    nbook->trend_page()->reading_list()->SetFocus();
}

void MyFrame::OnSaveReadings(wxCommandEvent&)
{
    if (live_store->frames_added() == 0) {
        wxMessageBox("No live readings have been recorded yet: Diag (Alt-D) asks the unit for them.\n"
                     "Nothing has been saved.",
                     "Save Readings", wxOK | wxICON_NONE, this);
        return;
    }
    const wxString path = ask_save_path(this, "Save Readings", "quorvex-readings-%Y%m%d-%H%M%S.csv",
                                        "CSV files (*.csv)|*.csv|All files|*");
    if (!path.empty())
        save_readings(path);
}

bool MyFrame::save_readings(const wxString& path)
{
    std::string error;
    // A full store takes a second or two to write.
    std::unique_ptr<wxBusyCursor> busy = std::make_unique<wxBusyCursor>();
    const bool saved = save_readings_csv(*live_store, path.utf8_string(), &error);
    busy.reset();
    if (saved) {
        SetStatusText("Readings saved", 0);
        return true;
    }
    wxMessageBox("The readings were not saved to " + path + ".\n\n" + wxString::FromUTF8(error),
                 "Save Readings", wxOK | wxICON_ERROR, this);
    return false;
}
