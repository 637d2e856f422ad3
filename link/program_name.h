// The program's own name, which its messages on standard error begin with:
// "quorvex" or "quorvex-cli". One file a system (program_name_posix.cpp,
// program_name_windows.cpp).
#pragma once

const char* program_name();
