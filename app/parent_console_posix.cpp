#include "parent_console.h"

// Standard output is the terminal's already.
void use_parent_console() {}
