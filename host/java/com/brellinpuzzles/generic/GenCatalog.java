package com.brellinpuzzles.generic;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import javax.xml.stream.XMLInputFactory;
import javax.xml.stream.XMLStreamConstants;
import javax.xml.stream.XMLStreamException;
import javax.xml.stream.XMLStreamReader;

/**
 * The host's catalogue: volumes of puzzles, each volume a folder of puzzle
 * folders (each with its "caf.xml"), in name order. Installing puts every
 * definition into the puzzle's data directory, where the core reads it
 * ("WRITABLE/FAMILY/puzzles/ID-minus-2/ID/caf.xml"); the player's files beside
 * it are never touched. An index beside the data ("WRITABLE/FAMILY/catalogue.index")
 * remembers what was installed, so a start with an unchanged catalogue reads no
 * definition at all.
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
        Path indexFile = writable.resolve(familyName).resolve(INDEX_NAME);
        Map<String, String[]> known = readIndex(indexFile);
        List<String> index = new ArrayList<>();
        List<Entry> entries = new ArrayList<>();
        // Made once, when a definition must be read: finding the JDK's XML reader costs as
        // much as reading a header.
        XMLInputFactory factory = null;
        for (Path volume : sortedFolders(volumes)) {
            String volumeId = volume.getFileName().toString();
            List<String[]> puzzles = new ArrayList<>();
            for (Path puzzle : sortedFolders(volume)) {
                Path caf = puzzle.resolve("caf.xml");
                String stamp = stamp(caf);
                String[] line = known.get(caf.toString());
                // An unchanged definition that is already installed needs no second look.
                boolean installed = line != null && line[1].equals(stamp)
                        && Files.exists(dataDirectory(writable, familyName, line[2]).resolve("caf.xml"));
                if (!installed && factory == null) factory = headerReaderFactory();
                String id = installed ? line[2] : readPuzzleId(caf, factory);
                if (id == null) continue;
                puzzles.add(new String[] {id, caf.toString(), installed ? "" : "copy"});
                index.add(caf + "\t" + stamp + "\t" + id);
            }
            for (int i = 0; i < puzzles.size(); i++) {
                String id = puzzles.get(i)[0];
                Path dir = dataDirectory(writable, familyName, id);
                try {
                    if (!puzzles.get(i)[2].isEmpty()) installDefinition(Path.of(puzzles.get(i)[1]), dir);
                } catch (IOException e) {
                    System.err.println("W/GenCatalog: cannot install " + id + ": " + e.getMessage());
                    continue;
                }
                entries.add(new Entry(id, volumeId, i, puzzles.size(), dir));
            }
        }
        writeIndex(indexFile, index);
        return new GenCatalog(entries);
    }

    /** Where the catalogue remembers the definitions it installed (path, size and time, id). */
    static final String INDEX_NAME = "catalogue.index";

    private static void installDefinition(Path source, Path dir) throws IOException {
        Files.createDirectories(dir);
        Path target = dir.resolve("caf.xml");
        if (Files.exists(target) && Arrays.equals(Files.readAllBytes(source), Files.readAllBytes(target))) return;
        Path temporary = dir.resolve("caf.xml.tmp");
        Files.copy(source, temporary, StandardCopyOption.REPLACE_EXISTING);
        Files.move(temporary, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
    }

    private static String stamp(Path file) {
        try {
            return Files.size(file) + ":" + Files.getLastModifiedTime(file).toMillis();
        } catch (IOException e) {
            return "";
        }
    }

    /** The index as path → (path, stamp, id); empty when missing or unreadable. */
    private static Map<String, String[]> readIndex(Path file) {
        Map<String, String[]> known = new HashMap<>();
        if (!Files.isRegularFile(file)) return known;
        try {
            for (String line : Files.readAllLines(file, StandardCharsets.UTF_8)) {
                String[] parts = line.split("\t", -1);
                if (parts.length == 3 && !parts[1].isEmpty() && !parts[2].isEmpty()) known.put(parts[0], parts);
            }
        } catch (IOException | RuntimeException e) {
            System.err.println("W/GenCatalog: ignoring " + file + ": " + e.getMessage());
            known.clear();
        }
        return known;
    }

    private static void writeIndex(Path file, List<String> lines) {
        try {
            Files.createDirectories(file.getParent());
            Path temporary = file.resolveSibling(INDEX_NAME + ".tmp");
            Files.write(temporary, lines, StandardCharsets.UTF_8);
            Files.move(temporary, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            System.err.println("W/GenCatalog: cannot write " + file + ": " + e.getMessage());
        }
    }

    /** Where the core looks for a puzzle's files (as its data directory rule says). */
    public static Path dataDirectory(Path writable, String familyName, String puzzleId) {
        String group = puzzleId.length() < 2 ? puzzleId : puzzleId.substring(0, puzzleId.length() - 2);
        return writable.resolve(familyName).resolve("puzzles").resolve(group).resolve(puzzleId);
    }

    /**
     * Family, variant and serial number of a definition joined; null when unreadable or
     * unsafe. Only the header is read (a stream reader that stops after it), so a
     * catalogue of large pictures installs quickly.
     */
    static String readPuzzleId(Path caf, XMLInputFactory factory) {
        XMLStreamReader reader = null;
        try (InputStream in = Files.newInputStream(caf)) {
            reader = factory.createXMLStreamReader(in);
            String family = null;
            String variant = null;
            String serial = null;
            int depth = 0;
            boolean inHeader = false;
            while (reader.hasNext()) {
                int event = reader.next();
                if (event == XMLStreamConstants.START_ELEMENT) {
                    depth++;
                    String name = reader.getLocalName();
                    if (depth == 2 && name.equals("header")) {
                        inHeader = true;
                    } else if (inHeader && depth == 3 && name.equals("code")) {
                        family = attribute(reader, "family");
                        variant = attribute(reader, "variant");
                    } else if (inHeader && depth == 3 && name.equals("serialNumber")) {
                        serial = reader.getElementText().trim();
                        depth--;
                    }
                } else if (event == XMLStreamConstants.END_ELEMENT) {
                    if (inHeader && depth == 2) break;
                    depth--;
                }
            }
            if (family == null || serial == null) throw new IOException("no header code or serial number");
            String id = family + variant + serial;
            if (id.isEmpty() || id.contains("/") || id.contains("\\") || id.startsWith(".")) {
                throw new IOException("puzzle id \"" + id + "\" cannot name a directory");
            }
            return id;
        } catch (IOException | XMLStreamException | RuntimeException e) {
            System.err.println("W/GenCatalog: skipping " + caf + ": " + e.getMessage());
            return null;
        } finally {
            if (reader != null) {
                try {
                    reader.close();
                } catch (XMLStreamException e) {
                    System.err.println("W/GenCatalog: " + caf + ": " + e.getMessage());
                }
            }
        }
    }

    /** A stream reader factory that reads no DTD and no outside entity. */
    static XMLInputFactory headerReaderFactory() {
        XMLInputFactory factory = XMLInputFactory.newFactory();
        factory.setProperty(XMLInputFactory.SUPPORT_DTD, false);
        factory.setProperty(XMLInputFactory.IS_SUPPORTING_EXTERNAL_ENTITIES, false);
        return factory;
    }

    private static String attribute(XMLStreamReader reader, String name) {
        String value = reader.getAttributeValue(null, name);
        return value == null ? "" : value;
    }

    private static List<Path> sortedFolders(Path parent) {
        List<Path> folders = new ArrayList<>();
        if (!Files.isDirectory(parent)) return folders;
        // A plain directory stream: the catalogue is read at every start, before the first frame.
        try (DirectoryStream<Path> children = Files.newDirectoryStream(parent)) {
            for (Path child : children) {
                if (Files.isDirectory(child)) folders.add(child);
            }
        } catch (IOException e) {
            System.err.println("W/GenCatalog: cannot list " + parent + ": " + e.getMessage());
        }
        Collections.sort(folders);
        return folders;
    }
}
