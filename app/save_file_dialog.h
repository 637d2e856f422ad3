// The question where to save a file the program writes from what it shows
// (the raw traffic, the readings recorded): a name made of the time now,
// asking before a file is replaced.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

// The path picked, or empty when the operator cancelled. `timed_name` is a
// strftime pattern for the name offered ("quorvex-traffic-%Y%m%d-%H%M%S.txt").
wxString ask_save_path(wxWindow* parent, const wxString& title, const wxString& timed_name, const wxString& wildcard);
