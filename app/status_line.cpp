#include "status_line.h"

void StatusLine::DoUpdateStatusText(int field)
{
    wxRect area;
    if (GetFieldRect(field, area))
        RefreshRect(area);
}
