package com.brellinpuzzles.generic;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.stream.Stream;
import javax.xml.parsers.DocumentBuilder;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/**
 * The host's catalogue: volumes of puzzles, each volume a folder of puzzle
 * folders (each with its "caf.xml"), in name order. Installing puts every
 * definition into the puzzle's data directory, where the core reads it
 * ("WRITABLE/FAMILY/puzzles/ID-minus-2/ID/caf.xml"); the player's files beside
 * it are never touched.
 */
public final class GenCatalog {
    /** One puzzle of a volume. */
    public static final class Entry {
        public final String puzzleId;
        public final String volumeId;
        public final int index;
        public final int volumeSize;
        public final Path dataDirectory;

        Entry(String puzzleId, String volumeId, int index, int volumeSize, Path dataDirectory) {
            this.puzzleId = puzzleId;
            this.volumeId = volumeId;
            this.index = index;
            this.volumeSize = volumeSize;
            this.dataDirectory = dataDirectory;
        }
    }

    private final List<Entry> entries;

    private GenCatalog(List<Entry> entries) {
        this.entries = Collections.unmodifiableList(entries);
    }

    public int size() {
        return entries.size();
    }

    public List<Entry> entries() {
        return entries;
    }

    /** The puzzle at an index of a volume; null when there is none. */
    public Entry find(String volumeId, int index) {
        for (Entry entry : entries) {
            if (entry.volumeId.equals(volumeId) && entry.index == index) return entry;
        }
        return null;
    }

    /**
     * Reads the volumes under a folder and installs their definitions below the
     * writable directory. A puzzle whose definition cannot be read, or whose id
     * could not be a directory name, is left out with a warning.
     */
    public static GenCatalog install(Path volumes, Path writable, String familyName) {
        List<Entry> entries = new ArrayList<>();
        for (Path volume : sortedFolders(volumes)) {
            String volumeId = volume.getFileName().toString();
            List<String[]> puzzles = new ArrayList<>();
            for (Path puzzle : sortedFolders(volume)) {
                Path caf = puzzle.resolve("caf.xml");
                String id = readPuzzleId(caf);
                if (id == null) continue;
                puzzles.add(new String[] {id, caf.toString()});
            }
            for (int i = 0; i < puzzles.size(); i++) {
                String id = puzzles.get(i)[0];
                Path dir = dataDirectory(writable, familyName, id);
                try {
                    Files.createDirectories(dir);
                    Path target = dir.resolve("caf.xml");
                    Path source = Path.of(puzzles.get(i)[1]);
                    if (!Files.exists(target) || !Arrays.equals(Files.readAllBytes(source), Files.readAllBytes(target))) {
                        Files.copy(source, target, StandardCopyOption.REPLACE_EXISTING);
                    }
                } catch (IOException e) {
                    System.err.println("W/GenCatalog: cannot install " + id + ": " + e.getMessage());
                    continue;
                }
                entries.add(new Entry(id, volumeId, i, puzzles.size(), dir));
            }
        }
        return new GenCatalog(entries);
    }

    /** Where the core looks for a puzzle's files (as its data directory rule says). */
    public static Path dataDirectory(Path writable, String familyName, String puzzleId) {
        String group = puzzleId.length() < 2 ? puzzleId : puzzleId.substring(0, puzzleId.length() - 2);
        return writable.resolve(familyName).resolve("puzzles").resolve(group).resolve(puzzleId);
    }

    /** Family, variant and serial number of a definition joined; null when unreadable or unsafe. */
    static String readPuzzleId(Path caf) {
        try {
            DocumentBuilderFactory factory = DocumentBuilderFactory.newInstance();
            factory.setExpandEntityReferences(false);
            factory.setFeature("http://apache.org/xml/features/disallow-doctype-decl", true);
            DocumentBuilder builder = factory.newDocumentBuilder();
            Document document = builder.parse(caf.toFile());
            Element header = child(document.getDocumentElement(), "header");
            Element code = child(header, "code");
            Element serial = child(header, "serialNumber");
            if (code == null || serial == null) throw new IOException("no header code or serial number");
            String id = code.getAttribute("family") + code.getAttribute("variant") + serial.getTextContent().trim();
            if (id.isEmpty() || id.contains("/") || id.contains("\\") || id.startsWith(".")) {
                throw new IOException("puzzle id \"" + id + "\" cannot name a directory");
            }
            return id;
        } catch (Exception e) {
            System.err.println("W/GenCatalog: skipping " + caf + ": " + e.getMessage());
            return null;
        }
    }

    private static Element child(Element parent, String name) {
        if (parent == null) return null;
        for (Node node = parent.getFirstChild(); node != null; node = node.getNextSibling()) {
            if (node instanceof Element && node.getNodeName().equals(name)) return (Element) node;
        }
        return null;
    }

    private static List<Path> sortedFolders(Path parent) {
        List<Path> folders = new ArrayList<>();
        if (!Files.isDirectory(parent)) return folders;
        try (Stream<Path> children = Files.list(parent)) {
            children.filter(Files::isDirectory).sorted().forEach(folders::add);
        } catch (IOException e) {
            System.err.println("W/GenCatalog: cannot list " + parent + ": " + e.getMessage());
        }
        return folders;
    }
}
