package com.brellinpuzzles.generic;

/**
 * The puzzle activity of the reference host. The native core calls its static
 * methods for colours, dark mode, orientation and localized texts; all of them
 * answer from the host's assets.
 */
public class GenPuzzleActivity {
    private static Boolean darkMode;
    private static Integer rotation;

    protected GenPuzzleActivity() {}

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
