// MyFrame: Spy > Save Traffic, the raw-traffic page's text into a file.
#include <string>
#include <wx/msgdlg.h>

#include "atomic_file.h"
#include "my_frame.h"
#include "note_book.h"
#include "save_file_dialog.h"

void MyFrame::OnSaveTraffic(wxCommandEvent&)
{
    const wxString path = ask_save_path(this, "Save Traffic", "quorvex-traffic-%Y%m%d-%H%M%S.txt",
                                        "Text files (*.txt)|*.txt|All files|*");
    if (!path.empty())
        save_traffic(path);
}

bool MyFrame::save_traffic(const wxString& path)
{
    // Read only after the dialog has closed, so the file gets the page as it stands then, not as
    // the command found it.
    const std::string text = nbook->spy_text().utf8_string();
    std::string error;
    if (replace_file_whole(path.utf8_string(), text, &error))
        return true;
    // The path comes first, so the box still names the file that failed even if the error's bytes
    // do not convert.
    wxMessageBox("The traffic was not saved to " + path + ".\n\n" + wxString(error.c_str(), *wxConvFileName),
                 "Save Traffic", wxOK | wxICON_ERROR, this);
    return false;
}
