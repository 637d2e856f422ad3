// What the program's windows show, read from the text picture the program
// writes when QUORVEX_UI_DUMP is set (see app/window_snapshot.h).
#pragma once

#include <string>
#include <vector>

struct ScreenItem {
    std::string window;  // title of the window it is in
    std::string kind;    // label, text, choice, button, box, tab, list, gauge, status
    bool hidden = false;
    bool focused = false;
    int x = 0, y = 0, width = 0, height = 0;
    std::string name;  // a form field's caption; empty for most
    std::string text;  // with "\n" for a line break

    int centre_x() const { return x + width / 2; }
    int centre_y() const { return y + height / 2; }
};

struct ScreenDialog {
    std::string title;
    std::string message;
};

struct ScreenText {
    std::vector<std::string> windows;
    std::vector<ScreenItem> items;
    std::vector<ScreenDialog> dialogs;
    std::string raw;

    static ScreenText parse(const std::string& picture);

    // The first item of `kind` named `name`; nullptr if none.
    const ScreenItem* field(const std::string& kind, const std::string& name) const;
    // Whether a shown item of `kind` holds `text` exactly.
    bool shows(const std::string& kind, const std::string& text) const;
    // Whether a shown item of `kind` contains `part`.
    bool shows_part(const std::string& kind, const std::string& part) const;
    bool has_window(const std::string& title) const;
    // The status bar's fields joined by " | ".
    std::string status() const;
};
