/*
 * Makes three calls in a fixed order, awaiting no reply here.
 */
#include "live_data_request.h"

#include "serial.h"

void request_live_data(SerialThread& link)
{
    link.getOnline();
    link.SerialOutAppend("~?\r\n");
    link.SerialOutAppend("~MASTER2\r\n");
}
