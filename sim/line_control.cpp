/*
 * Turns one line of text into a LineFault. parse_line_fault reads the verb and then its arguments;
 * for send, the rest of the line goes through decode_escapes. An unknown verb or an argument out
 * of range leaves the kind at unknown.
 */
#include "line_control.h"

#include <cstdlib>
#include <sstream>

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string decode_escapes(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char what = text[i + 1];
        if (what == 'r' || what == 'n' || what == '\\') {
            out += what == 'r' ? '\r' : what == 'n' ? '\n' : '\\';
            ++i;
        } else if (what == 'x' && i + 3 < text.size() && hex_digit(text[i + 2]) >= 0 &&
                   hex_digit(text[i + 3]) >= 0) {
            // For \x41 this is 4 * 16 + 1 = 65, the letter A. The condition above has made sure
            // that both digits exist.
            out += static_cast<char>(hex_digit(text[i + 2]) * 16 + hex_digit(text[i + 3]));
            i += 3;
        } else {
            // Keeps only the backslash; the next round copies the character after it.
            out += text[i];
        }
    }
    return out;
}

LineFault parse_line_fault(const std::string& line)
{
    LineFault fault;
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "unplug" || verb == "plug") {
        fault.kind = verb == "unplug" ? LineFault::unplug : LineFault::plug;
    } else if (verb == "noise") {
        if (words >> fault.seconds && fault.seconds > 0 && fault.seconds <= 3600)
            fault.kind = LineFault::noise;
    } else if (verb == "fill") {
        long count = 0;
        char fill = 0;
        // Reading a char skips blanks, so "fill 3 a" gives "aaa" and a blank cannot be the fill
        // character.
        if (words >> count >> fill && count > 0 && count <= 100000000) {
            fault.kind = LineFault::send;
            fault.bytes.assign(static_cast<std::size_t>(count), fill);
        }
    } else if (verb == "send") {
        // Skips the verb and one separator; further blanks belong to the text. For a bare "send"
        // start is 5, past the size of 4, and the fault stays unknown.
        const std::size_t start = line.find("send") + 5;
        if (start <= line.size()) {
            fault.kind = LineFault::send;
            fault.bytes = decode_escapes(line.substr(start));
        }
    }
    return fault;
}
