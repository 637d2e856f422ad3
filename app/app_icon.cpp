/*
 * Rasterises the embedded SVG text at one fixed size.
 */
#include "app_icon.h"

#include <wx/bmpbndl.h>

#include "app_icon_svg.h"

wxIcon sample_icon()
{
    return wxBitmapBundle::FromSVG(app_icon_svg, wxSize(48, 48)).GetIcon(wxSize(48, 48));
}
