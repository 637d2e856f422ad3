// Replacing a file whole: the new text is written beside it, on disk, then
// renamed over it, so a reader sees the old file or the new one, never a
// part, whatever happens midway (a crash, a full disk). One file a system
// (atomic_file_linux.cpp, atomic_file_windows.cpp).
#pragma once

#include <functional>
#include <string>

// The file a replacement of `path` writes: where the link at `path` leads,
// link by link, so that a file kept elsewhere stays there; `path` itself
// when it is no link (or the links go round in a circle), and always on
// Windows.
std::string file_behind_links(const std::string& path);

// Replaces the file behind `path` with one holding `text`. On Linux the new
// file keeps the mode of the one it replaces, and a new one gets what the
// umask allows; on Windows it takes the rights of its folder. The folder
// must exist. False, with *error saying why ("FILE:
// reason"), when it could not; the old file then stays as it was.
bool replace_file_whole(const std::string& path, const std::string& text, std::string* error);

// The same with the text made piece by piece as it is written, for a large
// file that is not to be held whole in memory: `next_piece` puts the next
// piece into its string and returns false once there is none.
using TextPieces = std::function<bool(std::string& piece)>;
bool replace_file_whole(const std::string& path, const TextPieces& next_piece, std::string* error);
