/*
 * Plays a serial adapter that can be plugged in and pulled out while the program runs, keeping a
 * link at a fixed path to whichever device is current. The line pointer is null while the adapter
 * is out, and the methods that use the line check it. The caller polls with watch(), reads, hands
 * over the answers with deliver() and then calls carry(), which sends the bytes and noise that
 * apply() ordered.
 */
#include "usb_adapter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool links_to(const std::string& link, const std::string& target)
{
    char points_to[512];
    const ssize_t length = readlink(link.c_str(), points_to, sizeof points_to);
    // readlink() adds no terminating zero, so the text is built from the returned length.
    return length > 0 && std::string(points_to, static_cast<std::size_t>(length)) == target;
}

}  // namespace

UsbAdapter::UsbAdapter(std::string link, std::function<void(const std::string&)> remark_on)
    : link_path(std::move(link)), remark(std::move(remark_on))
{
}

UsbAdapter::~UsbAdapter()
{
    // The link is removed only while it still points to this device; another run may have taken
    // the path over.
    if (line && !link_path.empty() && links_to(link_path, line->device()))
        unlink(link_path.c_str());
}

bool UsbAdapter::plug_in()
{
    line = std::make_unique<PtyLine>();
    if (link_path.empty())
        return true;
    // Only a link is replaced (one left by an earlier device or run).
    struct stat existing {};
    // lstat() looks at the link itself, so one whose device is gone is still found and replaced.
    if (lstat(link_path.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode))
        unlink(link_path.c_str());
    if (symlink(line->device().c_str(), link_path.c_str()) == 0)
        return true;
    std::fprintf(stderr, "quorvex-unitsim: cannot link %s to %s: %s\n", link_path.c_str(), line->device().c_str(),
                 std::strerror(errno));
    return false;
}

void UsbAdapter::pull_out()
{
    line.reset();
    if (!link_path.empty())
        unlink(link_path.c_str());
    // Faults ordered before the pull must not reach the next device.
    outbox.clear();
    noise_until = {};
    remark("adapter pulled out");
}

const std::string& UsbAdapter::device() const
{
    static const std::string none;
    return line ? line->device() : none;
}

pollfd UsbAdapter::watch(SimClock::time_point now) const
{
    // poll() skips a negative descriptor, so the caller's array keeps its shape.
    if (!line)
        return {-1, 0, 0};
    // Asking for POLLOUT with nothing to send would make poll() return at once on a writable line,
    // again and again.
    const bool sending = now < noise_until || !outbox.empty();
    return {line->fd(), static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
}

std::string UsbAdapter::read_available()
{
    return line ? line->read_available() : std::string();
}

int UsbAdapter::line_rate() const
{
    return line ? line->line_rate() : 0;
}

void UsbAdapter::deliver(const std::string& answers)
{
    if (!line || answers.empty())
        return;
    const bool sent = line->write_some(answers);
    // Only the first drop in a row is remarked; a successful write arms the remark again.
    if (!sent && !line_full)
        remark("line full: the program is not reading; output dropped");
    line_full = !sent;
}

void UsbAdapter::carry(SimClock::time_point now)
{
    if (!line)
        return;
    // What the line does not take now stays for the next call.
    if (!outbox.empty())
        outbox.erase(0, line->write_available(outbox));
    if (now < noise_until) {
        std::string burst(4096, '\0');
        for (char& byte : burst)
            byte = static_cast<char>(random() & 0xFF);
        line->write_available(burst);
    }
}

bool UsbAdapter::apply(const LineFault& fault, SimClock::time_point now)
{
    switch (fault.kind) {
    case LineFault::unplug:
        if (line)
            pull_out();
        return true;
    case LineFault::plug:
        if (!line) {
            plug_in();
            remark("adapter plugged in on " + line->device());
        }
        return true;
    case LineFault::noise:
        // A new order replaces the end of a running burst instead of adding to it.
        noise_until =
            now + std::chrono::duration_cast<SimClock::duration>(std::chrono::duration<double>(fault.seconds));
        return true;
    case LineFault::send:
        // Bytes ordered while the adapter is out wait here until it is plugged in.
        outbox += fault.bytes;
        return true;
    case LineFault::unknown:
        break;
    }
    return false;
}
