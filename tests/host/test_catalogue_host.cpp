// The reference host's catalogue: volumes of puzzle folders installed into
// the data directories the core reads, again after a change, never over the
// player's files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <string>

#include "support/DefinitionBuilder.h"
#include "tests/host/HostJvm.h"
#include "tests/support/TestSupport.h"

namespace {

// Calls the static Java method and hands back its count. A Java exception fails the test but is
// cleared here, so that the next JNI call can still be made. The local references are deleted by
// hand, because no native frame returning to Java is there to free them.
int installCatalog(const std::string& volumes, const std::string& writable) {
    JNIEnv* env = hostEnv();
    jclass activity = env->FindClass("com/brellinpuzzles/generic/GenPuzzleActivity");
    jmethodID install = env->GetStaticMethodID(activity, "installCatalog", "(Ljava/lang/String;Ljava/lang/String;)I");
    jstring a = env->NewStringUTF(volumes.c_str());
    jstring b = env->NewStringUTF(writable.c_str());
    const jint count = env->CallStaticIntMethod(activity, install, a, b);
    EXPECT_FALSE(env->ExceptionCheck());
    env->ExceptionClear();
    env->DeleteLocalRef(a);
    env->DeleteLocalRef(b);
    env->DeleteLocalRef(activity);
    return count;
}

// The index counts from 0 within the volume: a-first has two usable folders, so index 1 is found
// and 2 is not. The volume goes by its bare folder name, without path or slash.
bool hasPuzzle(const char* volume, int index) {
    JNIEnv* env = hostEnv();
    jclass activity = env->FindClass("com/brellinpuzzles/generic/GenPuzzleActivity");
    jmethodID find = env->GetStaticMethodID(activity, "hasPuzzle", "(Ljava/lang/String;I)Z");
    jstring v = env->NewStringUTF(volume);
    const jboolean found = env->CallStaticBooleanMethod(activity, find, v, index);
    EXPECT_FALSE(env->ExceptionCheck());
    env->ExceptionClear();
    env->DeleteLocalRef(v);
    env->DeleteLocalRef(activity);
    return found != JNI_FALSE;
}

// Moves both file times ten seconds on. The test rewrites a definition moments after first writing
// it, and utime counts whole seconds, so without the jump the old and new file could carry the
// same time.
void touchLater(const std::string& path) {
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    utimbuf times{info.st_atime + 10, info.st_mtime + 10};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

}  // namespace

TEST(CatalogueHostTest, VolumesAreInstalledOnceAndAgainAfterAChangeWithoutTouchingProgress) {
    testing_support::TempDir root(false);
    const std::string volumes = root.path() + "volumes/";
    const std::string writable = root.path() + "data/";
    testing_support::makeDirs(volumes + "b-second/01");
    testing_support::makeDirs(volumes + "a-first/02");
    testing_support::makeDirs(volumes + "a-first/01");
    testing_support::makeDirs(volumes + "a-first/03-broken");
    testing_support::writeFile(volumes + "a-first/01/caf.xml",
                               support::DefinitionBuilder().serial("SN-C1").path({1, 2}).cafXml());
    testing_support::writeFile(volumes + "a-first/02/caf.xml",
                               support::DefinitionBuilder().serial("SN-C2").path({1, 2}).cafXml());
    // The XML stops inside an open header, so the folder is there but its definition cannot be
    // parsed: four folders, three puzzles.
    testing_support::writeFile(volumes + "a-first/03-broken/caf.xml", "<puzzle><header>");
    testing_support::writeFile(volumes + "b-second/01/caf.xml",
                               support::DefinitionBuilder().serial("SN-C3").path({1, 2}).cafXml());

    testing_support::LogCapture quiet;
    EXPECT_EQ(installCatalog(volumes, writable), 3) << "the broken definition is left out";
    // The target folder follows the serial, not the volume's folder names: SN-C1 ends up in
    // linkolo1SN-C1, below a folder of the same name less its last two characters.
    const std::string dir = writable + "Linkolo/puzzles/linkolo1SN-/linkolo1SN-C1/";
    const std::string installed = testing_support::readFile(dir + "caf.xml");
    EXPECT_NE(installed.find("SN-C1"), std::string::npos);
    EXPECT_TRUE(hasPuzzle("a-first", 1));
    EXPECT_TRUE(hasPuzzle("b-second", 0));
    EXPECT_FALSE(hasPuzzle("a-first", 2));

    // The player's progress stays; an unchanged catalogue installs nothing again.
    testing_support::writeFile(dir + "save.xml", "progress");
    // The marker makes the installed file differ from its source, so a second copy over it would
    // wipe the marker and show below.
    testing_support::writeFile(dir + "caf.xml", installed + "<!-- seen -->");
    // The count includes puzzles already in place, hence 3 again and not 0.
    EXPECT_EQ(installCatalog(volumes, writable), 3);
    EXPECT_EQ(testing_support::readFile(dir + "caf.xml"), installed + "<!-- seen -->") << "remembered as installed";

    // A changed definition is installed again, beside the same progress.
    const std::string changed = support::DefinitionBuilder().serial("SN-C1").path({1, 2, 3}).cafXml();
    // The serial stays SN-C1, so the new text has to land in the folder that already holds the old
    // copy and save.xml.
    testing_support::writeFile(volumes + "a-first/01/caf.xml", changed);
    touchLater(volumes + "a-first/01/caf.xml");
    EXPECT_EQ(installCatalog(volumes, writable), 3);
    EXPECT_EQ(testing_support::readFile(dir + "caf.xml"), changed);
    EXPECT_EQ(testing_support::readFile(dir + "save.xml"), "progress");

    // A damaged index is read as none.
    testing_support::writeFile(writable + "Linkolo/catalogue.index", "\t\t\nnonsense\n");
    // The count must still come to 3: losing the index costs no puzzle.
    EXPECT_EQ(installCatalog(volumes, writable), 3);
    EXPECT_EQ(testing_support::readFile(dir + "caf.xml"), changed);
}
