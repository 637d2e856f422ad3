/*
 * Drives the real program through one test and turns what goes wrong into GoogleTest failures. The
 * waits and dialog steps call their ProgramSession namesakes, which report by return value, and
 * add a failure that says what was missing. Tests call start first, then connect, before they work
 * the main window. The print helpers follow one path: print_report works the dialogs by keyboard
 * and mouse, and the printed_ methods read the resulting output.pdf with the poppler tools.
 */
#include "e2e_session.h"

#include <iostream>
#include <thread>

#include "desktop.h"

// An empty string from the session means success. The ASSERT leaves only this function, so callers
// wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test too.
void E2eTest::start(const std::vector<std::string>& sim_args, const Options& options)
{
    const std::string failure = ProgramSession::start(sim_args, options);
    ASSERT_TRUE(failure.empty()) << failure;
}

void E2eTest::TearDown()
{
    // The picture and the report are taken before finish is called, and only if there is a
    // directory to put the picture in.
    if (HasFailure() && !dir.empty()) {
        // A picture of the screen, where ImageMagick is installed.
        try {
            run_and_read({"import", "-window", "root", path("failure.png")});
        } catch (const std::exception&) {
        }
        std::cerr << report();
    }
    finish(HasFailure());
}

// ADD_FAILURE marks the test failed but lets it run on. A caller that can't continue must wrap the
// result in ASSERT_TRUE.
bool E2eTest::wait_screen(const std::function<bool(const ScreenText&)>& ready, const std::string& what,
                          std::chrono::milliseconds limit)
{
    if (ProgramSession::wait_screen(ready, limit))
        return true;
    ADD_FAILURE() << "the program never showed " << what;
    return false;
}

// Returns 0 after recording the failure, so the caller still has to check the id if it depends on
// it.
unsigned long E2eTest::wait_window(const std::string& title, std::chrono::milliseconds limit)
{
    const unsigned long window = ProgramSession::wait_window(title, limit);
    if (window == 0)
        ADD_FAILURE() << "no window titled \"" << title << "\"";
    return window;
}

unsigned long E2eTest::ready_window(const std::string& title)
{
    const unsigned long window = ProgramSession::ready_window(title);
    if (window == 0)
        ADD_FAILURE() << "the window \"" << title << "\" never showed its controls";
    return window;
}

bool E2eTest::wait_unit_log(const std::string& wanted, std::chrono::milliseconds limit)
{
    if (ProgramSession::wait_unit_log(wanted, limit))
        return true;
    ADD_FAILURE() << "the unit's log never had \"" << wanted << "\"";
    return false;
}

void E2eTest::choose_port_and_baud(const std::string& baud)
{
    EXPECT_TRUE(ProgramSession::choose_port_and_baud(baud)) << "the port or baud dialog did not come";
}

// A missing dialog is a non-fatal failure, so the wait for the setup still runs and may report a
// second one.
void E2eTest::connect(const std::string& baud, std::chrono::milliseconds limit)
{
    choose_port_and_baud(baud);
    ASSERT_TRUE(wait_screen(connected, "the unit's setup read", limit));
}

void E2eTest::print_report(const std::string& part, const std::string& serial, bool all_pages,
                           const PaperChoice& paper)
{
    desktop::press(main_window(), "ctrl+p");
    const unsigned long part_number = ready_window("Enter the units' part number");
    desktop::type(part_number, part);
    desktop::press(part_number, "Return");
    const unsigned long serial_number = ready_window("Enter the units' serial number");
    desktop::type(serial_number, serial);
    desktop::press(serial_number, "Return");
    // The printer list fills in after the dialog shows. Each Print is given
    // time to close the dialog: a key pressed after it has gone would reach
    // the main window, where Alt-P is the Print command again.
    const unsigned long print_dialog = wait_window("Print");
    // Up to 20 tries, each with a 500 ms pause and then at most 15 x 200 ms for the dialog to
    // close.
    for (int tries = 0; tries < 20 && desktop::find_window("Print") != 0; ++tries) {
        std::this_thread::sleep_for(500ms);
        desktop::click_in(print_dialog, 80, 86);
        // The paper is set on the first try only: the Down keys move from the current entry, so a
        // second round would step past the wanted size.
        if (tries == 0 && (paper.sizes_after_a4 != 0 || paper.landscape))
            set_paper(print_dialog, paper);
        if (all_pages)
            desktop::press(print_dialog, "alt+a");
        desktop::press(print_dialog, "alt+p");
        for (int waits = 0; waits < 15 && desktop::find_window("Print") != 0; ++waits)
            std::this_thread::sleep_for(200ms);
    }
}

void E2eTest::set_paper(unsigned long print_dialog, const PaperChoice& paper)
{
    // A click opens a list's menu; Escape closes it and leaves the list
    // focused, where each Down picks the next entry.
    const auto step_down = [&](int x, int y, int steps) {
        desktop::click_in(print_dialog, x, y);
        desktop::press(print_dialog, "Escape");
        for (int i = 0; i < steps; ++i)
            desktop::press(print_dialog, "Down");
    };
    desktop::click_in(print_dialog, 139, 17);  // the Page Setup tab
    // Steps count from the entry already selected: 2 presses Down twice, and 0 leaves the size as
    // it is.
    step_down(518, 208, paper.sizes_after_a4);  // Paper size
    step_down(518, 248, paper.landscape ? 1 : 0);  // Orientation: Portrait, then Landscape
    desktop::click_in(print_dialog, 45, 17);  // back to General, where the range is
}

std::vector<std::string> E2eTest::printed_pages(std::chrono::milliseconds limit)
{
    // pdftotext ends each page with a form feed.
    const std::string text = printed_text(limit);
    std::vector<std::string> pages;
    // Text after the last form feed is dropped: "a\fb\f" gives "a" and "b", and empty text gives
    // no pages.
    for (std::size_t start = 0, end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
        pages.push_back(text.substr(start, end - start));
    return pages;
}

std::string E2eTest::printed_page_size()
{
    const std::string info = run_and_read({"pdfinfo", path("output.pdf")});
    const std::string label = "Page size:";
    const std::size_t at = info.find(label);
    if (at == std::string::npos)
        return std::string();
    // pdfinfo names some sizes after it: "841.89 x 595.276 pts (A4)".
    const std::size_t from = info.find_first_not_of(' ', at + label.size());
    const std::string points = " pts";
    // Keeps the unit but not the size's name: the example above gives "841.89 x 595.276 pts".
    return info.substr(from, info.find(points, from) + points.size() - from);
}

// Reads the file again every 200 ms until "Completed By" appears. At the limit it returns whatever
// was read last without a failure, so the caller's own checks must catch an incomplete report.
std::string E2eTest::printed_text(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string text = run_and_read({"pdftotext", "-raw", path("output.pdf"), "-"});
    while (text.find("Completed By") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(200ms);
        text = run_and_read({"pdftotext", "-raw", path("output.pdf"), "-"});
    }
    return text;
}

void E2eTest::box_dismissed(const std::string& title, const std::string& message_part)
{
    ASSERT_TRUE(wait_screen(
        [&](const ScreenText& shown) { return !shown.dialogs.empty() && shown.dialogs.back().title == title; },
        "the box " + title));
    // Not fatal, so a box with the wrong message is still closed.
    EXPECT_NE(screen().dialogs.back().message.find(message_part), std::string::npos) << screen().raw;
    desktop::press(wait_window(title), "Return");
    // Waits until no dialog at all is left, so this box must be the only one open.
    ASSERT_TRUE(wait_screen([](const ScreenText& shown) { return shown.dialogs.empty(); }, "the box gone"));
}
