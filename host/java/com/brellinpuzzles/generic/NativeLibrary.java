package com.brellinpuzzles.generic;

/**
 * Loads the native core. Native libraries belong to the class loader of the
 * class that loads them, so the core must be loaded from a host class for the
 * host's native methods to find their entries.
 */
public final class NativeLibrary {
    private NativeLibrary() {}

    /** Loads the core from a file path, or by name ("linkolo") from java.library.path. */
    public static void load(String pathOrName) {
        if (pathOrName.indexOf('/') >= 0) {
            System.load(pathOrName);
        } else {
            System.loadLibrary(pathOrName);
        }
    }
}
