#pragma once

// Names of the notifications that tie the puzzle framework together, the
// kinds of history entries, and the model board parameter keys. Two names
// are the same notification exactly when their texts are equal.

// Model notifications (sender: the model board).
extern const char* const NOTIFY_CELL_CHANGED;
extern const char* const NOTIFY_HINT_CHANGED;
extern const char* const NOTIFY_SOLVED;
extern const char* const NOTIFY_CLEARED;
extern const char* const NOTIFY_SELECTED_CHANGED;
extern const char* const NOTIFY_GROUP_START;
extern const char* const NOTIFY_GROUP_END;
extern const char* const NOTIFY_UNDO_START;
extern const char* const NOTIFY_UNDO_END;
extern const char* const NOTIFY_REDO_START;
extern const char* const NOTIFY_REDO_END;
extern const char* const NOTIFY_COMPLEX;

// Dot game notifications.
extern const char* const NOTIFY_LINES_CHANGED;
extern const char* const NOTIFY_ACTIVE_DOT_CHANGED;
extern const char* const NOTIFY_SET_ACTIVE_DOT;

// Puzzle and host commands.
extern const char* const NOTIFY_PAUSE_CHANGED;
extern const char* const NOTIFY_ACTION_UNDO;
extern const char* const NOTIFY_ACTION_REDO;
extern const char* const NOTIFY_ACTION_RESTART;
extern const char* const NOTIFY_ACTION_SHOW_SOLUTION;
extern const char* const NOTIFY_ACTION_CHECK_PUZZLE;
extern const char* const NOTIFY_ACTION_FIX_PUZZLE;
extern const char* const NOTIFY_ACTION_SHOW_ASSISTANT;
extern const char* const NOTIFY_ACTIONS_SHOWED;
extern const char* const NOTIFY_ACTION_PREFERENCES_CHANGED;
extern const char* const NOTIFY_ACTION_SHOW_ACTIVE_DOT;
extern const char* const NOTIFY_ACTION_SMART_FILL;
extern const char* const NOTIFY_ASSISTANT_HINT_DISPLAYED_OR_HIDED;

// System notifications.
extern const char* const NOTIFY_SYSTEM_APP_CLOSING;
extern const char* const NOTIFY_SYSTEM_PUZZLE_CLOSING;
extern const char* const NOTIFY_SYSTEM_PUZZLE_RELOADING;
extern const char* const NOTIFY_SYSTEM_PUZZLE_LOADED;
extern const char* const NOTIFY_SYSTEM_APP_PLAYING;
extern const char* const NOTIFY_SYSTEM_APP_PAUSING;
extern const char* const NOTIFY_SYSTEM_ROTATE;
extern const char* const NOTIFY_SYSTEM_CONFIGURATION_UPDATED;
extern const char* const NOTIFY_SYSTEM_CATALOG_UPDATED;
extern const char* const NOTIFY_SYSTEM_CATALOG_UPDATE_FAILURE;
extern const char* const NOTIFY_SYSTEM_VOLUMES_UPDATED;
extern const char* const NOTIFY_SYSTEM_USER_ACTION_CANCELED;

// The engine's own event posted when the drawing surface comes back.
extern const char* const EVENT_COME_TO_FOREGROUND;

// History entry kinds (stored in history entries, never posted).
extern const char* const HISTORY_GROUP_START;
extern const char* const HISTORY_GROUP_END;
extern const char* const HISTORY_LINE;
extern const char* const HISTORY_ACTIVE_DOT;

// Model board parameter keys.
extern const char* const DYN_MODEL_BOARD_PARAM_DATA;
extern const char* const DYN_MODEL_BOARD_PARAM_SAVE;
