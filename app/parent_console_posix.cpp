#include "parent_console.h"

// Standard output is the terminal's already.
void use_parent_console() {}

// A terminal's signals end the program as Exit does, as on any Linux program.
void leave_parent_console() {}
