// Replacing a file whole: the new text is written beside it, on disk, then
// renamed over it, so a reader sees the old file or the new one, never a
// part, whatever happens midway (a crash, a full disk).
#pragma once

#include <string>

// The file a replacement of `path` writes: where the link at `path` leads,
// link by link, so that a file kept elsewhere stays there; `path` itself
// when it is no link (or the links go round in a circle).
std::string file_behind_links(const std::string& path);

// Replaces the file behind `path` with one holding `text`. The new file
// keeps the mode of the one it replaces; a new one gets what the umask
// allows. The folder must exist. False, with *error saying why ("FILE:
// reason"), when it could not; the old file then stays as it was.
bool replace_file_whole(const std::string& path, const std::string& text, std::string* error);
