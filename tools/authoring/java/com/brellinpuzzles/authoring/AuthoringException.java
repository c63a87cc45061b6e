package com.brellinpuzzles.authoring;

/** A drawing or a request the tool refuses, with the text shown to the author. */
final class AuthoringException extends Exception {
    private static final long serialVersionUID = 1L;

    AuthoringException(String message) {
        super(message);
    }

    AuthoringException(String message, Throwable cause) {
        super(message, cause);
    }
}
