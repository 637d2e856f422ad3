// The unit model: the one connected unit's identity, stored setup and live
// readings, the choice tables that give setup codes their texts, and the codec
// of the unit's line protocol (reply parsers, setup-write builders, setup report).
//
// Only wxBase is used here, never a window class, so the codec is tested
// without a display.
//
// Threads: the serial thread parses replies, the GUI thread reads the setup
// and builds commands and the report. The model's own operations take no
// lock; every user holds get_mutex() around its use of the model (the
// dispatcher for the whole handling of one reply), and never waits for the
// other thread while holding it.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "setup_fields.h"
#include "unit_family.h"

class remcal {
public:
    remcal();
    ~remcal();
    remcal(const remcal&) = delete;
    remcal& operator=(const remcal&) = delete;

    // Choice tables: row i is the text of setup code i. Created here and
    // owned by the model; users read them and never change them (the setup
    // form copies the rows it shows).
    wxArrayString* SSECTypes;
    wxArrayString* altimTypes;
    wxArrayString* SSMTypes;
    wxArrayString* ABCTypes;
    wxArrayString* engineTypes;
    wxArrayString* OATTypes;
    wxArrayString* baroPref;
    wxArrayString* lorInTypes;
    wxArrayString* lorOutTypes;
    wxArrayString* lorBaudTypes;
    wxArrayString* fuelUnitTypes;
    wxArrayString* fuelSysTypes;
    wxArrayString* fuelEndTypes;
    wxArrayString* fuelDelayTypes;
    wxArrayString* OATCal;

    // True when the unit's software carries the three OAT calibration codes:
    // "~SETUP2=" and "~EESET2=" then use the 30-character layout. Decided by
    // every accepted version line; read directly by the connect sequence.
    bool has_OAT_cal = true;

    // Guards every member below and above for the model's users.
    wxMutex& get_mutex() { return model_mutex; }

    static wxArrayString* stuff_array(int count, const char* const* da_data);

    // Fault text of a live reading's fault code; any code without a row of
    // its own (above 50, or negative) reads as the generic "fault".
    wxString get_fault_str(int index) const;

    // Version reply: "OK", or the failure text for the status line.
    wxString parse_ver(const wxString& in_str);

    // Setup replies: true when the line matched its template; a refused line
    // changes nothing.
    bool parse_setup(const wxString& in_str);
    bool parse_setupD(const wxString& in_str);
    bool parse_setup2(const wxString& in_str);
    bool parse_S2a(const wxString& in_str);
    bool test_setup();

    // The three setup blocks, as "~SETUP=", "~SETUP2=" and "~SETUPD=" report
    // them.
    using SetupBlock = ::SetupBlock;
    static constexpr SetupBlock block_SETUP = ::block_SETUP;
    static constexpr SetupBlock block_SETUP2 = ::block_SETUP2;
    static constexpr SetupBlock block_SETUPD = ::block_SETUPD;

    // Every setup field: where it travels, how it is held, shown and
    // reported (setup_fields.h).
    static const SetupFieldInfo field_table[setup_field_count];
    // The value of a setup field as the model holds it: a code, or a number
    // (tens for the K-factors, tenths for the fuel levels).
    int setup_value(SetupField field) const;
    // A reply of the block has been accepted since forget_setup(). Its
    // fields that did not convert (a unit reports a field it holds no value
    // for as dashes) are in unread_fields(): their members keep older
    // values, which are not the unit's.
    bool setup_block_read(SetupBlock block) const { return setup_read[block]; }
    // The fields of the block the model does not hold from the unit on the
    // line (bit n - 1 for field n): all of them until a reply of the block
    // has been accepted since forget_setup(), then those of its last
    // accepted reply that did not convert.
    unsigned unread_fields(SetupBlock block) const { return setup_missed[block]; }
    // The field's block was read and the unit reported the field without a
    // value: the form shows it empty, Send writes it as dashes.
    bool reported_empty(const SetupFieldInfo& entry) const;
    // The unit on the line may be another: no block counts as read.
    void forget_setup();
    // What the unit answered, as the model took it: the identity of the
    // last accepted version line and the blocks read since forget_setup().
    const UnitAnswers& answers() const { return unit_answers; }

    // Live-data replies: true when the line matched its template.
    bool parse_master(const wxString& in_str);
    bool parse_master2(const wxString& in_str);
    bool parse_master3(const wxString& in_str);
    bool parse_analog(const wxString& in_str);
    bool parse_digital(const wxString& in_str);
    static float parse_field(int* fault_addr, const wxString& in_str, int fault_index);
    static int parse_fault(const wxString& da_fault);

    // Setup-write commands, "\r\n" included. A negative argument is written
    // as a field of dashes (no value on the form). The caller owns the result.
    // The model's historic interface, kept for callers that name each field:
    // Send and the command line's write build their blocks with
    // write_command, and these only fill its values, so a change to a
    // block's layout goes into the field table, never here.
    wxString* getEESET(int fuelUnit, int numEngs, int airframe, int navIn, int navBaud, int navOut) const;
    wxString* getEESETD(int fuelEndur, int fuelLow, int fuelFull, int fuelLKFac, int fuelRKFac,
                        int fuelLOff, int fuelROff, int baroPref_code) const;
    // `baroType` is the altimeter type code (altimTypes), not the baro
    // display unit, which the fuel block carries as baroPref_code.
    wxString* getEESET2(int baroType, int fuelSys, int OATType, int kfType, int fuelDelay, int SSMType,
                        int cal_A, int cal_B, int cal_C) const;
    // The write command of `block`, "\r\n" included, from the form's values
    // of its fields (codes, whole numbers, K-factors in pulses, fuel levels
    // in tenths; negative for no value). Every round of writes, the
    // window's and the command line's, sends what this builds.
    wxString write_command(SetupBlock block, const FieldValues& form_values) const;

    // The HTML setup report for sign-off. The caller owns the result.
    wxString* get_config(wxString part_num, wxString serial_num) const;
    static wxString bld_html_cfg(const wxString& da_label, const wxString& da_data);
    // A text the operator typed (a part or serial number) as the report's
    // HTML holds it: printed as typed, and wrapped inside a long word.
    static wxString typed_html(const wxString& typed);

    // Setup accessors.
    unsigned char getNavIn() const { return loran_in; }
    unsigned char getNavOut() const { return loran_out; }
    unsigned char getBaud() const { return loran_baud; }
    unsigned char getTwin() const { return eng_type; }
    unsigned char getSSEC() const { return SSEC_type; }
    unsigned char getAltim() const { return altim_type; }
    unsigned char getBaro() const { return baro_type; }
    unsigned char getOAT() const { return OAT_type; }
    unsigned char getOAT_A() const { return OAT_A_cal; }
    unsigned char getOAT_B() const { return OAT_B_cal; }
    unsigned char getOAT_C() const { return OAT_C_cal; }
    unsigned char getSSM() const { return SSM_type; }
    unsigned char getABC() const { return ABC_type; }
    unsigned char getFuelUnits() const { return fuel_units; }
    unsigned char getCarburated() const { return fSys_type; }
    unsigned char getEndur() const { return fEndur_type; }
    unsigned char getFuelDelay() const { return fDelay_type; }
    int getFuelFull() const { return fuel_full; }
    int getFuelLow() const { return fuel_low; }
    // index: 0 left, 1 right.
    int getKFactor(int index) const { return K_factor[side(index)]; }
    int getOffset(int index) const { return K_offset[side(index)]; }

    // Identity accessors.
    wxString get_uVer() const { return unit_version; }
    wxString get_uType() const { return unit_type; }
    UnitFamily get_unit_family() const { return unit_family; }
    wxString get_uSWVer() const { return unit_sw_ver; }
    wxString get_uSWDat() const { return unit_sw_date; }
    int get_unit_sw_fam() const { return unit_sw_fam; }
    int get_unit_sw_seq() const { return unit_sw_seq; }
    int get_unit_sw_rev() const { return unit_sw_rev; }

    // Live readings, each with its fault code (negative: the value is valid).
    int get_PALT() const { return static_cast<int>(PALT); }
    int get_PALT_fault() const { return PALT_fault; }
    int get_DALT() const { return DALT; }
    int get_DALT_fault() const { return DALT_fault; }
    int get_BALT() const { return BALT; }
    int get_BALT_fault() const { return BALT_fault; }
    float get_baro() const { return baro; }
    int get_baro_fault() const { return baro_fault; }
    float get_MACH() const { return MACH; }
    int get_MACH_fault() const { return MACH_fault; }
    float get_OAT() const { return OAT; }
    int get_OAT_fault() const { return OAT_fault; }
    float get_TAT() const { return TAT; }
    int get_TAT_fault() const { return TAT_fault; }
    float get_hdg() const { return MHdg; }
    int get_MHdg_fault() const { return MHdg_fault; }
    float get_ADTmp() const { return ADTmp; }
    int get_ADTmp_fault() const { return ADTmp_fault; }
    int get_VSP() const { return VSP; }
    int get_VSP_fault() const { return VSP_fault; }
    float get_IAS() const { return IAS; }
    int get_IAS_fault() const { return IAS_fault; }
    float get_TAS() const { return TAS; }
    int get_TAS_fault() const { return TAS_fault; }
    int get_duty_cycle() const { return duty_cycle; }
    int get_duty_fault() const { return duty_fault; }
    float get_LGPH() const { return LGPH; }
    int get_LGPH_fault() const { return LGPH_fault; }
    float get_RGPH() const { return RGPH; }
    int get_RGPH_fault() const { return RGPH_fault; }
    int get_master_LKF() const { return master_LKF; }
    int get_mLKF_fault() const { return mLKF_fault; }
    int get_master_RKF() const { return master_RKF; }
    int get_mRKF_fault() const { return mRKF_fault; }

    // Analog inputs (millivolts), input frequencies (hertz) and switch texts.
    int get_OATv() const { return OAT_mvolts; }
    int get_TPCv() const { return TPC_mvolts; }
    int get_TP1v() const { return TP1_mvolts; }
    int get_OXv() const { return OX_mvolts; }
    int get_OYv() const { return OY_mvolts; }
    int get_ADSTv() const { return ADST_mvolts; }
    int get_5Vv() const { return V5_mvolts; }
    int get_GNDv() const { return GND_mvolts; }
    long get_LFFf() const { return LFFf_Hz; }
    long get_RFFf() const { return RFFf_Hz; }
    long get_PALTf() const { return PALTf_Hz; }
    long get_IASf() const { return IASf_Hz; }
    wxString get_switch_d() const { return switch_d; }
    wxString get_gain_d() const { return gain_d; }

private:
    // Callers pass 0 or 1; anything else reads the right side rather than
    // outside the two-element arrays.
    static int side(int index) { return index == 0 ? 0 : 1; }

    void decide_OAT_cal();
    bool matches_reply_layout(const wxString& line, SetupBlock block) const;
    // Stores the fields of the block's reply (those with the calibration
    // codes, or those without); the bits of those that did not convert.
    unsigned store_reply_fields(const wxString& line, SetupBlock block, bool calibration);
    void setup_taken(SetupBlock block, unsigned missed_fields);

    bool setup_read[setup_block_count] = {false, false, false};
    UnitAnswers unit_answers;
    unsigned setup_missed[setup_block_count] = {~0u, ~0u, ~0u};

    // Identity.
    wxString unit_version;
    wxString unit_type;
    UnitFamily unit_family = UnitFamily::none;
    wxString unit_sw_ver;
    int unit_sw_fam = -1;
    int unit_sw_seq = -1;
    int unit_sw_rev = -1;
    wxString unit_sw_date;

    // Setup codes (row indexes of the choice tables, kept modulo 256) and values.
    unsigned char loran_in = 0;
    unsigned char loran_out = 0;
    unsigned char loran_baud = 0;
    unsigned char fuel_units = 0;
    unsigned char fSensor_type = 0;  // stored, never shown
    unsigned char fSys_type = 0;
    unsigned char fEndur_type = 0;
    unsigned char fDelay_type = 0;
    int K_factor[2] = {0, 0};  // tens of pulses per gallon
    int K_offset[2] = {0, 0};  // hertz
    int fuel_full = 0;         // tenths of the fuel unit
    int fuel_low = 0;          // tenths of the fuel unit
    unsigned char eng_type = 0;
    unsigned char SSEC_type = 0;
    unsigned char OAT_type = 0;
    unsigned char OAT_A_cal = 0;
    unsigned char OAT_B_cal = 0;
    unsigned char OAT_C_cal = 0;
    unsigned char baro_type = 0;
    unsigned char altim_type = 0;
    unsigned char ABC_type = 0;
    unsigned char SSM_type = 0;

    // Live readings.
    float PALT = 0;
    int PALT_fault = -1;
    int DALT = 0;
    int BALT = 0;
    int DALT_fault = -1;
    int BALT_fault = 0;
    float IAS = 0;
    float TAS = 0;
    float baro = 0;
    float MACH = 0;
    float OAT = 0;
    float TAT = 0;
    float MHdg = 0;
    float ADTmp = 0;
    int IAS_fault = -1;
    int TAS_fault = -1;
    int MACH_fault = -1;
    int OAT_fault = 0;
    int TAT_fault = 0;
    int MHdg_fault = 0;
    int baro_fault = 0;
    int ADTmp_fault = -1;
    int VSP = 0;
    int duty_cycle = 0;
    int VSP_fault = -1;
    int duty_fault = -1;
    float LGPH = 0;
    float RGPH = 0;
    int master_LKF = 0;
    int master_RKF = 0;
    int LGPH_fault = 0;
    int RGPH_fault = 0;
    int mLKF_fault = 0;
    int mRKF_fault = 0;
    int OAT_mvolts = 0;
    int TPC_mvolts = 0;
    int TP1_mvolts = 0;
    int OX_mvolts = 0;
    int OY_mvolts = 0;
    int ADST_mvolts = 0;
    int V5_mvolts = 0;
    int GND_mvolts = 0;
    int LFFf_Hz = 0;
    int RFFf_Hz = 0;
    int PALTf_Hz = 0;
    int IASf_Hz = 0;
    wxString switch_d;
    wxString gain_d;

    wxMutex model_mutex;
};
