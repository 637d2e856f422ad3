/*
 * Hands out the C library's argv[0] without its folder part.
 */
#include "program_name.h"

#include <cerrno>

const char* program_name()
{
    return program_invocation_short_name;
}
