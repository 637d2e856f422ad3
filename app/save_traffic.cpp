// MyFrame: Spy > Save Traffic, the raw-traffic page's text into a file.
#include <string>
#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "atomic_file.h"
#include "my_frame.h"
#include "note_book.h"

void MyFrame::OnSaveTraffic(wxCommandEvent&)
{
    // The suggested name carries the local time to the second, so saves made at different seconds
    // do not propose the same file.
    wxFileDialog dialog(this, "Save Traffic", wxEmptyString,
                        wxDateTime::Now().Format("quorvex-traffic-%Y%m%d-%H%M%S.txt"),
                        "Text files (*.txt)|*.txt|All files|*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_OK)
        save_traffic(dialog.GetPath());
}

// Tells the operator of a failure itself, which is why OnSaveTraffic can drop the result.
bool MyFrame::save_traffic(const wxString& path)
{
    // Taken once the path is chosen, so it is the page as it stands then.
    const std::string text = nbook->spy_text().utf8_string();
    std::string error;
    if (replace_file_whole(path.utf8_string(), text, &error))
        return true;
    wxMessageBox("The traffic was not saved to " + path + ".\n\n" + wxString(error.c_str(), *wxConvFileName),
                 "Save Traffic", wxOK | wxICON_ERROR, this);
    return false;
}
