// Where the settings file lives on this system, and making its folder: one
// file a system (settings_place_linux.cpp, settings_place_windows.cpp).
// settings_file_path itself is declared in settings_file.h.
#pragma once

#include <string>

// Makes the folder that holds `file`, and the folders above it that are
// missing. False, with *error saying why ("FOLDER: not a folder", the
// system's reason), when it cannot.
bool make_settings_folder(const std::string& file, std::string* error);
