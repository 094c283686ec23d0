// The styles of an alert, as util_alert and the shell's alert box take them.
#pragma once

enum {
    ALERT_LANGUAGE = 12,  // the language chooser
    ALERT_ABOUT = 14,     // the about box: the fixed lines, then the caller's fourth
    ALERT_NOTICE = 15,    // the four lines, after which the caller goes on (any other style too)
    ALERT_FATAL = 16      // the four lines, after which the program ends
};
