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
#define IDC_SETUP_HEAD_TRACKER 1029 /* the button that opens the head tracker dialog */
#define IDC_GFORCE_RATE 1030
#define IDC_GFORCE_ON 1031
#define IDC_TOUCHDOWN_ON 1032
#define IDC_EFFECTS_ANY_FRAME_RATE 1033
#define IDC_TRANSITION_TIME 1034
#define IDC_RESTORE_VIEWS 1035
#define IDC_APPROACH_TRANS_TIME 1060
#define IDC_OUTSIDE_ZOOM 1061
#define IDC_FREE_CAMERA_SPEED 1062
#define IDC_FREE_CAMERA_CARRIED 1063
#define IDC_LOOK_INTO_TURN_RATE 1080 /* the head moved as a pilot moves it */
#define IDC_LOOK_INTO_TURN_ON 1081
#define IDC_LEVEL_HEAD_SHARE 1082
#define IDC_LEVEL_HEAD_ON 1083
#define IDC_NECK_FORWARD 1090 /* the neck and the cockpit's box */
#define IDC_NECK_DOWN 1091
#define IDC_COCKPIT_BOX_ON 1092
#define IDC_COCKPIT_BOX_FORWARD 1093
#define IDC_COCKPIT_BOX_BACK 1094
#define IDC_COCKPIT_BOX_UP 1095
#define IDC_COCKPIT_BOX_DOWN 1096
#define IDC_COCKPIT_BOX_SIDE 1097

/* The setup dialog's pages: its tab control, and the one id that the labels
   and frames of each page share (so that a page shows and hides as a whole). */
#define IDC_SETUP_PAGES 1190
#define IDC_PAGE_FLYBY_TEXT 1191
#define IDC_PAGE_COCKPIT_TEXT 1192
#define IDC_PAGE_OUTSIDE_TEXT 1193
#define IDC_PAGE_TRACKER_TEXT 1194

/* The head tracker dialog's. */
#define IDC_TRACKER_ON 1100
#define IDC_TRACKER_PORT 1101
#define IDC_TRACKER_FROM_NETWORK 1102
#define IDC_TRACKER_SCALE_X 1103 /* the six scales, then the six inverts: x, y, z, yaw, pitch, roll */
#define IDC_TRACKER_SCALE_Y 1104
#define IDC_TRACKER_SCALE_Z 1105
#define IDC_TRACKER_SCALE_YAW 1106
#define IDC_TRACKER_SCALE_PITCH 1107
#define IDC_TRACKER_SCALE_ROLL 1108
#define IDC_TRACKER_INVERT_X 1109
#define IDC_TRACKER_INVERT_Y 1110
#define IDC_TRACKER_INVERT_Z 1111
#define IDC_TRACKER_INVERT_YAW 1112
#define IDC_TRACKER_INVERT_PITCH 1113
#define IDC_TRACKER_INVERT_ROLL 1114
#define IDC_TRACKER_READOUT 1115
#define IDC_TRACKER_CENTRE 1116
#define IDC_AXIS_YAW_RANGE 1117 /* the head on joystick axes */
#define IDC_AXIS_PITCH_RANGE 1118
#define IDC_AXIS_TURN_RATE 1119
#define IDC_TRACKER_FILTER_ON 1120
#define IDC_TRACKER_MIN_CUTOFF 1121
#define IDC_TRACKER_BETA 1122
#define IDC_TRACKER_DEAD_ZONE_DEG 1123
#define IDC_TRACKER_DEAD_ZONE_CM 1124
#define IDC_TRACKER_CURVE 1125
