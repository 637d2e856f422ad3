// The end-to-end tests' fixture: a ProgramSession whose waits fail the test
// when what they wait for does not come, and which, on a failure, prints
// what the program showed, the unit's log and the program's output, and
// keeps a screenshot.
#pragma once

#include <gtest/gtest.h>

#include "program_session.h"

// The paper the print dialog's Page Setup tab is left with: the size
// `sizes_after_a4` entries after A4 (its default here) in the list GTK gives
// "Print to File", and the orientation. GTK 3.24 lists A5 ten entries after
// A4; the PDF's page size tells whether it was picked.
struct PaperChoice {
    int sizes_after_a4 = 0;
    bool landscape = false;
};

class E2eTest : public ::testing::Test, protected ProgramSession {
protected:
    void TearDown() override;

    void start(const std::vector<std::string>& sim_args, const Options& options = Options());

    bool wait_screen(const std::function<bool(const ScreenText&)>& ready, const std::string& what,
                     std::chrono::milliseconds limit = 30s);
    unsigned long wait_window(const std::string& title, std::chrono::milliseconds limit = 30s);
    unsigned long ready_window(const std::string& title);
    unsigned long main_window() { return wait_window("Quorvex Version: Win-1.00"); }
    bool wait_unit_log(const std::string& line, std::chrono::milliseconds limit = 30s);

    // The message box now up, answered with OK once it shows `title`, its
    // text holding `message_part`.
    void box_dismissed(const std::string& title, const std::string& message_part);

    void choose_port_and_baud(const std::string& baud);
    // Then waits until the program has read the unit's setup.
    void connect(const std::string& baud, std::chrono::milliseconds limit = 30s);

    // The Print command answered: `part` and `serial` typed into their
    // dialogs, then "Print to File" (the only printer here) picked in the
    // print dialog, the paper set, with "All Pages" when `all_pages` (else
    // the range the dialog offers), and Print pressed until the dialog goes.
    void print_report(const std::string& part, const std::string& serial, bool all_pages = false,
                      const PaperChoice& paper = PaperChoice());
    // The text of the printed PDF (pdftotext -raw), once it holds the
    // report's sign-off row; what it holds when `limit` has passed otherwise.
    std::string printed_text(std::chrono::milliseconds limit = 20s);
    // The printed PDF's pages, each as printed_text reads it; then, the file
    // being there, its page size as pdfinfo gives it ("419.528 x 595.276
    // pts" for A5).
    std::vector<std::string> printed_pages(std::chrono::milliseconds limit = 20s);
    std::string printed_page_size();

private:
    void set_paper(unsigned long print_dialog, const PaperChoice& paper);
};
