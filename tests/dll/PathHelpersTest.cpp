/*
 * Tests PathHelpers::resolvePath, which expands $(...) macros inside a path in place and returns
 * false, leaving the path as it was, when an expansion throws. The macros cover the host
 * executable, shell known folders, the OS platform and an install folder read from the local
 * machine registry. The shell and OS queries go through injected ShlObjAPI and OSInfo objects.
 * Fakes fix the platform class and WOW64 flag, fail the known-folder lookup, or throw bad_alloc
 * from it. Text that is no known macro stays as it is, and so does text that an expansion inserts.
 */
#include "dll/PathHelpers.h"

#include <memory>
#include <new>
#include <string>

#include <gtest/gtest.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include "utils/CRegKey.h"

namespace {

using Corvane::PathHelpers;

class FixedOSInfo : public Corvane::OSInfo {
public:
    // Fixes the answers the platform and install-folder macros see, whatever machine runs the
    // tests.
    FixedOSInfo(unsigned platformClass, bool wow64) : platformClass_(platformClass), wow64_(wow64) {}
    unsigned getPlatformClass() override { return platformClass_; }
    bool isWow64Process() override { return wow64_; }

private:
    unsigned platformClass_;
    bool wow64_;
};

class FailingShell : public Corvane::ShlObjAPI {
public:
    HRESULT getKnownFolderPath(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR* path) override {
        *path = nullptr;
        return E_FAIL;
    }
};

class ExhaustedShell : public Corvane::ShlObjAPI {
public:
    // Throws instead of returning, to drive resolvePath into its failure path.
    HRESULT getKnownFolderPath(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*) override { throw std::bad_alloc(); }
};

// Resolves a copy and expects success; returning the copy lets tests compare the expansion
// directly.
std::wstring resolved(PathHelpers& helpers, std::wstring path) {
    EXPECT_TRUE(helpers.resolvePath(path));
    return path;
}

std::wstring executablePath() {
    wchar_t path[MAX_PATH];
    // A null module names the test executable itself.
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

std::wstring knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    // The shell's buffer is freed on failure too, and an empty string tells the caller the folder
    // is unknown.
    if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, &path))) {
        CoTaskMemFree(path);
        return std::wstring();
    }
    std::wstring text = path;
    CoTaskMemFree(path);
    return text;
}

TEST(PathMacros, AppMacrosNameTheHostExecutable) {
    const std::wstring path = executablePath();
    const std::size_t slash = path.rfind(L'\\');
    // The folder keeps its trailing backslash: for C:\build\dll_tests.exe it is C:\build\, the
    // binary is dll_tests.exe and the name is dll_tests.
    const std::wstring folder = path.substr(0, slash + 1);
    const std::wstring binary = path.substr(slash + 1);
    const std::wstring name = binary.substr(0, binary.rfind(L'.'));
    ASSERT_EQ(L"dll_tests.exe", binary);

    PathHelpers helpers;
    const struct {
        std::wstring text;
        std::wstring expanded;
    } cases[] = {
        {L"$(App.Folder)", folder},
        {L"$(App.Binary)", binary},
        {L"$(App.Name)", name},
        {L"$(App.Path)", path},
        {L"$(App.Folder)sub\\$(App.Name).log", folder + L"sub\\" + name + L".log"},
        {L"a$(App.Name)b$(App.Name)c", L"a" + name + L"b" + name + L"c"},
    };
    // The last two cases show that macros expand amid other text and that each occurrence is
    // expanded.
    for (const auto& c : cases) {
        EXPECT_EQ(c.expanded, resolved(helpers, c.text)) << testing::PrintToString(c.text);
    }
}

TEST(PathMacros, TextThatIsNoKnownMacroStaysAsItIs) {
    PathHelpers helpers;
    // The expected base name, fixed here since these cases only check what resolving leaves alone.
    const std::wstring name = L"dll_tests";
    // Macro names are case sensitive and an unclosed $( is kept; with two dollar signs the first
    // stays as text, and in $(A$(App.Name)) only the inner, known macro expands.
    const struct {
        std::wstring text;
        std::wstring expanded;
    } cases[] = {
        {L"", L""},
        {L"C:\\plain\\path", L"C:\\plain\\path"},
        {L"$()", L"$()"},
        {L"$(a(b)", L"$(a(b)"},
        {L"$(app.folder)", L"$(app.folder)"},
        {L"$(Unknown.Macro)\\x", L"$(Unknown.Macro)\\x"},
        {L"$$(App.Name)", L"$" + name},
        {L"$(A$(App.Name))", L"$(A" + name + L")"},
        {L"$(App.Name", L"$(App.Name"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expanded, resolved(helpers, c.text)) << testing::PrintToString(c.text);
    }
}

TEST(PathMacros, KnownFoldersComeFromTheShell) {
    const struct {
        const wchar_t* macro;
        const KNOWNFOLDERID& id;
    } cases[] = {
        {L"$(FOLDERID_Profile)", FOLDERID_Profile},
        {L"$(FOLDERID_Desktop)", FOLDERID_Desktop},
        {L"$(FOLDERID_Documents)", FOLDERID_Documents},
        {L"$(FOLDERID_LocalAppDataLow)", FOLDERID_LocalAppDataLow},
        {L"$(FOLDERID_LocalAppData)", FOLDERID_LocalAppData},
        {L"$(FOLDERID_RoamingAppData)", FOLDERID_RoamingAppData},
        {L"$(FOLDERID_ProgramData)", FOLDERID_ProgramData},
        {L"$(FOLDERID_ProgramFiles)", FOLDERID_ProgramFiles},
        {L"$(FOLDERID_ProgramFilesX64)", FOLDERID_ProgramFilesX64},
        {L"$(FOLDERID_ProgramFilesX86)", FOLDERID_ProgramFilesX86},
        {L"$(FOLDERID_ProgramFilesCommon)", FOLDERID_ProgramFilesCommon},
        {L"$(FOLDERID_ProgramFilesCommonX64)", FOLDERID_ProgramFilesCommonX64},
        {L"$(FOLDERID_ProgramFilesCommonX86)", FOLDERID_ProgramFilesCommonX86},
    };
    PathHelpers helpers;
    // With the failing shell every known-folder macro must stay literal.
    PathHelpers failing(std::make_shared<FailingShell>());
    for (const auto& c : cases) {
        const std::wstring expected = knownFolder(c.id);
        // When the real shell cannot name a folder on this machine, the macro is expected to stay
        // literal, so the table holds on any machine.
        EXPECT_EQ(expected.empty() ? std::wstring(c.macro) : expected, resolved(helpers, c.macro)) << c.macro;
        EXPECT_EQ(c.macro, resolved(failing, c.macro));
    }
    EXPECT_FALSE(knownFolder(FOLDERID_ProgramData).empty()); // the table is not vacuous under Wine
}

TEST(PathMacros, AnExpansionThatFailsLeavesThePathAsItWas) {
    PathHelpers helpers(std::make_shared<ExhaustedShell>());
    std::wstring path = L"$(App.Name)\\$(FOLDERID_Profile)";
    EXPECT_FALSE(helpers.resolvePath(path));
    // The throw happens during the second macro, after the first could already have expanded, yet
    // the caller's path shows no expansion at all.
    EXPECT_EQ(L"$(App.Name)\\$(FOLDERID_Profile)", path);
}

TEST(PathMacros, PlatformFollowsThePlatformClass) {
    const struct {
        unsigned platformClass;
        std::wstring expanded;
    } cases[] = {{0, L"win32"}, {1, L"x64"}, {2, L"PlatformUnknown"}, {3, L"$(OS.Platform)"}};
    for (const auto& c : cases) {
        // WOW64 is false throughout, so only the platform class varies.
        PathHelpers helpers(nullptr, std::make_shared<FixedOSInfo>(c.platformClass, false));
        EXPECT_EQ(c.expanded, resolved(helpers, L"$(OS.Platform)")) << c.platformClass;
    }
}

// The install folder of the framework, read from the machine's registry.
class InstallDirMacro : public testing::Test {
protected:
    void SetUp() override {
        // Removes any leftover key so each test starts with an empty one; this writes to the real
        // local machine hive, so the tests need administrative rights.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\HALVEX\\TAMROK");
        ASSERT_EQ(0u, key.Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\HALVEX\\TAMROK"));
    }
    void TearDown() override {
        key.Close();
        // The key is closed before its tree is deleted.
        EXPECT_EQ(0, RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\HALVEX\\TAMROK"));
    }
    Vornix::CRegKey key;
};

TEST_F(InstallDirMacro, ReadsInstallDirOrInstallDir32UnderWow64) {
    // Both values end in a backslash, so the macro can be followed directly by a file name.
    ASSERT_EQ(0u, key.WriteString(L"Install Dir", L"C:\\Program Files\\Tamrok\\"));
    ASSERT_EQ(0u, key.WriteString(L"Install Dir32", L"C:\\Program Files (x86)\\Tamrok\\"));
    PathHelpers native(nullptr, std::make_shared<FixedOSInfo>(1, false));
    PathHelpers wow64(nullptr, std::make_shared<FixedOSInfo>(1, true));
    PathHelpers real;
    // With platform class x64, a non-WOW64 process reads Install Dir and a WOW64 one reads Install
    // Dir32.
    EXPECT_EQ(L"C:\\Program Files\\Tamrok\\x.dll", resolved(native, L"$(Tamrok.InstallDir)x.dll"));
    EXPECT_EQ(L"C:\\Program Files (x86)\\Tamrok\\x.dll", resolved(wow64, L"$(Tamrok.InstallDir)x.dll"));
    // Asked for real: the test prefix is 64-bit, so the 32-bit build's tests run under WOW64.
    const wchar_t* ownView = sizeof(void*) == 4 ? L"C:\\Program Files (x86)\\Tamrok\\" : L"C:\\Program Files\\Tamrok\\";
    // The real OS info asks the running process, so the value read depends on the build's pointer
    // size.
    EXPECT_EQ(ownView, resolved(real, L"$(Tamrok.InstallDir)"));
}

TEST_F(InstallDirMacro, StaysLiteralWhenMissingOrTooLongAndIsNotRescanned) {
    PathHelpers helpers(nullptr, std::make_shared<FixedOSInfo>(1, false));
    // Without an Install Dir value, the macro stays literal.
    EXPECT_EQ(L"$(Tamrok.InstallDir)", resolved(helpers, L"$(Tamrok.InstallDir)"));

    // 260 characters stays literal while 259 expands, so the value must be shorter than MAX_PATH.
    ASSERT_EQ(0u, key.WriteString(L"Install Dir", std::wstring(260, L'x').c_str()));
    EXPECT_EQ(L"$(Tamrok.InstallDir)", resolved(helpers, L"$(Tamrok.InstallDir)"));
    ASSERT_EQ(0u, key.WriteString(L"Install Dir", std::wstring(259, L'x').c_str()));
    EXPECT_EQ(std::wstring(259, L'x'), resolved(helpers, L"$(Tamrok.InstallDir)"));

    // The inserted value is not expanded again, so a macro inside it stays as text.
    ASSERT_EQ(0u, key.WriteString(L"Install Dir", L"$(App.Name)"));
    EXPECT_EQ(L"$(App.Name)", resolved(helpers, L"$(Tamrok.InstallDir)"));
}

} // namespace
