package com.brellinpuzzles.generic;

import java.util.ArrayList;
import java.util.List;

/**
 * The puzzle activity of the reference host. The native core calls its static
 * methods for colours, dark mode, orientation and localized texts (answered
 * from the host's assets), to report changes and to ask for navigation.
 *
 * <p>The activity's commands (the public methods without "native") run their
 * natives on the renderer's thread, as the core requires.
 */
public class GenPuzzleActivity {
    private static Boolean darkMode;
    private static Integer rotation;
    private static final List<String> reports = new ArrayList<>();
    private static GenCatalog catalog;
    private static GenCatalog.Entry current;

    protected GenPuzzleActivity() {}

    // ---- Natives of the core (call on the renderer thread only) -------------

    static native void nativeSetPuzzleParams(String puzzleId, String volumeId, int puzzleIndex, int volumeSize);

    static native void nativeUndo();

    static native void nativeRedo();

    static native boolean nativeHasUndo();

    static native boolean nativeHasRedo();

    static native boolean nativeIsSolved();

    static native boolean nativeIsCleared();

    static native void nativeSolve();

    static native void nativeRestart();

    static native int nativeGetErrorsCount();

    static native void nativeShowErrors();

    static native int nativeGetNextMoveHintCategory();

    static native void nativeFixErrors();

    static native void nativeShowAssistant(boolean flag);

    static native void nativeActionsShowed();

    static native void nativeSettingsChanged();

    static native long nativeGetPlayTime();

    static native void nativeSetBottomInset(int inset);

    static native int nativeGetBottomInset();

    static native boolean nativeGetIsAutoFillOn();

    static native boolean nativeGetIsAssistantHintDisplayed();

    // ---- The activity's commands ---------------------------------------------

    private static GenPuzzleRenderer renderer() {
        return GenPuzzleRenderer.get();
    }

    /** Asks the core to open a puzzle (stored until the first surface when the renderer has not started). */
    public static void setPuzzleParams(String puzzleId, String volumeId, int puzzleIndex, int volumeSize) {
        renderer().run(() -> nativeSetPuzzleParams(puzzleId, volumeId, puzzleIndex, volumeSize));
    }

    public static void undo() {
        renderer().run(GenPuzzleActivity::nativeUndo);
    }

    public static void redo() {
        renderer().run(GenPuzzleActivity::nativeRedo);
    }

    public static boolean hasUndo() {
        return renderer().call(GenPuzzleActivity::nativeHasUndo);
    }

    public static boolean hasRedo() {
        return renderer().call(GenPuzzleActivity::nativeHasRedo);
    }

    public static boolean isSolved() {
        return renderer().call(GenPuzzleActivity::nativeIsSolved);
    }

    public static boolean isCleared() {
        return renderer().call(GenPuzzleActivity::nativeIsCleared);
    }

    public static void solve() {
        renderer().run(GenPuzzleActivity::nativeSolve);
    }

    public static void restart() {
        renderer().run(GenPuzzleActivity::nativeRestart);
    }

    public static int getErrorsCount() {
        return renderer().call(GenPuzzleActivity::nativeGetErrorsCount);
    }

    public static void showErrors() {
        renderer().run(GenPuzzleActivity::nativeShowErrors);
    }

    public static int getNextMoveHintCategory() {
        return renderer().call(GenPuzzleActivity::nativeGetNextMoveHintCategory);
    }

    public static void fixErrors() {
        renderer().run(GenPuzzleActivity::nativeFixErrors);
    }

    public static void showAssistant(boolean flag) {
        renderer().run(() -> nativeShowAssistant(flag));
    }

    public static void actionsShowed() {
        renderer().run(GenPuzzleActivity::nativeActionsShowed);
    }

    public static void settingsChanged() {
        renderer().run(GenPuzzleActivity::nativeSettingsChanged);
    }

    public static long getPlayTime() {
        return renderer().call(GenPuzzleActivity::nativeGetPlayTime);
    }

    public static void setBottomInset(int inset) {
        renderer().run(() -> nativeSetBottomInset(inset));
    }

    public static int getBottomInset() {
        return renderer().call(GenPuzzleActivity::nativeGetBottomInset);
    }

    public static boolean getIsAutoFillOn() {
        return renderer().call(GenPuzzleActivity::nativeGetIsAutoFillOn);
    }

    public static boolean getIsAssistantHintDisplayed() {
        return renderer().call(GenPuzzleActivity::nativeGetIsAssistantHintDisplayed);
    }

    // ---- The catalogue -----------------------------------------------------------

    /** Installs the catalogue's volumes into the player's data directories and keeps it for navigation. */
    public static synchronized int installCatalog(String volumesDirectory, String writableDirectory) {
        catalog = GenCatalog.install(java.nio.file.Paths.get(volumesDirectory), java.nio.file.Paths.get(writableDirectory),
                GenAppUtils.getFamilyName());
        current = null;
        return catalog.size();
    }

    /** Opens the catalogue's puzzle at an index of a volume; false when there is none. */
    public static boolean openPuzzle(String volumeId, int index) {
        GenCatalog.Entry entry;
        synchronized (GenPuzzleActivity.class) {
            entry = catalog == null ? null : catalog.find(volumeId, index);
            if (entry == null) return false;
            current = entry;
        }
        setPuzzleParams(entry.puzzleId, entry.volumeId, entry.index, entry.volumeSize);
        return true;
    }

    /** Whether the catalogue has a puzzle at that index of the volume. */
    public static synchronized boolean hasPuzzle(String volumeId, int index) {
        return catalog != null && catalog.find(volumeId, index) != null;
    }

    /** The puzzle id the activity shows now ("" before the first). */
    public static synchronized String getCurrentPuzzleId() {
        return current == null ? "" : current.puzzleId;
    }

    // ---- Reports from the core ---------------------------------------------------

    /** The core's change kinds (0 to 5) and requests, oldest first, since the last call. */
    public static List<String> takeReports() {
        synchronized (reports) {
            List<String> out = new ArrayList<>(reports);
            reports.clear();
            return out;
        }
    }

    private static void report(String line) {
        synchronized (reports) {
            reports.add(line);
        }
    }

    public static void onNativePuzzleChanged(int kind) {
        report("changed " + kind);
    }

    public static void onNativeExitPuzzle() {
        report("exit");
    }

    public static void onNativePlayPrevPuzzle() {
        report("prev");
        navigate(-1);
    }

    public static void onNativePlayNextPuzzle() {
        report("next");
        navigate(1);
    }

    public static void onNativeAlertCursorTip() {
        report("cursor tip");
    }

    /**
     * Moves within the current volume. The core asks from inside its own call (a
     * button of the board's overlay), so the new puzzle is sent after that call
     * has returned rather than replacing the board under it.
     */
    private static void navigate(int step) {
        GenCatalog.Entry entry;
        synchronized (GenPuzzleActivity.class) {
            if (catalog == null || current == null) return;
            entry = catalog.find(current.volumeId, current.index + step);
            if (entry == null) return;
            current = entry;
        }
        GenCatalog.Entry next = entry;
        renderer().post(() -> nativeSetPuzzleParams(next.puzzleId, next.volumeId, next.index, next.volumeSize));
    }

    // ---- Resources the native core asks for -------------------------------

    /** The packed 0xAARRGGBB value of a colour resource; 0 (with a warning) when unknown. */
    public static int getNativeColorResource(String name) {
        if (name == null) return 0;
        String value = null;
        if (getNativeIsDarkmode()) value = HostAssets.nightColors().getProperty(name);
        if (value == null) value = HostAssets.colors().getProperty(name);
        if (value == null) {
            System.err.println("W/GenPuzzleActivity: no colour resource " + name);
            return 0;
        }
        return parseColor(name, value);
    }

    public static boolean getNativeIsDarkmode() {
        synchronized (GenPuzzleActivity.class) {
            if (darkMode == null) {
                darkMode = Boolean.parseBoolean(HostAssets.device().getProperty("darkMode", "false").trim());
            }
            return darkMode;
        }
    }

    /** The text for a key; the key itself when there is none. */
    public static String getNativeLocalizedString(String key) {
        if (key == null) return null;
        return HostAssets.strings().getProperty(key, key);
    }

    /** The display rotation in quarter turns (0 to 3). */
    public static int getNativeDeviceOrientation() {
        synchronized (GenPuzzleActivity.class) {
            if (rotation == null) {
                int value = 0;
                try {
                    value = Integer.parseInt(HostAssets.device().getProperty("rotation", "0").trim());
                } catch (NumberFormatException e) {
                    System.err.println("W/GenPuzzleActivity: bad rotation in device.properties");
                }
                rotation = value & 3;
            }
            return rotation;
        }
    }

    // ---- The host's own controls (desktop player, tests) ------------------

    public static void setDarkMode(boolean enabled) {
        synchronized (GenPuzzleActivity.class) {
            darkMode = enabled;
        }
    }

    public static void setRotation(int quarterTurns) {
        synchronized (GenPuzzleActivity.class) {
            rotation = quarterTurns & 3;
        }
    }

    /** "#AARRGGBB" or "#RRGGBB" (opaque); 0 when the text is not a colour. */
    static int parseColor(String name, String text) {
        String hex = text.trim();
        if (hex.startsWith("#")) hex = hex.substring(1);
        try {
            if (hex.length() == 6) return 0xFF000000 | Integer.parseInt(hex, 16);
            if (hex.length() == 8) return (int) Long.parseLong(hex, 16);
        } catch (NumberFormatException e) {
            // reported below
        }
        System.err.println("W/GenPuzzleActivity: colour resource " + name + " is not a colour: " + text);
        return 0;
    }
}
