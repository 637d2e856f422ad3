#include "command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "main.h"
#include "port_listing.h"
#include "settings_file.h"

namespace {

void print_help()
{
    const std::string settings = settings_file_path();
    std::printf("Usage: quorvex [--list-ports | --help | --version]\n"
                "Configures and diagnoses VENTRIX and MAVRODEK avionics units over an RS-232\n"
                "line. Without an option it opens its window.\n"
                "\n"
                "  --list-ports  print the device each COM port opens, where that came from,\n"
                "                whether it is present and what it is, then the serial\n"
                "                devices present that no COM port opens\n"
                "  -h, --help    print this help\n"
                "  --version     print the program's version\n"
                "\n"
                "COM port n opens the device named by the environment variable QUORVEX_COM<n>\n"
                "when it is set; otherwise the device assigned with Port > Assign Devices,\n"
                "saved in %s;\n"
                "otherwise /dev/ttyS<n-1>.\n",
                settings.empty() ? "~/.config/quorvex/quorvex.conf" : settings.c_str());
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
    return std::fflush(stdout) == 0 ? 0 : 1;
}
