/*
 * Turns menu and button ids into rates by scanning one shared table from the top, so an edited row
 * changes both lookups. No row holds rate 0, which leaves it free to mean "not found".
 */
#include "baud_rates.h"

#include "ids.h"

const BaudChoice baud_choices[4] = {
    {9600, ID_BAUD_9600, ID_BUTTON_9600},
    {4800, ID_BAUD_4800, ID_BUTTON_4800},
    {2400, ID_BAUD_2400, ID_BUTTON_2400},
    {1200, ID_BAUD_1200, ID_BUTTON_1200},
};

int baud_of_menu_item(int id)
{
    for (const BaudChoice& choice : baud_choices) {
        if (choice.menu_id == id)
            return choice.baud;
    }
    return 0;
}

int baud_of_button(int id)
{
    for (const BaudChoice& choice : baud_choices) {
        if (choice.button_id == id)
            return choice.baud;
    }
    return 0;
}
