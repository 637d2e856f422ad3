// The reply dispatcher: what each reply shows, in which order, and which
// flag it raises.
#include <algorithm>
#include <deque>
#include <string>

#include <gtest/gtest.h>

#include "comma_locale.h"
#include "fake_clock.h"
#include "live_lines.h"
#include "recording_display.h"
#include "remcal.h"
#include "reply_dispatcher.h"
#include "serial.h"
#include "unit_lines.h"
#include "unit_setup.h"

namespace {

using Strings = std::vector<std::string>;
using live_lines::Master;
using live_lines::Master2;
using live_lines::Master3;
using unit_lines::wx;

// The message types whose flags are raised.
std::vector<int> raised_flags(const SerialThread& link)
{
    // Types are tested in rising order, so an expected list has to be written in the order of the
    // enum, not in the order the replies came.
    std::vector<int> types;
    for (int type = 0; type < SerialThread::msg_types; ++type) {
        if (link.got_msg_type(type))
            types.push_back(type);
    }
    return types;
}

// Feeds lines straight into the link through proc_line, with no port opened. The clock, display
// and model are declared before the link, which holds on to them, so they are built first and
// destroyed last. Flags and model values carry over from one dispatched line to the next within a
// test, and several tests depend on that.
class Dispatcher : public ::testing::Test {
protected:
    // The changes one line produced, described.
    Strings dispatch(const std::string& line)
    {
        // Drops whatever was recorded earlier, so the result holds this line's changes alone.
        display.take();
        link.proc_line(wx(line));
        return RecordingDisplay::describe_all(display.take());
    }
    std::vector<int> raised() const { return raised_flags(link); }

    FakeClock clock;
    RecordingDisplay display;
    remcal cal;
    SerialThread link{&display, &cal, 5023, clock};
};

// The separator is part of the beginning: "~MASTER,1" is recognised and shown raw although it does
// not parse, while "~MASTER" without its comma shows nothing and raises nothing. The same goes for
// "~SETUP=1" and "~SETUP".
TEST_F(Dispatcher, RecognisesEachReplyByItsExactBeginning)
{
    struct Case {
        std::string line;
        Strings shown;
        std::vector<int> flags;
    } cases[] = {
        {"~ONLINE and more", {"set_online(~ONLINE and more)"}, {SerialThread::msg_ONLINE}},
        {"~WRITING TO EE", {}, {SerialThread::msg_WRITING}},
        {"~WRITTEN", {"set_written(~WRITTEN)"}, {SerialThread::msg_WRITTEN}},
        {"~ERROR 3", {"set_error(~ERROR 3)"}, {SerialThread::msg_ERROR}},
        {"~700KHz 699998", {"set_freq(~700KHz 699998)"}, {}},
        // Live lines that do not parse are shown raw and change nothing else.
        {"~MASTER,1", {"set_master1(~MASTER,1)"}, {}},
        {"~MASTER2,1", {"set_master2(~MASTER2,1)"}, {}},
        {"~MASTER3,1", {"set_master3(~MASTER3,1)"}, {}},
        {"~ANALOG,1", {"set_analog(~ANALOG,1)"}, {}},
        {"~DIGITAL,1", {"set_digital(~DIGITAL,1)"}, {}},
        // Setup lines that do not parse still count as received.
        {"~SETUP=1", {"set_setup(~SETUP=1)", "status_text 0 (SETUP parse fail)"}, {SerialThread::msg_SETUP}},
        {"~SETUP2=1", {"set_setup2(~SETUP2=1)", "status_text 0 (SETUP2 parse fail)"}, {SerialThread::msg_SETUP2}},
        {"~SETUPD=1", {"set_setupD(~SETUPD=1)", "status_text 0 (SETUPD parse fail)"}, {SerialThread::msg_SETUPD}},
        // Not replies: case, missing blanks, unknown words, nothing at all.
        {"~online", {}, {}},
        {"~Written", {}, {}},
        {"VENTRIX", {}, {}},
        {"   VENTRIX x", {}, {}},
        {"~MASTER", {}, {}},
        {"~SETUP", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        // A new link for each line, so that a flag raised by one case cannot appear in the next.
        // The display is shared, hence the take() that empties it before the line goes in.
        SerialThread fresh(&display, &cal, 5023, clock);
        display.take();
        fresh.proc_line(wx(c.line));
        EXPECT_EQ(RecordingDisplay::describe_all(display.take()), c.shown) << c.line;
        EXPECT_EQ(raised_flags(fresh), c.flags) << c.line;
    }
    // A type without a flag, such as a negative one, must simply answer false.
    EXPECT_FALSE(link.got_msg_type(8));
    EXPECT_FALSE(link.got_msg_type(-1));
}

// The three lines are not independent: B-P is computed when the third arrives, from its BALT and
// the PALT the model kept from the first. Here that is 1250 - 1000 = 250 feet, so the first line
// has to be dispatched before the third.
TEST_F(Dispatcher, LiveReadingsShowValueAndUnitOrTheFaultText)
{
    Master master;
    master.palt = "  1000";
    master.ias = "10-00";  // IAS fault 10
    // Numbers are padded to the width of their format, so 1000 feet takes five places and gets one
    // blank in front. The IAS field carries a fault, and its text stands there without a unit.
    EXPECT_EQ(dispatch(master.line()), (Strings{
                                           "set_master1(" + master.line() + ")",
                                           "set_PALT( 1000 Feet)",
                                           "set_IAS(IAS < 100 knots)",
                                           "set_ADT(21.5 oC)",
                                           "set_duty( 50 %)",
                                       }));

    const Master2 master2;
    // A negative value keeps its sign within the padding, as -500 does here.
    EXPECT_EQ(dispatch(master2.line()), (Strings{
                                            "set_master2(" + master2.line() + ")",
                                            "set_DALT(  8500 Feet)",
                                            "set_VSP(  -500 Ft/min)",
                                            "set_TAS(155 Knots)",
                                            "set_MACH(0.234 )",
                                            "set_OAT(-12.0 oC)",
                                            "set_TAT( 15.0 oC)",
                                        }));

    Master3 master3;
    master3.balt = "  1250";
    EXPECT_EQ(dispatch(master3.line()), (Strings{
                                            "set_master3(" + master3.line() + ")",
                                            "set_LFF(  12.3 gal/hr)",
                                            "set_RFF(  45.6 gal/hr)",
                                            "set_LKF( 77000 ppg)",
                                            "set_RKF( 76500 ppg)",
                                            "set_HDG(123.4 o)",
                                            "set_BALT( 1250 Feet)",
                                            "set_BnP(  250 Feet)",  // BALT minus PALT
                                            "set_BARO(29.92 In Hg)",
                                        }));

    // B-P shows the fault of either altitude, the larger code first.
    master.palt = "    2-";
    // A number followed by a minus sign is a fault code, here 2 for PALT. Only the model is wanted
    // from this dispatch, so its changes are ignored.
    dispatch(master.line());
    // Entry 0 is the raw line, which puts B-P at index 7. BALT is still good, so the fault shown
    // is that of PALT.
    EXPECT_EQ(dispatch(master3.line())[7], "set_BnP(PALT out of range)");
    master3.balt = "   50-";
    // Now both altitudes are at fault, with 50 for BALT and 2 for PALT; 50 is the larger and gives
    // the text.
    EXPECT_EQ(dispatch(master3.line())[7], "set_BnP(VSP too large)");
    // Live readings raise no flag, whether they hold values or faults.
    EXPECT_TRUE(raised().empty());
}

// The raw line comes first, then one change for each input, in a fixed order.
TEST_F(Dispatcher, AnalogAndDigitalInputsShowTheirNumbers)
{
    const std::string analog = live_lines::analog_line();
    EXPECT_EQ(dispatch(analog), (Strings{
                                    "set_analog(" + analog + ")",
                                    "set_OATv(  1234)", "set_TPCv(  2000)", "set_TP1v(   300)",
                                    "set_OXv(   -40)", "set_OYv(  4500)", "set_ADSTv(     6)",
                                    "set_5Vv(  5012)", "set_GNDv(     0)",
                                }));
    const std::string digital = live_lines::digital_line();
    const Strings shown = dispatch(digital);
    // The raw line and the four counts are compared with written-out texts.
    EXPECT_EQ(Strings(shown.begin(), shown.begin() + 5),
              (Strings{"set_digital(" + digital + ")", "set_LFFf(  1500)", "set_RFFf(  1490)",
                       "set_PALTf( 31000)", "set_IASf(  4200)"}));
    // The switch and gain texts are read back from the model after the dispatch, so this checks
    // that the display gets what the model holds, not how the model words it.
    EXPECT_EQ(Strings(shown.begin() + 5, shown.end()),
              (Strings{"set_switch_d(" + cal.get_switch_d().ToStdString() + ")",
                       "set_gain_d(" + cal.get_gain_d().ToStdString() + ")"}));
}

// Sends the three setup blocks in turn to one model. Each block fills its own fields, and the
// flags add up.
TEST_F(Dispatcher, SetupRepliesFillTheForm)
{
    // The unit's replies (see unit_setup.h).
    const UnitMemory unit = unit_setup::holding(
        {{"loran_baud", 1}, {"K_factor_L", 770}, {"K_factor_R", 760}, {"fuel_units", 5}, {"SSEC_type", 3}});
    const std::string setup = unit.setup_reply();
    // The K factors are held in tens: 770 in the unit reads 7700 on the form. The fuel system is
    // shown as -1, no choice, until the second block brings it.
    EXPECT_EQ(dispatch(setup), (Strings{
                                   "set_setup(" + setup + ")",
                                   "set_LKFac(7700)", "set_RKFac(7600)", "set_LOff(12)", "set_ROff(-3)",
                                   "set_lorIn 2", "set_lorOut 4", "set_lorBaud 1", "set_SSEC 3",
                                   // The fuel system travels in the second block, not read yet.
                                   "set_engines 1", "set_fuelUnit 5", "set_fuelSys -1",
                                   "status_text 0 (Got SETUP)",
                               }));
    const std::string setup2 = unit.setup2_reply(true);
    // With the second block read, the fuel system changes from -1 to its real choice, 1.
    EXPECT_EQ(dispatch(setup2), (Strings{
                                    "set_setup2(" + setup2 + ")",
                                    "set_altim 5", "set_fuelSys 1", "set_OAT 2", "set_ABC 1",
                                    "set_fuelDelay 4", "set_SSM 1", "set_OAT_A 3", "set_OAT_B 0",
                                    "set_OAT_C 12", "status_text 0 (Got SETUP2)",
                                }));
    const std::string setupD = unit.setupD_reply();
    EXPECT_EQ(dispatch(setupD), (Strings{
                                    "set_setupD(" + setupD + ")",
                                    "set_endur 3", "set_baro 1", "set_fuelFull(45.5)", "set_fuelLow(12.0)",
                                    "status_text 0 (Got SETUPD)",
                                }));
    // Listed in enum order. All three flags are still up because nothing cleared them between the
    // replies.
    EXPECT_EQ(raised(), (std::vector<int>{SerialThread::msg_SETUP, SerialThread::msg_SETUP2,
                                          SerialThread::msg_SETUPD}));

    // A field that did not convert is not the unit's value: the form shows
    // nothing there, and the rest of the block as it came.
    const std::string corrupted =
        unit_setup::with_field(unit_setup::holding({{"fEndur_type", 5}, {"fuel_full", 800}}).setupD_reply(),
                               "fuel_low", "00?50");
    // Full fuel is held in tenths, so 800 reads 80.0. The damaged low fuel field, "00?50", leaves
    // its text empty. The block as a whole still counts as read and reports "Got SETUPD".
    EXPECT_EQ(dispatch(corrupted), (Strings{
                                       "set_setupD(" + corrupted + ")",
                                       "set_endur 5", "set_baro 1", "set_fuelFull(80.0)", "set_fuelLow()",
                                       "status_text 0 (Got SETUPD)",
                                   }));
    // Two fields of one block are damaged, one without any digit and one with a digit followed by
    // a stray character. Neither may pass as a number.
    const std::string setup2_cut =
        unit_setup::with_field(unit_setup::with_field(setup2, "fSys_type", "-"), "OAT_C_cal", "1?");
    const Strings shown = dispatch(setup2_cut);
    // A choice field has no empty text, so an unreadable one is shown as -1, while the undamaged
    // altimeter choice keeps its 5.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "set_fuelSys -1"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "set_OAT_C -1"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "set_altim 5"), shown.end());
}

// Goes through a unit's life on the line: first identified, then replaced by another unit, then
// seen again, and last a version line that cannot be parsed. Each step builds on the model state
// left by the one before.
TEST_F(Dispatcher, VersionReplyIdentifiesTheUnit)
{
    const std::string mavrodek = unit_lines::version_line("MAVRODEK", "94.10.80", "12/03/19");
    // Product and software version go to status fields 2 and 3, the unit type and the form's
    // options follow, and the closing message in field 0 comes last.
    EXPECT_EQ(dispatch(mavrodek), (Strings{
                                      "set_ver(" + mavrodek + ")",
                                      "status_text 2 (Product: MAVRODEK)",
                                      "status_text 3 (Sw:94.10.80 12/03/19)",
                                      "set_unit_type 1",
                                      "fit_form " + std::to_string(offer_OAT_cal),  // no "No fuel", 26 airframes
                                      "status_text 0 (Got Version)",
                                  }));
    EXPECT_EQ(raised(), std::vector<int>{SerialThread::msg_VERSION});

    // Another unit's version line: the setup held is not its own, and the
    // form shows none of it.
    dispatch(UnitMemory().setupD_reply());
    // The setup block dispatched just before gives the model something to lose when a unit of
    // another type answers.
    const std::string ventrix = unit_lines::version_line("VENTRIX", "93.07.05");
    const Strings other = dispatch(ventrix);
    EXPECT_NE(std::find(other.begin(), other.end(), "set_unit_type 0"), other.end());
    // An empty text, not the old 45.5: a value from the previous unit must not look like the new
    // one's.
    EXPECT_NE(std::find(other.begin(), other.end(), "set_fuelFull()"), other.end());
    {
        // The model is read under its mutex. The enclosing braces release the lock before the next
        // dispatch, which works on the same model.
        wxMutexLocker lock(cal.get_mutex());
        // The form being blank is not enough; the model too must have forgotten that the block was
        // read.
        EXPECT_FALSE(cal.setup_block_read(block_SETUPD));
    }
    // The same unit's version line again changes nothing of its setup.
    const Strings again = dispatch(ventrix);
    // The blanking belongs to a change of unit. A repeated version line that blanked the form as
    // well would wipe a setup each time the unit identified itself.
    EXPECT_EQ(std::find(again.begin(), again.end(), "set_fuelFull()"), again.end());

    // A refused line shows the parser's reason, says the unit is not known,
    // and still counts.
    link.new_unit();
    // Clearing the flags first makes the VERSION flag checked below the work of this line alone.
    // The line is good except for its date label, which the parser quotes in its reason.
    const std::string no_date = unit_lines::with(mavrodek, 96, "SW Dat!:");
    EXPECT_EQ(dispatch(no_date), (Strings{"status_text 2 (Product: unknown)",
                                          "status_text 3 (version line not understood)",
                                          "status_text 0 (Ver Parse Fail: Date ?= SW Dat!:)"}));
    // Raised although the line was refused: the flag says that an answer came, not that it was
    // understood.
    EXPECT_EQ(raised(), std::vector<int>{SerialThread::msg_VERSION});
}

// Any negative fault code means there is no fault, so -1 and -5 both show the value. From 0 up the
// value is ignored and a fault text appears: code 10 has its own wording, while 0 and 75 get the
// general "fault". Whole numbers are cut towards zero, so 155.9 becomes 155 and -12.7 becomes -12,
// not -13.
TEST_F(Dispatcher, UpdateGuiFormatsWholeNumbersByTruncation)
{
    struct Case {
        int fault;
        float value;
        // Has to agree with the format: true for the %f kinds and false for %d, since it decides
        // whether the value is passed as a floating-point or a whole number.
        bool is_float;
        const char* format;
        const char* suffix;
        const char* shown;
    } cases[] = {
        {-1, 155.9f, false, "%3d", " Knots", "155 Knots"},
        {-1, -12.7f, false, "%5d", " Feet", "  -12 Feet"},
        {-1, 0.234f, true, "%4.3f", " ", "0.234 "},
        {-5, 1.0f, true, "%4.1f", " oC", " 1.0 oC"},
        {0, 99.0f, true, "%4.1f", " oC", "fault"},
        {10, 99.0f, true, "%4.1f", " Knots", "IAS < 100 knots"},
        {75, 99.0f, true, "%4.1f", " Knots", "fault"},
        {-1, 3e30f, false, "%d", "", "2147483647"},
    };
    // The last case is far beyond the range of an int, where a plain conversion would be undefined
    // in C++; the result has to stop at the largest int, 2147483647.
    for (const Case& c : cases)
        EXPECT_EQ(link.update_GUI(c.fault, c.value, c.is_float, c.format, c.suffix), c.shown) << c.shown;
}

// printf-style formatting takes its decimal separator from the locale, so a comma locale would
// turn 21.5 into "21,5" unless the code prevents it. Both the live readings and the setup form are
// checked.
TEST_F(CommaLocale, LiveReadingsKeepTheirDecimalPoint)
{
    FakeClock clock;
    RecordingDisplay display;
    remcal cal;
    SerialThread link(&display, &cal, 5023, clock);
    EXPECT_EQ(link.update_GUI(-1, 21.5f, true, "%4.1f", " oC"), "21.5 oC");
    // This takes the longer way: the line is parsed into the model and then formatted for the
    // form, so the text checked below passes through both steps.
    link.proc_line(wx(UnitMemory().setupD_reply()));  // full fuel 45.5
    EXPECT_EQ(display.last_field_text(SetupField::fuelFull), "45.5");
}

// A display that applies changes only when the test says so, as the GUI
// thread does some time after the serial thread handed them over.
class LaggingDisplay : public RecordingDisplay {
public:
    // Only the follow-up actions are held back; the changes themselves are still recorded at once
    // by the base class.
    void after_shown(std::function<void()> then) override { pending.push_back(std::move(then)); }
    void catch_up()
    {
        // Each action is run before it is removed, so it stays alive during its own call. An
        // action added meanwhile is run in the same pass, since the loop ends only on an empty
        // queue.
        for (; !pending.empty(); pending.pop_front())
            pending.front()();
    }

private:
    // First in, first out, so that flags rise in the order in which their replies were handled.
    std::deque<std::function<void()>> pending;
};

// A flag tells a waiting caller that the reply can be seen, so it rises through after_shown and
// not when the line is handled. That leaves a gap in which the flags may be cleared, and a rise
// still queued from before the clear must then come to nothing.
TEST(DispatcherFlags, AFlagRisesOnlyOnceItsDisplayIsShownAndNotAfterAClear)
{
    FakeClock clock;
    LaggingDisplay display;
    remcal cal;
    SerialThread link(&display, &cal, 5023, clock);

    link.proc_line("~WRITTEN");
    link.proc_line("~SETUP=1");
    // The line has been handled, but its display action is still queued.
    EXPECT_FALSE(link.got_msg_type(SerialThread::msg_WRITTEN));
    display.catch_up();
    EXPECT_TRUE(link.got_msg_type(SerialThread::msg_WRITTEN));
    EXPECT_TRUE(link.got_msg_type(SerialThread::msg_SETUP));

    // A reply handled before a clear must not raise its flag after it.
    link.proc_line("~ERROR");
    link.proc_line("~SETUP2=1");
    // Comes between the handling of the two replies and their display. It takes down WRITTEN,
    // raised earlier, and cancels the queued ERROR, yet the SETUP2 queued beside it still rises.
    link.new_write();
    display.catch_up();
    EXPECT_FALSE(link.got_msg_type(SerialThread::msg_ERROR));
    EXPECT_FALSE(link.got_msg_type(SerialThread::msg_WRITTEN));
    EXPECT_TRUE(link.got_msg_type(SerialThread::msg_SETUP2));  // new_write leaves it alone
    EXPECT_TRUE(link.got_msg_type(SerialThread::msg_SETUP));

    link.proc_line("~ONLINE");
    // Clears more than new_write does: afterwards no type is up, not even SETUP and SETUP2, and
    // the queued ONLINE does not rise.
    link.new_unit();
    display.catch_up();
    for (int type = 0; type < SerialThread::msg_types; ++type)
        EXPECT_FALSE(link.got_msg_type(type)) << type;
}

}  // namespace

namespace {

// The dispatcher on its own, with no serial thread: what it makes of a line
// is its display changes and the flag it names for the thread to raise.
TEST(ReplyDispatcherAlone, NamesEachRepliesFlagAndWhetherTheModelTookIt)
{
    EXPECT_TRUE(ReplyDispatcher::every_reply_kind_complete());

    // The outcome has separate answers: a line can be recognised and name a flag although the
    // model refused it, as "~SETUPD=short" does. Where has_flag is false, the flag given in the
    // table is only a filler and is not compared. An empty last_shown means that the line must
    // show nothing.
    struct Case {
        std::string line;
        bool recognised;
        bool has_flag;
        SerialThread::MessageType flag;
        bool accepted;
        std::string last_shown;
    } cases[] = {
        {"~ONLINE", true, true, SerialThread::msg_ONLINE, true, "set_online(~ONLINE)"},
        {"~WRITING TO EE", true, true, SerialThread::msg_WRITING, true, ""},
        {UnitMemory().setupD_reply(), true, true, SerialThread::msg_SETUPD, true, "status_text 0 (Got SETUPD)"},
        {"~SETUPD=short", true, true, SerialThread::msg_SETUPD, false, "status_text 0 (SETUPD parse fail)"},
        {"    VENTRIX but cut short", true, true, SerialThread::msg_VERSION, false,
         "status_text 0 (Ver Parse Fail: Ver:)"},
        {"~700KHz 700.012 OK", true, false, SerialThread::msg_ONLINE, true, "set_freq(~700KHz 700.012 OK)"},
        {"~MASTER,short", true, false, SerialThread::msg_ONLINE, false, "set_master1(~MASTER,short)"},
        {"~SETUP", false, false, SerialThread::msg_ONLINE, false, ""},
    };
    for (const Case& c : cases) {
        // Everything is built anew for each line, so no setup or unit identity from one case can
        // change what the next one shows.
        RecordingDisplay display;
        remcal cal;
        // The unit's text output goes to a function that drops it; only the display changes and
        // the outcome are looked at.
        UnitOnLine unit(steady_link_clock(), [](const wxString&) {});
        ReplyDispatcher dispatcher(cal, display, unit);
        // The dispatcher only reports which flag belongs to the line; raising it is left to the
        // caller.
        const ReplyDispatcher::Outcome outcome = dispatcher.dispatch(wx(c.line));
        const Strings shown = display.described();
        EXPECT_EQ(outcome.recognised, c.recognised) << c.line;
        EXPECT_EQ(outcome.has_flag, c.has_flag) << c.line;
        if (c.has_flag) {
            EXPECT_EQ(outcome.flag, c.flag) << c.line;
        }
        EXPECT_EQ(outcome.accepted, c.accepted) << c.line;
        // Taking the last element of an empty list is not allowed, so a line that showed nothing,
        // such as "~WRITING TO EE", is compared as an empty string.
        EXPECT_EQ(shown.empty() ? std::string() : shown.back(), c.last_shown) << c.line;
    }
}

}  // namespace
