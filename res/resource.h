#pragma once

// Identifiers shared by kestrine.rc and the program's code. Resources are
// numbered; the program loads them with MAKEINTRESOURCEA. ICON1_MAIN has the
// lowest number, so the shell shows it as the program's icon.

// Icons.
#define ICON1_MAIN 1
#define ICON2_SEARCH 2
#define ICON3_STOP 3
#define ICON4_WARNING 4

// Dialog templates.
#define DIALOG_MAIN 101
#define DIALOG_SETTING 102
#define DIALOG_LOG 103

// Labels that no code addresses.
#define ID_NONE (-1)

// Controls of DIALOG_MAIN.
#define ID_SEARCH_BUTTON 1000
#define ID_STRINGS 1001
#define ID_SUBFOLDERS 1002
#define ID_FILETYPES 1025
#define ID_LOCATION 1026
#define ID_RESULTS 1027
#define ID_BROWSE 1031
#define ID_MATCH_CASE 1032
#define ID_PREVIEW 1033
#define ID_CLEAR 1037
#define ID_MATCH_WIDTH 1038
#define ID_AND 1039
#define ID_OR 1040
#define ID_BINARY 1041
#define ID_STATUS 1042
#define ID_REGEX 1045

// Controls of DIALOG_SETTING.
#define ID_EDITOR_PATH 1026
#define ID_EDITOR_PARAMS 1029
#define ID_EDITOR_BROWSE 1043
#define ID_DETECT_ENCODINGS 1044
#define ID_EXPLORER_MENU 1045

// Controls of DIALOG_LOG.
#define ID_LOG_TEXT 1034
#define ID_LOG_ICON 1036

// The main window's system-menu command that opens DIALOG_SETTING.
#define ID_MENU_SETTINGS 1003

// The commands of the results list's menu, sent to the form.
#define ID_MENU_OPEN_EDITOR 1101
#define ID_MENU_OPEN_FOLDER 1102
#define ID_MENU_COPY_PATHS 1103
#define ID_MENU_COPY_ROWS 1104
#define ID_MENU_SAVE_RESULTS 1105
#define ID_MENU_CLEAR_RESULTS 1106
