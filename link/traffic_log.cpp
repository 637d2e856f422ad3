/*
 * Appends traffic to a log file and makes up for failed writes later instead of reporting them to
 * the caller. Sent lines, received lines and notes all pass through append, which first ends a
 * line left cut short, then tells how many entries were lost, then writes its own. What is still
 * owed stays in line_open and lost between calls, under the mutex.
 */
#include "traffic_log.h"

#include <cstdio>
#include <utility>

#include "program_name.h"

std::unique_ptr<TrafficLog> TrafficLog::open(const std::string& path, std::string* error)
{
    std::unique_ptr<AppendFile> file = AppendFile::open(path, error);
    if (!file)
        return nullptr;
    return std::unique_ptr<TrafficLog>(new TrafficLog(std::move(file), path));
}

TrafficLog::TrafficLog(std::unique_ptr<AppendFile> opened, std::string path)
    : file(std::move(opened)), file_path(std::move(path))
{
}

TrafficLog::~TrafficLog() = default;

void TrafficLog::sent(const wxString& line)
{
    append(TrafficMark::sent, without_line_end(line));
}

void TrafficLog::received(const wxString& line)
{
    append(TrafficMark::received, line);
}

void TrafficLog::note(const wxString& text)
{
    append(TrafficMark::note, text);
}

void TrafficLog::append(TrafficMark mark, const wxString& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Stamped under the lock, so that the times go up with the lines.
    const LocalStamp now = local_stamp_now();
    // The rest of an entry cut short is never sent after it: a second write
    // could land behind another program's entry. Its line is ended instead.
    if (line_open) {
        if (!write_whole("\n")) {
            // The new entry is given up too; line_open stays set, so the next append tries the
            // line end again.
            ++lost;
            return;
        }
        line_open = false;
    }
    if (lost > 0) {
        const std::string note =
            lost == 1 ? std::string("the log fell behind: 1 entry before this one was not logged")
                      : "the log fell behind: " + std::to_string(lost) + " entries before this one were not logged";
        if (!write_whole(traffic_entry(now, TrafficMark::note, note))) {
            ++lost;
            return;
        }
        // Cleared only once the note is written whole. After two lost entries the note says 2; if
        // the entry below then fails, the count restarts at 1.
        lost = 0;
    }
    if (!write_whole(traffic_entry(now, mark, text)))
        ++lost;
}

bool TrafficLog::write_whole(const std::string& text)
{
    std::string reason;
    const long wrote = file->append(text, &reason);
    if (wrote == static_cast<long>(text.size()))
        return true;
    // A write that moved nothing must not hide an earlier cut: the line stays open until append
    // has written its end.
    line_open = line_open || wrote > 0;
    if (!failure_told) {
        std::fprintf(stderr, "%s: cannot write the traffic log %s: %s; later failures are not told\n",
                     program_name(), file_path.c_str(), wrote > 0 ? "an entry was cut short" : reason.c_str());
        failure_told = true;
    }
    return false;
}
