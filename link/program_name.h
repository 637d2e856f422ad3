// The program's own short name, for what it tells on standard error:
// "quorvex" or "quorvex-cli". One file per platform.
#pragma once

const char* program_name();
