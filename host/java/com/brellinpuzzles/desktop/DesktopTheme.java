package com.brellinpuzzles.desktop;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.Locale;
import java.util.concurrent.TimeUnit;

/** Whether the desktop prefers dark colours: GNOME's colour scheme, else the GTK theme's name. */
final class DesktopTheme {
    private DesktopTheme() {}

    static boolean isDark() {
        String theme = System.getenv("GTK_THEME");
        if (theme != null && theme.toLowerCase(Locale.ROOT).contains("dark"))
            return true;
        try {
            Process p = new ProcessBuilder("gsettings", "get", "org.gnome.desktop.interface", "color-scheme")
                            .redirectErrorStream(true)
                            .start();
            String answer;
            try (BufferedReader in =
                     new BufferedReader(new InputStreamReader(p.getInputStream(), StandardCharsets.UTF_8))) {
                answer = in.readLine();
            }
            if (!p.waitFor(2, TimeUnit.SECONDS))
                p.destroy();
            return answer != null && answer.contains("prefer-dark");
        } catch (java.io.IOException e) {
            return false; // no gsettings: no desktop preference to follow
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        }
    }
}
