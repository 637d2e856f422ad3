// The rates behind the Port menu's baud items and the baud dialog's buttons.
#include <gtest/gtest.h>

#include "baud_rates.h"
#include "ids.h"

namespace {

TEST(BaudRates, EachMenuItemAndButtonStandsForItsRate)
{
    struct Case {
        int menu_id, button_id, baud;
    } const cases[] = {
        {ID_BAUD_9600, ID_BUTTON_9600, 9600},
        {ID_BAUD_4800, ID_BUTTON_4800, 4800},
        {ID_BAUD_2400, ID_BUTTON_2400, 2400},
        {ID_BAUD_1200, ID_BUTTON_1200, 1200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(baud_of_menu_item(c.menu_id), c.baud);
        EXPECT_EQ(baud_of_button(c.button_id), c.baud);
        // A button's id is no menu item's, and the other way round.
        EXPECT_EQ(baud_of_menu_item(c.button_id), 0);
        EXPECT_EQ(baud_of_button(c.menu_id), 0);
    }
    EXPECT_EQ(baud_of_menu_item(ID_COM1), 0);
}

}  // namespace
