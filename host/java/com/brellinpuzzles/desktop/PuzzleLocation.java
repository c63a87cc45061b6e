package com.brellinpuzzles.desktop;

import java.io.IOException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * Where a puzzle named on the command line sits in a catalogue: the folder of
 * volumes to install, the volume and the puzzle's index in it. The catalogue
 * installs folders of volumes only, so a single puzzle or a single volume is
 * linked into a folder of its own (symbolic links, nothing copied).
 */
public final class PuzzleLocation {
    public final Path volumes;
    public final String volumeId;
    /** The puzzle's index in its volume; -1 when a whole folder of volumes was named. */
    public final int index;

    private PuzzleLocation(Path volumes, String volumeId, int index) {
        this.volumes = volumes;
        this.volumeId = volumeId;
        this.index = index;
    }

    public boolean namesPuzzle() { return index >= 0; }

    /**
     * A puzzle folder (with its "caf.xml"), a volume (puzzle folders) or a folder
     * of volumes. Links go below staging when needed.
     *
     * @throws IOException when the path is none of the three, or the links cannot be made
     */
    public static PuzzleLocation of(Path path, Path staging) throws IOException {
        Path target = path.toAbsolutePath().normalize();
        if (Files.isRegularFile(target.resolve("caf.xml"))) {
            Path parent = target.getParent();
            // Its folder is its volume when that holds puzzles only (a volume of the catalogue's
            // kind); otherwise, say in a home folder, it plays alone.
            if (parent != null && holdsOnlyPuzzles(parent)) {
                List<Path> puzzles = puzzleFolders(parent);
                return new PuzzleLocation(link(staging, parent, parent.getFileName().toString()),
                    parent.getFileName().toString(), puzzles.indexOf(target));
            }
            // A puzzle outside any volume: a volume of one.
            String name = target.getFileName().toString();
            Path volume = Files.createDirectories(staging.resolve("single"));
            Path dir = Files.createDirectories(volume.resolve(name));
            relink(dir.resolve(name), target);
            return new PuzzleLocation(volume, name, 0);
        }
        if (isVolume(target)) {
            String name = target.getFileName().toString();
            return new PuzzleLocation(link(staging, target, name), name, 0);
        }
        if (Files.isDirectory(target)) {
            for (Path child : folders(target)) {
                if (isVolume(child))
                    return new PuzzleLocation(target, child.getFileName().toString(), -1);
            }
        }
        throw new IOException(path + " is no puzzle folder (with caf.xml), volume or folder of volumes");
    }

    /** The folders below a volume that hold a definition, in name order (the catalogue's order). */
    static List<Path> puzzleFolders(Path volume) throws IOException {
        List<Path> out = new ArrayList<>();
        for (Path child : folders(volume)) {
            if (Files.isRegularFile(child.resolve("caf.xml")))
                out.add(child);
        }
        return out;
    }

    private static boolean holdsOnlyPuzzles(Path dir) {
        try {
            return folders(dir).size() == puzzleFolders(dir).size();
        } catch (IOException e) {
            return false;
        }
    }

    private static boolean isVolume(Path dir) {
        try {
            return Files.isDirectory(dir) && !puzzleFolders(dir).isEmpty();
        } catch (IOException e) {
            return false;
        }
    }

    private static List<Path> folders(Path parent) throws IOException {
        List<Path> out = new ArrayList<>();
        try (DirectoryStream<Path> children = Files.newDirectoryStream(parent)) {
            for (Path child : children) {
                if (Files.isDirectory(child))
                    out.add(child.toAbsolutePath().normalize());
            }
        }
        Collections.sort(out);
        return out;
    }

    private static Path link(Path staging, Path volume, String name) throws IOException {
        Path root = Files.createDirectories(staging.resolve("volumes"));
        relink(root.resolve(name), volume);
        return root;
    }

    private static void relink(Path link, Path target) throws IOException {
        Files.deleteIfExists(link);
        Files.createSymbolicLink(link, target);
    }
}
