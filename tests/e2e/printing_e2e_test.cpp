// Printing the setup report to a PDF: when the typed part and serial numbers
// are too long for one line of the page, and when the report is longer than
// the paper.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop.h"
#include "e2e_session.h"

namespace {

// The text without its blanks and line ends, so that a number wrapped over
// several lines reads whole again.
std::string joined(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    }
    return out;
}

// `prefix`, then letters and digits up to `length` characters, no blank.
std::string unbroken(const std::string& prefix, std::size_t length)
{
    const std::string filler = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    std::string number = prefix;
    for (std::size_t i = 0; number.size() < length; ++i)
        number += filler[i % filler.size()];
    return number;
}

// The page count pdfinfo reports; -1 if it reports none.
int pages(const std::string& info)
{
    const std::string label = "Pages:";
    const std::size_t at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
}

// The rows of the longest MAVRODEK report (a Tavmor probe adds the
// calibration row) after the part and serial numbers, in order.
const char* const mavrodek_rows[] = {
    "Loran Input",     "Loran Output",     "Loran Baud Rate", "SSEC Type",      "Engines",         "OAT Probe Type",
    "SSM Status Type", "Fuel Units",       "Fuel Filter Type", "Fuel Flow Delay", "Baro Display",   "Full Fuel",
    "Low fuel Warning", "Endurance Warn", "Left Offset",      "Right Offset",   "Left K-Factor",   "Right K-Factor",
    "OAT Calibration", "Completed By:",   "Date:"};
const std::vector<std::string> longest_mavrodek = {"--family", "MAVRODEK", "--set", "OAT_type=0"};

struct Paper {
    const char* name;
    PaperChoice choice;
    const char* size;  // as pdfinfo gives it
};
const Paper a5{"A5", {10, false}, "419.528 x 595.276 pts"};

std::size_t count(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

}  // namespace

// A report longer than the page prints whole with the range the print
// dialog offers: every page of it, not the first alone.
TEST_F(E2eTest, TheRangeThePrintDialogOffersIsTheWholeReport)
{
    start(longest_mavrodek);
    connect("9600 Baud");
    print_report("PN-4410", "SN-0815", false, a5.choice);
    const std::vector<std::string> pages = printed_pages();
    ASSERT_EQ(printed_page_size(), a5.size);
    EXPECT_GE(pages.size(), 2u);
    std::string all;
    for (const std::string& page : pages)
        all += page;
    for (const char* row : mavrodek_rows)
        EXPECT_EQ(count(joined(all), joined(row)), 1u) << row << " in\n" << all;
}

// Each number comes out whole, wrapped inside its column of a one-page
// report, whichever page range the print dialog is left with, and the
// program takes its close box afterwards.
TEST_F(E2eTest, NumbersTooLongForALinePrintWholeAndPrintingEnds)
{
    struct Case {
        std::string part;
        std::string serial;
        bool all_pages;
    };
    const Case cases[] = {
        {unbroken("PN-4410&<7>-", 60), unbroken("SN-", 48), false},
        {unbroken("PN-", 60), unbroken("SN-0815-", 64), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part + " / " + c.serial + (c.all_pages ? ", all pages" : ", the offered range"));
        start({"--family", "VENTRIX"});
        connect("9600 Baud");
        print_report(c.part, c.serial, c.all_pages);
        const std::string text = printed_text();
        EXPECT_NE(joined(text).find("PartNumber" + joined(c.part) + "SerialNumber" + joined(c.serial) + "LoranInput"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Completed By"), std::string::npos) << text;
        EXPECT_EQ(pages(run_and_read({"pdfinfo", path("output.pdf")})), 1);

        desktop::close_box(main_window());
        EXPECT_EQ(program->wait_exit(20s), 0) << "the program did not end after printing";
        finish(HasFailure());
    }
}
