// The catalogue summary over "caf.xml" and "save.xml" taken from the input (cut at
// fuzz_support::kPartSeparator; a missing part is no file): whatever the files hold, the
// summary is consistent with itself, shows no progress unless it read a save, and leaves
// both files as they were.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "linkolo/app/BrCatalogueSummary.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// File names are appended straight to this path, so the slash at the end must stay.
std::string puzzleDir() {
    return fuzz_support::scratchDir() + "summary/";
}

// Aborting makes the fuzzer keep the current input as a failure; a plain return would let the run
// go on past a broken summary.
void fail(const char* what) {
    std::fprintf(stderr, "catalogue summary: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLogs();
    // Made once per process and reused by every input, so each input has to set the state of both
    // files itself.
    std::filesystem::create_directories(puzzleDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kNames[] = {"caf.xml", "save.xml"};
    std::vector<bool> present;
    const std::vector<std::string> parts = fuzz_support::splitParts(data, size, 2, present);
    const std::string dir = puzzleDir();
    // A file left by an earlier input would otherwise be read as part of this one. The flag
    // decides, not the length: a part that is present but empty writes an empty file, a missing
    // one removes the file.
    for (std::size_t i = 0; i < 2; ++i) {
        if (present[i]) {
            fuzz_support::writeFile(dir + kNames[i], parts[i]);
        } else {
            fuzz_support::removeFile(dir + kNames[i]);
        }
    }

    const BrCatalogueSummary summary = BrCatalogueSummary::read(dir);
    const std::vector<std::int32_t> array = summary.toArray();
    // The division rounds down, so a partial segment would go unnoticed here without the remainder
    // check that follows.
    const std::size_t segments = summary.getSegments().size() / BrCatalogueSummary::kSegmentInts;
    if (summary.getSegments().size() % BrCatalogueSummary::kSegmentInts != 0) fail("a segment is cut short");
    if (array.size() != BrCatalogueSummary::kHeaderInts + summary.getSegments().size()) fail("array size");
    if (array[BrCatalogueSummary::kFieldSegmentCount] != static_cast<std::int32_t>(segments)) fail("segment count");
    if (static_cast<std::size_t>(summary.getLinesDrawn()) != segments) fail("lines drawn and segments differ");
    if (summary.getStatus() < BrCatalogueSummary::kNotStarted ||
        summary.getStatus() > BrCatalogueSummary::kDefinitionDamaged) {
        fail("status out of range");
    }
    const bool progress = summary.getLinesDrawn() > 0 || summary.getPlayTime() > 0 || summary.getIsSolved();
    if (progress && summary.getStatus() != BrCatalogueSummary::kInProgress) fail("progress without a save read");
    if (summary.getPlayTime() < 0) fail("negative play time");
    // For a missing part both flags are false and the contents are not compared; a file created,
    // deleted or altered by the read aborts.
    for (std::size_t i = 0; i < 2; ++i) {
        std::string now;
        const bool exists = engine::FileUtils::getInstance().readFile(dir + kNames[i], now);
        if (exists != static_cast<bool>(present[i]) || (exists && now != parts[i])) fail("a file was changed");
    }
    fuzz_support::drain();
    return 0;
}
