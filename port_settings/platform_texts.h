// How this platform's ports and files are named in help texts and dialogs.
// Macros, so that they join the literals of a help text.
#pragma once

#ifdef _WIN32
// The device COM port n opens when nothing else is set.
#define QUORVEX_FALLBACK_DEVICE "\\\\.\\COM<n>"
// Where the settings file is when its folder cannot be worked out.
#define QUORVEX_SETTINGS_FILE "%APPDATA%\\quorvex\\quorvex.conf"
// How a USB adapter is saved, so that it is found again.
#define QUORVEX_ADAPTER_KEPT                                                      \
    "Pick the device each COM port opens. A USB adapter is kept by its device\n" \
    "instance (with its serial number), so it is found again in any USB socket\n" \
    "under whatever COM number Windows gives it there."
// How a device path named on the command line begins, and how help calls it.
#define QUORVEX_DEVICE_PATH_START "\\\\.\\"
#define QUORVEX_DEVICE_PATH "device path (\\\\.\\NAME)"
#define QUORVEX_DEVICE_PATH_HELP "device PATH (\\\\.\\NAME)"
#else
#define QUORVEX_FALLBACK_DEVICE "/dev/ttyS<n-1>"
#define QUORVEX_SETTINGS_FILE "~/.config/quorvex/quorvex.conf"
#define QUORVEX_ADAPTER_KEPT                                                 \
    "Pick the device each COM port opens. A USB adapter is kept by its\n" \
    "/dev/serial/by-id name, so it is found again in any USB socket."
#define QUORVEX_DEVICE_PATH_START "/"
#define QUORVEX_DEVICE_PATH "device path from the root"
#define QUORVEX_DEVICE_PATH_HELP "device PATH (from the root)"
#endif
