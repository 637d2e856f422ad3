// Every setup value of the model, to show that a refused line changed nothing.
#pragma once

#include <vector>

#include "remcal.h"

inline std::vector<int> setup_snapshot(const remcal& cal)
{
    return {cal.getNavIn(),     cal.getNavOut(),    cal.getBaud(),       cal.getTwin(),
            cal.getSSEC(),      cal.getAltim(),     cal.getBaro(),       cal.getOAT(),
            cal.getOAT_A(),     cal.getOAT_B(),     cal.getOAT_C(),      cal.getSSM(),
            cal.getABC(),       cal.getFuelUnits(), cal.getCarburated(), cal.getEndur(),
            cal.getFuelDelay(), cal.getFuelFull(),  cal.getFuelLow(),    cal.getKFactor(0),
            cal.getKFactor(1),  cal.getOffset(0),   cal.getOffset(1)};
}
