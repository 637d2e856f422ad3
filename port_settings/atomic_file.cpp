/*
 * Passes text held in memory to the piecewise overload as a single piece.
 */
#include "atomic_file.h"

bool replace_file_whole(const std::string& path, const std::string& text, std::string* error)
{
    bool given = false;
    return replace_file_whole(
        path,
        [&](std::string& piece) {
            // Without this the writing loop would repeat the text.
            if (given)
                return false;
            piece = text;
            given = true;
            return true;
        },
        error);
}
