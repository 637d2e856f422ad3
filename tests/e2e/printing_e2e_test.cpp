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
const Paper a4_landscape{"A4 landscape", {0, true}, "841.89 x 595.276 pts"};
const Paper a5_landscape{"A5 landscape", {10, true}, "595.276 x 419.528 pts"};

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
    ASSERT_NO_FATAL_FAILURE(start(longest_mavrodek));
    ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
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

// On paper too short for the report, every page says whose report it is and
// which page of how many, the operator's numbers shown as typed; no page
// ends inside a number, and the sign-off rows (the spacer, "Completed By",
// "Date") share one page. With numbers of 47 wide letters, A5 would end a
// page between the spacer and "Date".
TEST_F(E2eTest, EveryPageNamesTheReportAndTheSignOffRowsStayTogether)
{
    struct Case {
        Paper paper;
        std::string part;
        std::string serial;
    };
    const Case cases[] = {
        {a5, "PN-<&>@PAGENUM@-4410", "SN 0815 @PAGESCNT@"},
        {a4_landscape, "PN-<&>@PAGENUM@-4410", "SN 0815 @PAGESCNT@"},
        {a5_landscape, "PN-<&>@PAGENUM@-4410", "SN 0815 @PAGESCNT@"},
        {a5, "PN-" + std::string(44, 'W'), "SN-" + std::string(44, 'W')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paper.name) + ", " + c.part);
        ASSERT_NO_FATAL_FAILURE(start(longest_mavrodek));
        ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
        print_report(c.part, c.serial, true, c.paper.choice);
        const std::vector<std::string> pages = printed_pages();
        ASSERT_EQ(printed_page_size(), c.paper.size);
        ASSERT_GE(pages.size(), 2u);

        std::string all;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const std::string page = joined(pages[i]);
            for (const std::string& named :
                 {std::string("MAVRODEKConfiguration"), "PartNumber:" + joined(c.part),
                  "SerialNumber:" + joined(c.serial),
                  "Page" + std::to_string(i + 1) + "of" + std::to_string(pages.size())})
                EXPECT_NE(page.find(named), std::string::npos) << named << " on page " << i + 1 << ":\n" << pages[i];
            all += pages[i];
        }
        for (const std::string& row : {"PartNumber" + joined(c.part), "SerialNumber" + joined(c.serial)}) {
            EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [&](const std::string& page) {
                return joined(page).find(row) != std::string::npos;
            })) << row << " is cut";
        }
        for (const char* row : mavrodek_rows)
            EXPECT_EQ(count(joined(all), joined(row)), 1u) << row;
        const auto sign_off = std::find_if(pages.begin(), pages.end(), [](const std::string& page) {
            return page.find("Completed By:") != std::string::npos;
        });
        ASSERT_NE(sign_off, pages.end());
        EXPECT_NE(("\n" + *sign_off).find("\n.\nCompleted By:"), std::string::npos) << *sign_off;
        EXPECT_NE(sign_off->find("Date:"), std::string::npos) << *sign_off;

        desktop::close_box(main_window());
        EXPECT_EQ(program->wait_exit(20s), 0);
        finish(HasFailure());
    }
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
        ASSERT_NO_FATAL_FAILURE(start({"--family", "VENTRIX"}));
        ASSERT_NO_FATAL_FAILURE(connect("9600 Baud"));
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
