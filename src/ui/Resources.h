/* Template and control numbers shared by the resource script and the code,
   so plain macros: the resource compiler reads this file too. */
#pragma once

#define IDD_SETUP 101
#define IDD_ABOUT 102
#define IDD_KEYS 104
#define IDD_PICKER 105
#define IDD_CAPTURE 106
#define IDD_TRACKER 107

/* Setup dialog: its controls are named by the settings table. */
#include "settings/SetupControls.h"

/* Key assignment, command picker and key capture dialogs. */
#define IDC_KEY_LIST 1044
#define IDC_KEY_ADD 1004
#define IDC_KEY_DELETE 1005
#define IDC_KEY_MODIFY 1006
#define IDC_KEY_CLEAR 1007
#define IDC_KEY_DOUBLE 1008
#define IDC_KEY_CLOSE 1017
#define IDC_PICKER_OK 1043
#define IDC_PICKER_CANCEL 1004
#define IDC_CAPTURE_TEXT 1040

#define IDC_OK 1
#define IDC_CANCEL 2
