package com.brellinpuzzles.generic;

import android.graphics.Point;

/** Device facts and small services that the native core asks of the host. */
public final class GenAppUtils {
    private GenAppUtils() {}

    public static String getFamilyName() {
        return HostAssets.device().getProperty("familyName", "Linkolo");
    }

    public static boolean isDeviceTablet() {
        return Boolean.parseBoolean(HostAssets.device().getProperty("tablet", "false"));
    }

    public static void toastMessage(String text) {
        System.err.println("toast: " + text);
    }

    public static String getLocalizedString(String key) {
        if (key == null) return null;
        return HostAssets.strings().getProperty(key, key);
    }

    public static float getDeviceDensity() {
        try {
            return Float.parseFloat(HostAssets.device().getProperty("density", "2.0"));
        } catch (NumberFormatException e) {
            return 2.0f;
        }
    }

    public static Point getDeviceSize() {
        return new Point(intProperty("width", 1080), intProperty("height", 1920));
    }

    /** True in a 64-bit build of the native core. */
    public static native boolean isRuntimeArch64();

    /**
     * What the catalogue shows of the puzzle whose files lie in dataDirectory, read without
     * opening its board and without writing anything; GenCatalogueSummary reads the array.
     */
    public static native int[] nativeCatalogueSummary(String dataDirectory);

    private static int intProperty(String key, int fallback) {
        try {
            return Integer.parseInt(HostAssets.device().getProperty(key, Integer.toString(fallback)).trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }
}
