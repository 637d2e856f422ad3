// Numbers in the "C" locale, whatever the desktop's: the unit's readings and
// the form's decimals always use '.' as their decimal point. One file per
// platform (c_locale_posix.cpp, c_locale_windows.cpp).
#pragma once

// Switches the calling thread's number formatting to the "C" locale for the
// life of the object.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    struct Saved;
    Saved* saved;
};

// strtod in the "C" locale.
double c_strtod(const char* text);
