// The program's entry point: the toolkit's GUI entry with MyApp.
#include "main.h"

wxIMPLEMENT_APP(MyApp);
