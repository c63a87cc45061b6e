package com.brellinpuzzles.generic;

import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Properties;

/**
 * The host's asset folder: device facts, strings, colours, fonts and drawables.
 * Its location is the system property "linkolo.assets" (default "host/assets").
 */
public final class HostAssets {
    private static Properties device;
    private static Properties strings;
    private static Properties colors;
    private static Properties nightColors;

    private HostAssets() {}

    public static Path root() {
        return Paths.get(System.getProperty("linkolo.assets", "host/assets"));
    }

    public static Path file(String relative) {
        return root().resolve(relative);
    }

    static synchronized Properties device() {
        if (device == null) device = load("device.properties");
        return device;
    }

    static synchronized Properties strings() {
        if (strings == null) strings = load("values/strings.properties");
        return strings;
    }

    /** Colour resources for light mode ("values/colors.properties"). */
    static synchronized Properties colors() {
        if (colors == null) colors = load("values/colors.properties");
        return colors;
    }

    /** Dark-mode overrides ("values-night/colors.properties"). */
    static synchronized Properties nightColors() {
        if (nightColors == null) nightColors = load("values-night/colors.properties");
        return nightColors;
    }

    /** Reads a UTF-8 properties file; a missing or broken file gives no entries. */
    static Properties load(String relative) {
        Properties properties = new Properties();
        Path path = file(relative);
        try (InputStream in = Files.newInputStream(path);
                Reader reader = new InputStreamReader(in, StandardCharsets.UTF_8)) {
            properties.load(reader);
        } catch (IOException | IllegalArgumentException e) {
            System.err.println("W/HostAssets: cannot read " + path + ": " + e.getMessage());
        }
        return properties;
    }
}
