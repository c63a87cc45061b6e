#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

// Validates puzzle directories ("caf.xml", and "save.xml" and "queue.xml" when present) the
// way an author needs: every problem is one finding naming the file and the element.
// Errors are what the game cannot play soundly; warnings are worth a look but play.
class PuzzleChecker {
public:
    enum class Severity { Error, Warning };

    struct Finding {
        Severity severity;
        std::string file;     // path of the file
        std::string element;  // where in it, e.g. "data/source/path[2]/dot[5] (id 17)"
        std::string text;

        std::string line() const;  // "<file>: error: <element>: <text>"
    };

    // A finger's touch radius on the dot board is 75 points; at its maximum zoom of 8 that
    // covers 75 / 8 board units. Dots closer than this cannot be told apart.
    static constexpr double kTellApart = 75.0 / 8.0;
    // Drawn radius of a dot, board units (the tablet's dot of 2.75 units).
    static constexpr double kDotRadius = 1.375;
    // More findings of one kind in one file are summed up in one line.
    static constexpr int kMaxFindingsPerKind = 20;

    // Checks one puzzle directory; findings are appended.
    void checkPuzzle(const std::string& dir);
    const std::vector<Finding>& getFindings() const { return findings_; }
    int errorCount() const;
    int warningCount() const;

    // The label box that the dot board draws for a number, in definition coordinates (y down),
    // for one dot size (the phone's 2.2 or the tablet's 2.75 units): x0, y0, x1, y1.
    struct Box {
        double x0, y0, x1, y1;
    };
    static Box labelBox(double x, double y, float angle, float radius, int id, double dotUnit);

private:
    struct Dot {
        int id;
        int color;
        int x, y;
        float angle, radius;
        int path;
        std::string where;
    };

    void add(Severity severity, const std::string& file, const std::string& element, const std::string& text,
             const std::string& kind = std::string());
    // Reads and parses a file; false, with the finding, when it cannot.
    bool load(const std::string& file, pugi::xml_document& doc);
    void checkDefinition(const std::string& file);
    void checkSave(const std::string& file);
    void checkHistory(const std::string& file);
    void checkSpacing(const std::string& file);
    void checkLabels(const std::string& file);
    void flushCounts();

    std::vector<Finding> findings_;
    // What the definition gave, for the save and the history.
    bool definitionRead_ = false;
    std::string serial_;
    int width_ = 0, height_ = 0;
    std::vector<Dot> dots_;
    std::vector<int> pathOfId_;  // index by id: the path holding it, -1 for none
    // Findings per (file, kind) so far, for the summing-up line.
    std::map<std::pair<std::string, std::string>, std::pair<int, Severity>> kindCounts_;
};
