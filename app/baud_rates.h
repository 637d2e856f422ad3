// The four rates the unit runs at, as the Port menu's radio items and the
// connect sequence's baud dialog offer them: one row each, in the order
// both show them.
#pragma once

struct BaudChoice {
    int baud;
    int menu_id;    // the Port menu's radio item
    int button_id;  // the baud dialog's button
};

extern const BaudChoice baud_choices[4];

// The rate a Port menu item or a baud-dialog button stands for; 0 for any
// other id.
int baud_of_menu_item(int id);
int baud_of_button(int id);
