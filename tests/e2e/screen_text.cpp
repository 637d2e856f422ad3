/*
 * Turns the program's text picture of its windows into lists that tests can query. Parsing goes
 * line by line, and a window line sets the title that the item lines after it inherit, so the
 * order of lines matters. The lookups then scan the items in picture order; of these, only the two
 * shows functions pass over hidden items.
 */
#include "screen_text.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Any escaped character other than n or r stands for itself, so a doubled backslash gives one; a
// lone backslash at the end is kept.
std::string unescape(const std::string& text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            plain += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

}  // namespace

ScreenText ScreenText::parse(const std::string& picture)
{
    ScreenText screen;
    screen.raw = picture;
    std::istringstream lines(picture);
    std::string window;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        std::string kind = line.substr(0, space);
        std::string rest = line.substr(space + 1);
        if (kind == "window") {
            window = unescape(rest);
            screen.windows.push_back(window);
            continue;
        }
        if (kind == "dialog") {
            // Without a bar, substr takes the whole rest as the title and the message stays empty.
            const std::size_t bar = rest.find(" | ");
            screen.dialogs.push_back({unescape(rest.substr(0, bar)),
                                      bar == std::string::npos ? std::string() : unescape(rest.substr(bar + 3))});
            continue;
        }
        ScreenItem item;
        item.window = window;
        // The marks come off from the end, star before minus: "text-*" gives a hidden, focused
        // "text", while "text*-" would leave the kind as "text*".
        item.focused = !kind.empty() && kind.back() == '*';
        if (item.focused)
            kind.pop_back();
        item.hidden = !kind.empty() && kind.back() == '-';
        if (item.hidden)
            kind.pop_back();
        item.kind = kind;
        int used = 0;
        // Exactly one blank follows the place: a text may begin with blanks.
        if (std::sscanf(rest.c_str(), "%d,%d,%d,%d%n", &item.x, &item.y, &item.width, &item.height, &used) < 4)
            continue;
        // For "10,20,80,24 [Full Fuel] 99.9", used is 11 and the rest starts at the bracket. The
        // min keeps substr from throwing when the line ends right after the height.
        rest = rest.substr(std::min(rest.size(), static_cast<std::size_t>(used) + 1));
        if (!rest.empty() && rest.front() == '[') {
            // Sought before unescaping; a bracket never closed this way stays part of the text.
            const std::size_t close = rest.find("] ");
            if (close != std::string::npos) {
                item.name = unescape(rest.substr(1, close - 1));
                rest = rest.substr(close + 2);
            } else if (rest.back() == ']') {
                item.name = unescape(rest.substr(1, rest.size() - 2));
                rest.clear();
            }
        }
        item.text = unescape(rest);
        screen.items.push_back(item);
    }
    return screen;
}

// The pointer goes into items, so it holds only while this ScreenText lives and its items are
// unchanged.
const ScreenItem* ScreenText::field(const std::string& kind, const std::string& name) const
{
    for (const ScreenItem& item : items) {
        if (item.kind == kind && item.name == name)
            return &item;
    }
    return nullptr;
}

bool ScreenText::shows(const std::string& kind, const std::string& text) const
{
    return std::any_of(items.begin(), items.end(), [&](const ScreenItem& item) {
        return item.kind == kind && !item.hidden && item.text == text;
    });
}

bool ScreenText::shows_part(const std::string& kind, const std::string& part) const
{
    return std::any_of(items.begin(), items.end(), [&](const ScreenItem& item) {
        return item.kind == kind && !item.hidden && item.text.find(part) != std::string::npos;
    });
}

bool ScreenText::has_window(const std::string& title) const
{
    return std::find(windows.begin(), windows.end(), title) != windows.end();
}

std::string ScreenText::status() const
{
    for (const ScreenItem& item : items) {
        if (item.kind == "status")
            return item.text;
    }
    return std::string();
}
