// The end-to-end tests' fixture: a ProgramSession whose waits fail the test
// when what they wait for does not come, and which, on a failure, prints
// what the program showed, the unit's log and the program's output, and
// keeps a screenshot.
#pragma once

#include <gtest/gtest.h>

#include "program_session.h"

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

    void choose_port_and_baud(const std::string& baud);
    // Then waits until the program has read the unit's setup.
    void connect(const std::string& baud, std::chrono::milliseconds limit = 30s);

    // The Print command answered: `part` and `serial` typed into their
    // dialogs, then "Print to File" (the only printer here) picked in the
    // print dialog, with "All Pages" when `all_pages` (else the range the
    // dialog offers), and Print pressed until the dialog goes.
    void print_report(const std::string& part, const std::string& serial, bool all_pages = false);
    // The text of the printed PDF (pdftotext -raw), once it holds the
    // report's sign-off row; what it holds when `limit` has passed otherwise.
    std::string printed_text(std::chrono::milliseconds limit = 20s);
};
