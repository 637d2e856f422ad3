/*
 * Makes the "C" locale once, on first use, and installs it for the calling thread alone; the
 * scope's end puts the thread's previous locale back.
 */
#include "c_locale.h"

#include <cstdlib>
#include <locale.h>

namespace {

locale_t c_locale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

struct CLocaleScope::Saved {
    locale_t previous;
};

CLocaleScope::CLocaleScope() : saved(new Saved{uselocale(c_locale())}) {}

CLocaleScope::~CLocaleScope()
{
    uselocale(saved->previous);
    delete saved;
}

double c_strtod(const char* text)
{
    return strtod_l(text, nullptr, c_locale());
}
