package com.brellinpuzzles.generic;

/**
 * A stand-in activity that answers the core's resource questions badly: the
 * colour and dark-mode methods are missing, the localized texts answer null
 * (or throw, for keys starting with "Throw") and the orientation throws.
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
}
