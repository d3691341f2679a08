// Resource identifiers of the control panel. Plain #defines only: the file is
// read by the resource compiler as well as by C++.
//
// Several ids repeat across templates (1050, 1055, 1057, 1065): each page is a
// separate dialog, so a control id only has to be unique within its template.
// Every page gets its own names so the code says which control it means.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Application: icon, title string, frame menu, toolbar, accelerators.
#define IDR_MAINFRAME 128
#define IDI_APP 128
#define IDS_APP_TITLE 128
#define IDM_MAINFRAME 128
#define IDB_TOOLBAR 128

// Tray menu; the same number is the tray icon's identifier.
#define IDM_TRAY 205

// Tree icons of the page tree.
#define IDI_INFO_PAGE 232
#define IDI_CHANNEL_PAGE 233
#define IDI_DEVICE_PAGE 234
#define IDI_SETTINGS_PAGE 237

// Commands. The two application commands keep the numbers that the common
// frame conventions give them, so their help strings share those numbers.
#define ID_TRAY_OPEN 32775
#define ID_HELP_COPY_DIAGNOSTICS 32776
#define ID_HELP_SAVE_DIAGNOSTICS 32777
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_FILE_SAVE_DEVICE_SETTINGS 32830
#define ID_FILE_LOAD_DEVICE_SETTINGS 32831

// Strings other than the title.
#define IDS_READY 0xE001
#define IDS_HELP_APP_ABOUT ID_APP_ABOUT
#define IDS_HELP_APP_EXIT ID_APP_EXIT
#define IDS_HELP_TRAY_OPEN ID_TRAY_OPEN
#define IDS_HELP_COPY_DIAGNOSTICS ID_HELP_COPY_DIAGNOSTICS
#define IDS_HELP_SAVE_DIAGNOSTICS ID_HELP_SAVE_DIAGNOSTICS
#define IDS_ABOUT_COPYRIGHT 129
#define IDS_HELP_SAVE_DEVICE_SETTINGS ID_FILE_SAVE_DEVICE_SETTINGS
#define IDS_HELP_LOAD_DEVICE_SETTINGS ID_FILE_LOAD_DEVICE_SETTINGS

// Child window ids of the frame's bars.
#define IDW_REBAR 0xE800
#define IDW_STATUS_BAR 0xE801

// About box.
#define IDD_ABOUTBOX 100
#define IDC_ABOUT_TEXT 1006
#define IDC_ABOUT_LINK 1028

// Driver info page.
#define IDD_DRVINFO 101
#define IDC_DRVINFO_GROUP 1000
#define IDC_DRVINFO_TEXT 1003

// Page tree pane.
#define IDD_SELECTION 103
#define IDC_SELECTION_TREE 1002

// Sample rate page.
#define IDD_SAMPLERATE 104
#define IDC_SAMPLERATE_GROUP 1032
#define IDC_SAMPLERATE_APPLY 1038
#define IDC_SAMPLERATE_COMBO 1040
#define IDC_SAMPLERATE_DSD_NOTE 1094

// Devices page.
#define IDD_DEVICES 106
#define IDC_DEVICES_LIST 1050
#define IDC_DEVICES_SELECT 1081
#define IDC_DEVICES_MODE_GROUP 1090
#define IDC_DEVICES_MODE_SINGLE 1091
#define IDC_DEVICES_MODE_ALL 1092

// Static text page.
#define IDD_STATICTEXT 208
#define IDC_STATICTEXT_TEXT 1030

// Buffer settings page.
#define IDD_BUFFERSETTINGS 247
#define IDC_BUFFER_USB_GROUP 1041
#define IDC_BUFFER_ASIO_GROUP 1042
#define IDC_BUFFER_USB_COMBO 1044
#define IDC_BUFFER_ASIO_COMBO 1045
#define IDC_BUFFER_APPLY 1048
#define IDC_BUFFER_USB_LATENCY 1049
#define IDC_BUFFER_ASIO_LATENCY 1050

// ASIO channel pages (one template for both directions).
#define IDD_CHANNELS 248
#define IDC_CHANNELS_LIST 1051

// Device page. The mute bypass id has no control in the template; the page
// code still names it when it reads and writes its check boxes.
#define IDD_DEVICE 249
#define IDC_DEVICE_HW_INPUTS_MIXER 1052
#define IDC_DEVICE_INFO 1053
#define IDC_DEVICE_SW_OUTPUTS_MIXER 1055
#define IDC_DEVICE_VOLUME_BYPASS 1093
#define IDC_DEVICE_MUTE_BYPASS 1095
#define IDC_DEVICE_FORBID_RATE_CHANGE 1097

// Mixer window (controls are created at run time).
#define IDD_MIXER 251
// The crosspoint grid's keyboard stop among them.
#define IDC_MIXER_GRID 1400

// Mixer connection cell.
#define IDD_MIXERCONNECTION 253
#define IDC_CONNECTION_TOP_LEFT 1069
#define IDC_CONNECTION_TOP_RIGHT 1070
#define IDC_CONNECTION_BOTTOM_LEFT 1071
#define IDC_CONNECTION_BOTTOM_RIGHT 1072

// Stereo output strip.
#define IDD_STEREOOUTPUT 254
#define IDC_OUTPUT_LEFT_METER 1055
#define IDC_OUTPUT_RIGHT_METER 1057
#define IDC_OUTPUT_RIGHT_FADER 1059
#define IDC_OUTPUT_LEFT_FADER 1061
#define IDC_OUTPUT_LINK 1062
#define IDC_OUTPUT_MUTE 1063
#define IDC_OUTPUT_CAPTION 1065
#define IDC_OUTPUT_LEFT_GAIN 1066
#define IDC_OUTPUT_RIGHT_GAIN 1068
#define IDC_OUTPUT_ZERO_DB 1080

// Stereo input strip.
#define IDD_STEREOINPUT 255
#define IDC_INPUT_LEFT_METER 1055
#define IDC_INPUT_RIGHT_METER 1057
#define IDC_INPUT_CAPTION 1065

// Weight popup; its close button is IDOK.
#define IDD_WEIGHT 256
#define IDC_WEIGHT_ACTIVE 1073
#define IDC_WEIGHT_FADER 1074
#define IDC_WEIGHT_GAIN 1076

// Status info page.
#define IDD_STATUSINFO 257
#define IDC_STATUSINFO_DESCRIPTION 1082
#define IDC_STATUSINFO_GROUP 1083
#define IDC_STATUSINFO_LIST 1084

// Echo effect page.
#define IDD_PLUGIN 258
#define IDC_PLUGIN_DELAY_FADER 1085
#define IDC_PLUGIN_AMP_FADER 1086
#define IDC_PLUGIN_DELAY_TEXT 1087
#define IDC_PLUGIN_AMP_TEXT 1088
#define IDC_PLUGIN_CHANNEL 1089

// Settings file: which device, and the load confirmation.
#define IDD_SETTINGS_DEVICE 330
#define IDC_SETTINGS_DEVICE_LIST 1330
#define IDD_SETTINGS_LOAD 331
#define IDC_SETTINGS_LOAD_SUMMARY 1331
#define IDC_SETTINGS_LOAD_SKIPPED 1332
#define IDC_SETTINGS_LOAD_DRIVERWIDE 1333
