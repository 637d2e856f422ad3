// The notebook alone in a frame on the screen, 800 by 600 as the main window
// opens, for the tests of its pages.
#pragma once

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "note_book.h"
#include "remcal.h"

class NotebookOnScreen : public testing::Test {
protected:
    void SetUp() override
    {
        parent = new wxFrame(nullptr, wxID_ANY, "notebook");
        nb = new MyNotebook(parent, -1, &cal, wxDefaultPosition, wxDefaultSize, 0);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(nb, 1, wxEXPAND);
        parent->SetSizer(sizer);
        parent->SetSize(800, 600);
        parent->Show();
    }
    void TearDown() override { parent->Destroy(); }

    remcal cal;
    wxFrame* parent = nullptr;
    MyNotebook* nb = nullptr;
};
