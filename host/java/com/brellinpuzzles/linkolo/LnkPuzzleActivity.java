package com.brellinpuzzles.linkolo;

import com.brellinpuzzles.generic.GenPuzzleActivity;
import com.brellinpuzzles.generic.GenPuzzleRenderer;

/** The dot game's activity: the generic activity plus the show-active-dot command. */
public class LnkPuzzleActivity extends GenPuzzleActivity {
    protected LnkPuzzleActivity() {}

    static native void nativeShowActiveDot();

    /** The board shows the active dot. */
    public static void showActiveDot() {
        GenPuzzleRenderer.get().run(LnkPuzzleActivity::nativeShowActiveDot);
    }
}
