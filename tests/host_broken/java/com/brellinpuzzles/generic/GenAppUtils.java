package com.brellinpuzzles.generic;

/**
 * A host whose utilities misbehave: methods that throw, answer null (family name,
 * device size), or are missing (toastMessage, getDeviceDensity, getLocalizedString).
 */
public final class GenAppUtils {
    private GenAppUtils() {}

    public static String getFamilyName() {
        return null;
    }

    public static boolean isDeviceTablet() {
        throw new IllegalStateException("no device");
    }

    public static android.graphics.Point getDeviceSize() {
        return null;
    }

    public static native boolean isRuntimeArch64();
}
