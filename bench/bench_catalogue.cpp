// The catalogue summary of a shipped sample with a save that has about half of its lines
// drawn: reading both files, the lines and their colours, and the array the host gets. The
// goal is under 5 ms for the 3,000-dot picture (samples/things/things06, 2,949 dots); the
// 10,000-dot picture (things07) shows how it grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "linkolo/app/BrCatalogueSummary.h"

namespace {

std::string scratch;

// A copy of the sample with a save: every other path drawn whole, the rest half.
std::string prepare(const char* sample) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(LINKOLO_SOURCE_DIR) / "samples" / sample;
    const fs::path target = fs::path(scratch) / fs::path(sample).filename();
    fs::create_directories(target);
    fs::copy_file(source / "caf.xml", target / "caf.xml", fs::copy_options::overwrite_existing);
    pugi::xml_document caf;
    caf.load_file((source / "caf.xml").c_str());
    const pugi::xml_node root = caf.document_element();
    pugi::xml_document save;
    pugi::xml_node top = save.append_child("ssavn:save");
    top.append_attribute("xmlns:ssavn") = "urn:save";
    pugi::xml_node header = top.append_child("header");
    pugi::xml_node time = header.append_child("time");
    time.append_attribute("firstSave") = "2026-01-01T00:00:00Z";
    time.append_attribute("lastSave") = "2026-01-01T01:00:00Z";
    time.append_attribute("total") = 3600;
    header.append_child("flags").append_attribute("solved") = false;
    pugi::xml_node code = header.append_child("code");
    code.append_attribute("familyRef") = "linkolo";
    code.append_attribute("variantRef") = "1";
    code.append_attribute("memberRef") = "";
    code.append_attribute("serial") = root.child("header").child("serialNumber").text().get();
    pugi::xml_node solution = top.append_child("data").append_child("solution");
    int index = 0;
    for (pugi::xml_node path : root.child("data").child("source").children("path")) {
        std::size_t dots = 0;
        for (pugi::xml_node dot = path.child("dot"); dot; dot = dot.next_sibling("dot")) ++dots;
        const std::size_t keep = index++ % 2 == 0 ? dots : dots / 2;
        std::string chain;
        std::size_t taken = 0;
        for (pugi::xml_node dot = path.child("dot"); dot && taken < keep; dot = dot.next_sibling("dot"), ++taken) {
            if (!chain.empty()) chain += ' ';
            chain += dot.attribute("id").value();
        }
        if (keep >= 2) solution.append_child("path").text() = chain.c_str();
    }
    save.save_file((target / "save.xml").c_str(), "\t");
    return target.string();
}

void BM_CatalogueSummary(benchmark::State& state, const char* sample) {
    const std::string dir = prepare(sample);
    int lines = 0;
    for (auto _ : state) {
        const BrCatalogueSummary summary = BrCatalogueSummary::read(dir);
        std::vector<std::int32_t> array = summary.toArray();
        benchmark::DoNotOptimize(array.data());
        lines = summary.getLinesDrawn();
    }
    state.counters["lines_drawn"] = lines;
}

BENCHMARK_CAPTURE(BM_CatalogueSummary, dots3000, "things/things06")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CatalogueSummary, dots10000, "things/things07")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/linkolo-bench-catalogue-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    scratch = pattern;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(scratch);
    return 0;
}
