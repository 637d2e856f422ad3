#include "app_icon.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

wxIcon sample_icon()
{
    wxBitmap picture(48, 48, 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(wxBrush(wxColour(236, 240, 244)));
        dc.Clear();
        // The body: a dark blue rounded square.
        dc.SetPen(wxPen(wxColour(16, 40, 88), 1));
        dc.SetBrush(wxBrush(wxColour(24, 62, 128)));
        dc.DrawRoundedRectangle(2, 6, 44, 36, 6);
        // A nine-pin plug's outline along the bottom.
        dc.SetBrush(wxBrush(wxColour(200, 208, 216)));
        dc.SetPen(wxPen(wxColour(120, 128, 136), 1));
        dc.DrawRoundedRectangle(12, 36, 24, 9, 3);
        dc.SetBrush(wxBrush(wxColour(60, 64, 70)));
        for (int pin = 0; pin < 5; ++pin)
            dc.DrawCircle(16 + pin * 4, 39, 1);
        for (int pin = 0; pin < 4; ++pin)
            dc.DrawCircle(18 + pin * 4, 42, 1);
        // The "Q".
        dc.SetPen(wxPen(*wxWHITE, 4));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawEllipse(12, 9, 22, 22);
        dc.DrawLine(26, 24, 34, 32);
        dc.SelectObject(wxNullBitmap);
    }
    wxIcon icon;
    icon.CopyFromBitmap(picture);
    return icon;
}
