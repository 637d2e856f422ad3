/*
 * Handles the program's own options in two passes over the arguments. The first looks only at
 * argv[1] and either answers it or declines; the second then walks whatever was declined, removes
 * the log option and closes the gap it leaves. In both, a negative result lets main go on, and 0
 * or more becomes the exit status.
 */
#include "command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "main.h"
#include "platform_texts.h"
#include "port_listing.h"
#include "settings_file.h"
#include "traffic_log.h"

namespace {

void print_help()
{
    // An empty path means no settings file can be located; the help then prints the fixed
    // QUORVEX_SETTINGS_FILE text instead.
    const std::string settings = settings_file_path();
    std::printf("Usage: quorvex [--log FILE]\n"
                "       quorvex --list-ports | --help | --version\n"
                "Configures and diagnoses VENTRIX and MAVRODEK avionics units over an RS-232\n"
                "line. Without --list-ports, --help or --version it opens its window.\n"
                "\n"
                "  --log FILE    append to FILE every line sent to the unit and received from\n"
                "                it, and the port's opening and closing, each with the local\n"
                "                time to the millisecond\n"
                "  --list-ports  print the device each COM port opens, where that came from,\n"
                "                whether it is present and what it is, then the serial\n"
                "                devices present that no COM port opens\n"
                "  -h, --help    print this help\n"
                "  --version     print the program's version\n"
                "\n"
                "COM port n opens the device named by the environment variable QUORVEX_COM<n>\n"
                "when it is set; otherwise the device assigned with Port > Assign Devices,\n"
                "saved in %s;\n"
                "otherwise " QUORVEX_FALLBACK_DEVICE ".\n",
                settings.empty() ? QUORVEX_SETTINGS_FILE : settings.c_str());
}

}  // namespace

int answer_without_window(int argc, char** argv)
{
    if (argc < 2)
        return -1;
    const char* const option = argv[1];
    // "-h" as every Linux program takes it; the toolkit would answer it
    // with a usage of its own that knows nothing of ours.
    const bool help = std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0;
    const bool ours = std::strcmp(option, "--list-ports") == 0 || help || std::strcmp(option, "--version") == 0;
    if (!ours)
        return -1;  // the toolkit's own options, such as --display
    // argc counts the program name, so 2 is the option alone; "--version x" makes it 3 and is
    // refused before anything reaches standard output.
    if (argc > 2) {
        std::fprintf(stderr, "quorvex: %s takes no other argument\n", option);
        return 2;
    }
    if (help)
        print_help();
    else if (std::strcmp(option, "--version") == 0)
        std::printf("quorvex %s (VENTRIX/MAVRODEK setup utility V %s)\n", QUORVEX_VERSION, app_version_text);
    else
        std::fputs(port_list_text(com_routes(load_port_assignments()), scan_serial_devices()).c_str(), stdout);
    // Output is buffered, so a failed write, to a full disk for instance, may only show at the
    // flush; the status is then 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int take_log_option(int* argc, char** argv, std::shared_ptr<TrafficLog>* log)
{
    const char* path = nullptr;
    // The next free slot in argv, compacted in place. It never passes i, so no unread argument is
    // overwritten. With "quorvex --log f --display :1", slots 1 and 2 receive "--display" and
    // ":1", and *argc ends as 3.
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const char* const argument = argv[i];
        const char* named = nullptr;
        if (std::strcmp(argument, "--log") == 0) {
            if (i + 1 == *argc) {
                std::fprintf(stderr, "quorvex: --log needs a file\n");
                return 2;
            }
            // Takes the next argument whatever it looks like, even with a leading dash, and moves
            // i past it.
            named = argv[++i];
        } else if (std::strncmp(argument, "--log=", 6) == 0) {
            named = argument + 6;
        } else {
            argv[kept++] = argv[i];
            continue;
        }
        if (path != nullptr) {
            std::fprintf(stderr, "quorvex: --log given twice\n");
            return 2;
        }
        path = named;
    }
    // Without the option each argument was copied onto itself, so argv and *argc are unchanged.
    if (path == nullptr)
        return -1;
    // Restores the null that ends argv. At least one argument was removed, so this slot lies below
    // the old *argc.
    argv[kept] = nullptr;
    *argc = kept;
    std::string error;
    std::unique_ptr<TrafficLog> opened = TrafficLog::open(path, &error);
    if (!opened) {
        std::fprintf(stderr, "quorvex: %s\n", error.c_str());
        return 2;
    }
    *log = std::move(opened);
    return -1;
}
