// The stored settings file ("UserDefault.xml" in the writable directory):
// loaded on first use, then one setting changed and the file written and
// loaded again. Every setting the file held must come back as it was read.
#include <cstdio>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/platform/UserDefault.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLogs();
    fuzz_support::scratchDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    const std::string path = settings.getFilePath();
    fuzz_support::writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
    settings.reload();

    // The keys as a reader of the file sees them, capped so one input stays quick.
    std::vector<std::string> keys;
    pugi::xml_document document;
    if (document.load_buffer(data, size)) {
        for (pugi::xml_node entry : document.child("settings").children("bool")) {
            if (keys.size() == 64) break;
            keys.emplace_back(entry.attribute("key").as_string());
        }
    }
    std::vector<bool> before;
    for (const std::string& key : keys) before.push_back(settings.getBoolForKey(key, false));
    // The same value under either default: the setting is really stored.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (settings.getBoolForKey(keys[i], true) != before[i]) {
            std::fprintf(stderr, "setting \"%s\" read from the file answers its default\n", keys[i].c_str());
            std::abort();
        }
    }

    const std::string changed = "fuzz.changed";
    const bool value = !settings.getBoolForKey(changed, false);
    settings.setBoolForKey(changed, value);
    if (!settings.flush()) std::abort();  // the scratch directory is writable
    settings.reload();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == changed) continue;
        if (settings.getBoolForKey(keys[i], !before[i]) != before[i]) {
            std::fprintf(stderr, "setting \"%s\" lost when the settings were written\n", keys[i].c_str());
            std::abort();
        }
    }
    if (settings.getBoolForKey(changed, !value) != value) {
        std::fprintf(stderr, "the changed setting was not written\n");
        std::abort();
    }
    fuzz_support::removeFile(path);
    settings.reload();
    return 0;
}
