/* The setup dialog's control numbers, shared by its template (through
   ui/Resources.h), the settings table that names the control of each setting
   and the dialog's code; plain macros: the resource compiler reads this file too. */
#pragma once

#define IDC_FLYBY_DURATION 1000
#define IDC_FLYBY_REL_ALTITUDE 1001
#define IDC_PLACEMENT_RIGHT 1002 /* the placement's three buttons, in value order */
#define IDC_PLACEMENT_LEFT 1003
#define IDC_PLACEMENT_RANDOM 1004
#define IDC_FLYBY_TRAVELLING 1005
#define IDC_FLYBY_MIN_DISTANCE 1006
#define IDC_VIEW_TURB_RATE 1007
#define IDC_RUNNING_SPEED 1008
#define IDC_GROUND_TURB_RATE 1009
#define IDC_VIEW_TURB_ON 1010
#define IDC_GROUND_TURB_ON 1011
#define IDC_BUFFET_TURB_RATE 1012
#define IDC_BUFFET_TURB_ON 1013
#define IDC_SMOOTH_VIEW 1016
#define IDC_MAX_TRACKS 1017
#define IDC_MAX_TRACK_DISTANCE 1018
#define IDC_SPOT_TURB_RATE 1019
#define IDC_FLYBY_ANGLE 1020
#define IDC_LOOKAT_LATITUDE 1021
#define IDC_LOOKAT_LONGITUDE 1022
#define IDC_LOOKAT_ALTITUDE 1023
#define IDC_GROUND_TURB_SOUND 1024
#define IDC_VIEW_TURB_SOUND 1025
#define IDC_APPROACH_Y 1026
#define IDC_APPROACH_TRANS_ALT 1027
#define IDC_TOWER_HEIGHT 1028
