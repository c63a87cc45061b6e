/*
 * Defines the texts by which posters, observers and history entries recognise each other.
 * Including the header matters: a namespace-scope const has internal linkage unless an extern
 * declaration came first, and without it other files would not link. Literals initialise the
 * pointers at compile time, so static constructors elsewhere may already use them.
 */
#include "generic/app/BrGenNotifications.h"

const char* const NOTIFY_CELL_CHANGED = "modelboard_cellChanged";
const char* const NOTIFY_HINT_CHANGED = "modelboard_hintChanged";
// BrGenPuzzle takes this as a solution filled in on request and sets the play time to 0; a
// completing move is recognised from the board's state under another name.
const char* const NOTIFY_SOLVED = "modelboard_solved";
// Makes BrGenPuzzle count again from 0, without posting NOTIFY_PAUSE_CHANGED.
const char* const NOTIFY_CLEARED = "modelboard_cleared";
const char* const NOTIFY_SELECTED_CHANGED = "modelboard_selectedChanged";
const char* const NOTIFY_GROUP_START = "modelboard_groupStart";
const char* const NOTIFY_GROUP_END = "modelboard_groupEnd";
const char* const NOTIFY_UNDO_START = "modelboard_undoStart";
const char* const NOTIFY_UNDO_END = "modelboard_undoEnd";
const char* const NOTIFY_REDO_START = "modelboard_redoStart";
const char* const NOTIFY_REDO_END = "modelboard_redoEnd";
const char* const NOTIFY_COMPLEX = "modelboard_complex";

const char* const NOTIFY_LINES_CHANGED = "NOTIFY_LINES_CHANGED";
const char* const NOTIFY_ACTIVE_DOT_CHANGED = "NOTIFY_ACTIVE_DOT_CHANGED";
const char* const NOTIFY_SET_ACTIVE_DOT = "NOTIFY_SET_ACTIVE_DOT";

// BrGenPuzzle posts this without a payload, and only when setPlayTimePaused really changes the
// flag.
const char* const NOTIFY_PAUSE_CHANGED = "puzzle_pauseChanged";
const char* const NOTIFY_ACTION_UNDO = "undo";
const char* const NOTIFY_ACTION_REDO = "redo";
const char* const NOTIFY_ACTION_RESTART = "restart";
const char* const NOTIFY_ACTION_SHOW_SOLUTION = "showSolution";
const char* const NOTIFY_ACTION_CHECK_PUZZLE = "checkPuzzle";
const char* const NOTIFY_ACTION_FIX_PUZZLE = "fixPuzzle";
const char* const NOTIFY_ACTION_SHOW_ASSISTANT = "showAssistant";
const char* const NOTIFY_ACTIONS_SHOWED = "actionsShowed";
const char* const NOTIFY_ACTION_PREFERENCES_CHANGED = "preferencesChanged";
const char* const NOTIFY_ACTION_SHOW_ACTIVE_DOT = "showActiveDot";
// The text differs from the constant's name, so a search for the posted name must use
// "smartCursor".
const char* const NOTIFY_ACTION_SMART_FILL = "smartCursor";
const char* const NOTIFY_ASSISTANT_HINT_DISPLAYED_OR_HIDED = "assistant hint displayed or hided";

// This and NOTIFY_SYSTEM_PUZZLE_CLOSING both lead BrGenPuzzle to write the player's files.
const char* const NOTIFY_SYSTEM_APP_CLOSING = "systemAppClosing";
const char* const NOTIFY_SYSTEM_PUZZLE_CLOSING = "systemPuzzleClosing";
const char* const NOTIFY_SYSTEM_PUZZLE_RELOADING = "systemPuzzleReloading";
const char* const NOTIFY_SYSTEM_PUZZLE_LOADED = "systemPuzzleLoaded";
const char* const NOTIFY_SYSTEM_APP_PLAYING = "systemAppPlaying";
const char* const NOTIFY_SYSTEM_APP_PAUSING = "systemAppPausing";
const char* const NOTIFY_SYSTEM_ROTATE = "systemRotate";
const char* const NOTIFY_SYSTEM_CONFIGURATION_UPDATED = "systemConfigUpdated";
const char* const NOTIFY_SYSTEM_CATALOG_UPDATED = "systemCatalogUpdated";
const char* const NOTIFY_SYSTEM_CATALOG_UPDATE_FAILURE = "systemCatalogUpdateFailure";
const char* const NOTIFY_SYSTEM_VOLUMES_UPDATED = "systemVolumesUpdated";
// Unlike its neighbours, this text has no "system" prefix, so matching on that prefix would miss
// it.
const char* const NOTIFY_SYSTEM_USER_ACTION_CANCELED = "userActionCanceled";

const char* const EVENT_COME_TO_FOREGROUND = "event_come_to_foreground";

// Changing one of these four texts would stop entries that hold the old text from matching.
const char* const HISTORY_GROUP_START = "group_start";
const char* const HISTORY_GROUP_END = "group_end";
const char* const HISTORY_LINE = "hline";
const char* const HISTORY_ACTIVE_DOT = "activedot";

const char* const DYN_MODEL_BOARD_PARAM_DATA = "data";
const char* const DYN_MODEL_BOARD_PARAM_SAVE = "save";
