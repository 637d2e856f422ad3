// Opening, closing and writing the port: the only code besides the read loop
// that touches the device, each operation under port_mutex.
#include "serial.h"

#include <cstdio>
#include <string>

#include "c_format.h"
#include "com_routes.h"
#include "line_bytes.h"
#include "program_name.h"
#include "traffic_log.h"

namespace {

const char* const parity_str[] = {"NONE", "ODD", "EVEN", "MARK", "SPAC"};
const char* const stop_str[] = {"1", "1.5", "2"};

}  // namespace

int SerialThread::open_port(char da_port, int ask_baud)
{
    const char digit = com_port_digit(da_port);
    const std::string portName = own_device.empty() ? std::string("COM") + digit : own_device;
    close_port();

    const std::string device = own_device.empty() ? com_device_path(digit) : own_device;
    // As the traffic log names the port: "COM3 /dev/ttyUSB0", or the device
    // a program gave.
    const std::string port_label = own_device.empty() ? portName + " " + device : device;
    OpenFailure failure;
    bool opened;
    bool configured = false;
    {
        wxMutexLocker lock(port_mutex);
        opened = comHandle->open(device, &failure);
        if (opened) {
            port_open = true;
            port_in_use = port_label;
            configured = comHandle->configure(ask_baud);
            // A freshly opened port starts empty: bytes that came in before,
            // at whatever rate, must not prefix the first reply.
            comHandle->discard_input();
            line_buffer.clear();
        }
    }
    if (!opened) {
        // A program that named the device itself tells the failure its own way.
        if (own_device.empty())
            std::fprintf(stderr, "%s: cannot open %s (%s): %s\n", program_name(), portName.c_str(),
                         device.c_str(), failure.reason.c_str());
        log_note(port_label + " cannot be opened: " + failure.reason);
        return da_display->ask_retry_open(failure) ? 1 : -1;
    }
    log_note(c_format("%s opened at %d baud%s", port_label.c_str(), ask_baud,
                      configured ? "" : ", which it refused: it keeps its own settings"));
    if (configured) {
        show_status(4, c_format("%s:%d:%d:%c:%s", portName.c_str(), ask_baud, dataBits,
                                parity_str[static_cast<int>(parity)][0], stop_str[static_cast<int>(stopBits)]));
        show_status(0, "COM port open");
    } else {
        std::fprintf(stderr, "%s: %s (%s) refused the line settings at %d baud; it keeps its own\n",
                     program_name(), portName.c_str(), device.c_str(), ask_baud);
    }
    return 0;
}

bool SerialThread::open_until_given_up(char port, int rate)
{
    for (;;) {
        const int answer = open_port(port, rate);
        if (answer == 0)
            return true;
        if (answer < 0 || stop_requested)
            break;
    }
    const std::string name = own_device.empty() ? std::string("COM") + com_port_digit(port) : own_device;
    show_status(0, name + " not opened");
    spy_append("// " + name + " not opened: given up");
    return false;
}

void SerialThread::close_port()
{
    close_port_because("port closed");
}

void SerialThread::close_port_because(const char* live_reason)
{
    {
        wxMutexLocker lock(port_mutex);
        if (!comHandle->is_open())
            return;
        // The bytes of the last write leave at the line's rate before the
        // settings go back (or the next open sets another rate).
        comHandle->drain();
        comHandle->close();
        port_open = false;
        log_note(port_in_use + " closed");
    }
    on_line->port_closed();
    show_status(0, "COM port closed");
    spy_append("// port closed");
    show(Show::live_stopped, live_reason);
}

void SerialThread::write_line(wxString* da_line)
{
    write_if_open(*da_line);
}

bool SerialThread::write_if_open(const wxString& line)
{
    const std::string bytes = line_bytes(line);
    PortIo result;
    {
        wxMutexLocker lock(port_mutex);
        if (!comHandle->is_open())
            return false;
        result = comHandle->write(bytes.data(), bytes.size());
        if (result != PortIo::done)
            log_note("the write failed: " + wxString(line).Trim());
        else if (traffic_log)
            traffic_log->sent(line);
    }
    if (result != PortIo::done)
        show_status(0, "s_wr fail !IOPending!");
    if (result == PortIo::device_gone)
        port_gone();
    return true;
}

// A device that has gone (adapter pulled out) fails every read and write
// for ever: close it the ordinary way, so that the operator sees it and the
// Port menu's Open works again once the adapter is back.
void SerialThread::port_gone()
{
    std::fprintf(stderr, "%s: the serial device has gone; closing the port\n", program_name());
    {
        wxMutexLocker lock(port_mutex);
        log_note(port_in_use + " has gone");
    }
    close_port_because("adapter pulled out");
}

void SerialThread::log_note(const wxString& text)
{
    if (traffic_log)
        traffic_log->note(text);
}
