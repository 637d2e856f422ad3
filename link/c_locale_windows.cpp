#include "c_locale.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

// The C runtime's locale is the process's unless a thread asks for its own;
// the thread takes its own for the scope, so that the other thread's
// formatting is never touched.
struct CLocaleScope::Saved {
    int per_thread_before;
    std::string numbers_before;
};

CLocaleScope::CLocaleScope() : saved(new Saved{_configthreadlocale(_ENABLE_PER_THREAD_LOCALE), "C"})
{
    if (const char* now = std::setlocale(LC_NUMERIC, nullptr))
        saved->numbers_before = now;
    std::setlocale(LC_NUMERIC, "C");
}

CLocaleScope::~CLocaleScope()
{
    std::setlocale(LC_NUMERIC, saved->numbers_before.c_str());
    _configthreadlocale(saved->per_thread_before);
    delete saved;
}

double c_strtod(const char* text)
{
    static const _locale_t c = _create_locale(LC_NUMERIC, "C");
    return _strtod_l(text, nullptr, c);
}
