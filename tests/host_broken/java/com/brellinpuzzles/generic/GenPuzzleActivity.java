package com.brellinpuzzles.generic;

/** A stand-in activity without any of the resource methods the core asks for. */
public final class GenPuzzleActivity {
    private GenPuzzleActivity() {}
}
