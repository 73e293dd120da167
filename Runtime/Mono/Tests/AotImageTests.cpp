// The ahead-of-time images of the managed assemblies: the build's image of the engine module and
// its stamp, the check of a stamp against the assembly, the runtime and the image's bytes, and
// the runtime mapping an intact image while a damaged one is refused with one line and the JIT
// runs the assembly.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Mono/MonoAotImages.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mono/jit/jit.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;
namespace fs = std::filesystem;

namespace
{
// Reads to the end of the stream without asking for a size, which also suits files under /proc. A
// file that cannot be opened gives an empty string and no exception.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so a read that follows sees all the
// bytes.
void WriteAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }

std::string RuntimeBuild()
{
    // The runtime allocates this text; it is copied and then released with the runtime's own
    // mono_free.
    char* build = mono_get_runtime_build_info();
    std::string text = build;
    mono_free(build);
    return text;
}

// A Managed folder of its own with copies of the built engine module, its image and its stamp.
struct AotImages : ::testing::Test
{
    // The process id keeps test processes that run side by side apart. The paths below are built
    // from one another, so their order of declaration matters.
    fs::path root = fs::temp_directory_path() / ("quarn-aot-" + std::to_string(::getpid()));
    fs::path managed = root / "Managed";
    fs::path assembly = managed / "QuarnEngine.dll";
    fs::path image = AotImagePath(assembly.string());
    fs::path stamp = AotStampPath(assembly.string());
    std::string mvid;

    void SetUp() override
    {
        // Tests spoil only the copies, never the build's own files. Overwriting lets SetUp run
        // again on the same folder to restore it.
        const fs::path built = fs::path(QUARN_DATA_PATH) / "Managed/QuarnEngine.dll";
        fs::create_directories(managed);
        fs::copy_file(built, assembly, fs::copy_options::overwrite_existing);
        fs::copy_file(AotImagePath(built.string()), image, fs::copy_options::overwrite_existing);
        fs::copy_file(AotStampPath(built.string()), stamp, fs::copy_options::overwrite_existing);
        std::smatch match;
        const std::string text = ReadAll(stamp);
        // The id must fill its line: 32 hexadecimal digits and 4 hyphens make the 36 characters.
        // Group 1 is the line's start, so the id is group 2.
        ASSERT_TRUE(std::regex_search(text, match, std::regex("(^|\n)mvid ([0-9A-F-]{36})\n"))) << text;
        mvid = match[2];
    }
    void TearDown() override { fs::remove_all(root); }

    void ReplaceInStamp(const std::string& key, const std::string& value)
    {
        const std::string text = ReadAll(stamp);
        // Replaces the rest of the line after the key; "$1" puts back the newline before it. With
        // "optimize" and "all" the line becomes "optimize all". The key is used as a regular
        // expression and must not begin with a digit, which would run into "$1".
        WriteAll(stamp, std::regex_replace(text, std::regex("(^|\n)" + key + " [^\n]*"), "$1" + key + " " + value));
    }
    void FlipByteAt(size_t at)
    {
        std::string bytes = ReadAll(image);
        ASSERT_LT(at, bytes.size());
        // The exclusive or with a nonzero mask changes the byte whatever it was, and the file
        // keeps its length, so a check of the size alone would not notice.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
        WriteAll(image, bytes);
    }

    bool ImageMapped() const
    {
        // The kernel lists mapped files here by path. The folder's own name keeps a mapping of the
        // build's image from matching.
        const std::string maps = ReadAll("/proc/self/maps");
        return maps.find(image.string()) != std::string::npos;
    }

    // Starts the runtime on the folder and loads the engine module through the Mono manager;
    // its console output.
    std::string StartRuntimeAndLoad()
    {
        // The checks are EXPECT because an ASSERT cannot leave a function that returns a value.
        // The steps that need the class, the method or the result test for null themselves.
        EXPECT_TRUE(InitializeScripting({managed.string()}, managed.string(), &RegisterAllInternalCalls_QuarnEngine));
        SetScriptingCurrentDirectory(root.string());
        MonoManager* manager = CreateMonoManagerFromCode({"QuarnEngine.dll"});
        // Capturing starts only now, so the returned text holds what the reload prints and not
        // what the runtime's start printed.
        CaptureStdout();
        EXPECT_TRUE(manager->ReloadAssembly());
        const std::string out = GetCapturedStdout();
        EXPECT_NE(manager->GetAssemblyImage(0), nullptr);
        // Engine code runs either way: a dot product, computed by the module.
        MonoClass* vector = mono_class_from_name(manager->GetAssemblyImage(0), "QuarnEngine", "Vector3");
        EXPECT_NE(vector, nullptr);
        MonoMethod* dot = vector ? mono_class_get_method_from_name(vector, "Dot", 2) : nullptr;
        EXPECT_NE(dot, nullptr);
        if (dot)
        {
            // 1*4 + 2*5 + 3*6 = 32. Value-type arguments are passed as the addresses of their raw
            // data, here three floats each, and the null instance means a static method. The float
            // comes back boxed.
            float a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
            void* args[] = {a, b};
            MonoObject* exception = nullptr;
            MonoObject* result = mono_runtime_invoke(dot, nullptr, args, &exception);
            EXPECT_EQ(exception, nullptr);
            if (result)
                EXPECT_FLOAT_EQ(*static_cast<float*>(mono_object_unbox(result)), 32.0f);
        }
        // Only the manager goes; the runtime stays up until the environment's TearDown.
        DestroySingleObject(manager);
        return out;
    }
};

// Set up once before the first test and torn down after the last, so the tests of one process
// share the object model and the runtime.
class ObjectModel : public ::testing::Environment
{
public:
    void SetUp() override
    {
        StartObjectModel([] {
            RegisterClassCallbacks_MonoManager();
            RegisterClassCallbacks_MonoScript();
        });
    }
    void TearDown() override
    {
        CleanupScripting();
        CleanupAllClasses();
        RunStaticShutdownCallbacks();
    }
};
// Registered during static initialization, because the framework must know it before the tests
// run. The framework owns the object and deletes it.
const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new ObjectModel);
} // namespace

TEST_F(AotImages, TheBuildsImageMatchesItsAssemblyTheRuntimeAndItsStamp)
{
    EXPECT_EQ(CheckAotImage(assembly.string(), mvid, RuntimeBuild()), "");
    // The newlines on both sides pin the whole line, so a longer list of options would not pass.
    EXPECT_THAT(ReadAll(stamp), HasSubstr(std::string("\noptimize ") + kScriptOptimizeOptions + "\n"));
    // Upper or lower case, the same id.
    std::string lower = mvid;
    // The cast matters: std::tolower is undefined for negative values other than EOF, which a
    // plain char can hold.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(CheckAotImage(assembly.string(), lower, RuntimeBuild()), "");
}

TEST_F(AotImages, AStaleForeignOrDamagedImageIsRefusedWithItsReason)
{
    const std::string otherMvid = "00000000-1111-2222-3333-444444444444";
    // A case either spoils the copied files or leaves them intact and changes what the check is
    // told about the assembly or the runtime.
    struct Case
    {
        const char* name;
        std::function<void(AotImages&)> spoil;
        std::string mvid;    // the assembly's id, when not the stamp's
        std::string runtime; // the runtime's build, when not this one
        const char* reason;
    };
    // The two flipped cases keep the file's size and must be caught by the digest, one in the
    // middle and one near the start. The truncated case changes the size.
    const Case cases[] = {
        {"no image", [](AotImages& f) { fs::remove(f.image); }, "", "", "there is none"},
        {"no stamp", [](AotImages& f) { fs::remove(f.stamp); }, "", "", "its stamp is missing or unreadable"},
        {"another build of the assembly", [](AotImages&) {}, otherMvid, "", "made from another build of the assembly"},
        {"other options", [](AotImages& f) { f.ReplaceInStamp("optimize", "all"); }, "", "", "made with other options: -O=all"},
        {"another runtime", [](AotImages&) {}, "", "6.12.0.0 (elsewhere)", "made by another runtime"},
        {"truncated", [](AotImages& f) { fs::resize_file(f.image, fs::file_size(f.image) / 2); }, "", "", "it is damaged"},
        {"bytes flipped", [](AotImages& f) { f.FlipByteAt(fs::file_size(f.image) / 2); }, "", "", "its digest differs"},
        {"flipped and the stamp's size kept", [](AotImages& f) { f.FlipByteAt(100); }, "", "", "its digest differs"},
    };
    for (const Case& c : cases)
    {
        // Copies all three files afresh, so that the image removed by the first case is back for
        // the second and no damage carries over.
        SetUp();
        c.spoil(*this);
        const std::string why = CheckAotImage(assembly.string(), c.mvid.empty() ? mvid : c.mvid, c.runtime.empty() ? RuntimeBuild() : c.runtime);
        EXPECT_THAT(why, HasSubstr(c.reason)) << c.name;
    }
}

TEST_F(AotImages, TheRuntimeMapsAnIntactImageAndSaysNothing)
{
    // Checked only while the runtime is not yet up, since an earlier test in the same process may
    // have started it.
    if (!IsScriptingInitialized() && ImageMapped())
        FAIL() << "mapped before the runtime started";
    const std::string out = StartRuntimeAndLoad();
    // The dot product comes out the same under the JIT, so it does not show that the image is in
    // use; the mapping and the missing message do.
    EXPECT_TRUE(ImageMapped()) << out;
    EXPECT_THAT(out, Not(HasSubstr("ahead-of-time image")));
}

TEST_F(AotImages, TheRuntimeRefusesADamagedImageWithOneLineAndTheJitRunsTheAssembly)
{
    // The damage has to be done before the module loads, since the image is checked then.
    FlipByteAt(fs::file_size(image) / 3);
    const std::string out = StartRuntimeAndLoad();
    EXPECT_FALSE(ImageMapped());
    const std::string line = "The ahead-of-time image of " + assembly.string() +
                             " is not used (it is damaged: its digest differs from its stamp); its code is compiled by JIT\n";
    EXPECT_THAT(out, HasSubstr(line));
    // The first and last occurrence coincide when the line is printed once. They would also
    // coincide if it were absent, so this check needs the one above.
    EXPECT_EQ(out.find(line), out.rfind(line)) << "one line";
}
