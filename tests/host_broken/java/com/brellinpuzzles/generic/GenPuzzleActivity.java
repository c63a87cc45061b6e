package com.brellinpuzzles.generic;

/**
 * A stand-in activity that answers the core's resource questions badly: the
 * colour and dark-mode methods are missing, the localized texts answer null
 * (or throw, for keys starting with "Throw") and the orientation throws. Of
 * the reports and requests, the change report and the exit throw, the
 * previous and next puzzle requests are missing and the cursor tip has the
 * wrong signature.
 */
public final class GenPuzzleActivity {
    private GenPuzzleActivity() {}

    public static String getNativeLocalizedString(String key) {
        if (key.startsWith("Throw")) throw new IllegalStateException("no text for " + key);
        return null;
    }

    public static int getNativeDeviceOrientation() {
        throw new IllegalStateException("no display");
    }

    public static void onNativePuzzleChanged(int kind) {
        throw new IllegalArgumentException("no report for kind " + kind);
    }

    public static void onNativeExitPuzzle() {
        throw new IllegalStateException("cannot leave");
    }

    public static void onNativeAlertCursorTip(String text) {}
}
