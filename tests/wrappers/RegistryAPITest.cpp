/*
 * Tests RegistryAPI's string and DWORD reads and HeldMachineKeys, both of which work on keys under
 * HKEY_LOCAL_MACHINE. MachineTestKey gives each test a fresh key of its own below one shared root
 * and removes it afterwards. The fixture fills that key with values that sit on either side of
 * each read's rules. Parameterised cases check what each read returns and that a failed read
 * leaves the out value as it was. The HeldMachineKeys tests check that handles kept open between
 * reads still see deletions and re-creations, across more keys than are held and from several
 * threads at once.
 */
#include "wrappers/RegistryAPI.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "utils/UniqueResource.h"
#include "wrappers/HeldMachineKeys.h"

namespace {

using Corvane::MODULE_STATUS;
using Corvane::MODULE_STATUS_SUCCESS;
using Corvane::MODULE_STATUS_UNSUCCESSFUL;
using Corvane::RegistryAPI;

constexpr const wchar_t* kMachineTestRoot = L"SOFTWARE\\PelmoraTests";

// The wrapper reads HKEY_LOCAL_MACHINE only, so the values live in a key of their own below
// the machine hive, removed again with the shared parent once that is empty.
class MachineTestKey {
public:
    // The path carries the process id and a per-process counter, so the keys of concurrent runs,
    // and of several instances within one test, never share a path.
    MachineTestKey() : path_(uniquePath()) {
        // A crashed run with the same process id may have left the key behind.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str());
        const LSTATUS created = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0,
                                                KEY_ALL_ACCESS, nullptr, key_.put(), nullptr);
        // Records the failure and lets construction finish; the test goes on and its own checks
        // then fail.
        if (created != ERROR_SUCCESS) {
            ADD_FAILURE() << "cannot create the machine test key, error " << created;
        }
    }
    ~MachineTestKey() {
        // The handle is closed before the tree and then the shared root are deleted. RegDeleteKeyW
        // fails while the root still has subkeys, so the root goes only once the last test key
        // under it is gone.
        key_.reset();
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str());
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMachineTestRoot);
    }
    MachineTestKey(const MachineTestKey&) = delete;
    MachineTestKey& operator=(const MachineTestKey&) = delete;

    const std::wstring& path() const { return path_; }

    // Deleted (when it is there) and made again: a key of its own under the same path.
    void recreate() {
        // The held handle is closed before deleting. The delete's result is ignored because the
        // key may already be gone after remove().
        key_.reset();
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str());
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, key_.put(), nullptr));
    }
    void remove() {
        key_.reset();
        // Unlike recreate, this requires the key to be there.
        ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str()));
    }

    void setString(const wchar_t* name, DWORD type, const std::wstring& text) const {
        // Bytes including the terminating null: "one" is 4 wide characters, so 8 bytes, and the
        // empty string still writes 2.
        const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key_.get(), name, 0, type,
                                                reinterpret_cast<const BYTE*>(text.c_str()), bytes));
    }
    void setDword(const wchar_t* name, DWORD value) const {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key_.get(), name, 0, REG_DWORD,
                                                reinterpret_cast<const BYTE*>(&value), sizeof value));
    }

private:
    static std::wstring uniquePath() {
        // Not atomic; every MachineTestKey in this file is made on the test's main thread.
        static unsigned counter = 0;
        // For example, "SOFTWARE\PelmoraTests\4242-1" for the first key of process 4242.
        return std::wstring(kMachineTestRoot) + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(++counter);
    }

    std::wstring path_;
    Vornix::UniqueRegKey key_;
};

class RegistryAPITest : public testing::Test {
protected:
    void SetUp() override {
        // Each value sits at one of the read rules. There is an expandable string that must come
        // back unexpanded, 259 characters that are read and 260 that are not, an empty string, and
        // a DWORD that a string read must refuse.
        key.setString(L"Plain", REG_SZ, L"C:\\Program Files\\Strivan");
        key.setString(L"Unexpanded", REG_EXPAND_SZ, L"%ProgramFiles%\\Strivan");
        key.setString(L"Longest", REG_SZ, std::wstring(259, L'x'));
        key.setString(L"TooLong", REG_SZ, std::wstring(260, L'x'));
        key.setString(L"Empty", REG_SZ, L"");
        key.setDword(L"Number", 0x12345678);
    }

    MachineTestKey key;
    RegistryAPI api;
};

struct StringRead {
    const char* name;
    const wchar_t* valueName;
    MODULE_STATUS status;
    std::wstring text; // what the out text holds afterwards
};

// gtest prints a failing parameter with this, showing the case name instead of the struct's raw
// bytes.
void PrintTo(const StringRead& c, std::ostream* os) {
    *os << c.name;
}

class RegistryStringReadTest : public RegistryAPITest, public testing::WithParamInterface<StringRead> {};

TEST_P(RegistryStringReadTest, ReadsOnlyStringsThatFitTheBuffer) {
    // Seeded so that a failed read can be seen to leave the out text untouched.
    std::wstring text = L"untouched";
    EXPECT_EQ(GetParam().status, api.readStringValue(key.path(), GetParam().valueName, text));
    EXPECT_EQ(GetParam().text, text);
}

// The name generator turns each case's name into the test's suffix, so the names must be distinct
// and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistryStringReadTest,
    testing::Values(StringRead{"Plain", L"Plain", MODULE_STATUS_SUCCESS, L"C:\\Program Files\\Strivan"},
                    StringRead{"ExpandNotExpanded", L"Unexpanded", MODULE_STATUS_SUCCESS,
                               L"%ProgramFiles%\\Strivan"},
                    StringRead{"Longest", L"Longest", MODULE_STATUS_SUCCESS, std::wstring(259, L'x')},
                    StringRead{"Empty", L"Empty", MODULE_STATUS_SUCCESS, L""},
                    StringRead{"TooLong", L"TooLong", MODULE_STATUS_UNSUCCESSFUL, L"untouched"},
                    StringRead{"Dword", L"Number", MODULE_STATUS_UNSUCCESSFUL, L"untouched"},
                    StringRead{"MissingValue", L"Missing", MODULE_STATUS_UNSUCCESSFUL, L"untouched"}),
    [](const testing::TestParamInfo<StringRead>& info) { return info.param.name; });

struct DwordRead {
    const char* name;
    const wchar_t* valueName;
    MODULE_STATUS status;
    DWORD value;
};

void PrintTo(const DwordRead& c, std::ostream* os) {
    *os << c.name;
}

class RegistryDwordReadTest : public RegistryAPITest, public testing::WithParamInterface<DwordRead> {};

TEST_P(RegistryDwordReadTest, ReadsOnlyDwords) {
    // 0xCAFE marks a value the read did not write.
    DWORD value = 0xCAFE;
    EXPECT_EQ(GetParam().status, api.readDwordValue(key.path(), GetParam().valueName, value));
    EXPECT_EQ(GetParam().value, value);
}

INSTANTIATE_TEST_SUITE_P(Values, RegistryDwordReadTest,
                         testing::Values(DwordRead{"Dword", L"Number", MODULE_STATUS_SUCCESS, 0x12345678},
                                         DwordRead{"String", L"Plain", MODULE_STATUS_UNSUCCESSFUL, 0xCAFE},
                                         DwordRead{"MissingValue", L"Missing", MODULE_STATUS_UNSUCCESSFUL,
                                                   0xCAFE}),
                         [](const testing::TestParamInfo<DwordRead>& info) { return info.param.name; });

TEST_F(RegistryAPITest, MissingKeyIsUnsuccessful) {
    // A subkey that was never made, while both value names exist in its parent, so the failure can
    // only come from the key.
    const std::wstring missing = key.path() + L"\\Missing";
    std::wstring text = L"untouched";
    DWORD value = 0xCAFE;
    EXPECT_EQ(MODULE_STATUS_UNSUCCESSFUL, api.readStringValue(missing, L"Plain", text));
    EXPECT_EQ(MODULE_STATUS_UNSUCCESSFUL, api.readDwordValue(missing, L"Number", value));
    EXPECT_EQ(L"untouched", text);
    EXPECT_EQ(0xCAFEu, value);
}

// The keys stay open between reads; what each read sees must still be what the registry holds.
TEST(HeldMachineKeysTest, EveryReadSeesTheKeyAsItIsNow) {
    Corvane::HeldMachineKeys keys;
    MachineTestKey key;
    const auto read = [&](std::wstring& text) {
        return keys.read(key.path(), KEY_READ, [&](HKEY held) {
            wchar_t buffer[64] = {};
            // One wide character short of the buffer, so the zeroed last character always ends the
            // text even if the stored value has no terminator. On failure the buffer stays empty
            // and text becomes "".
            DWORD bytes = sizeof buffer - sizeof(wchar_t);
            const LSTATUS status =
                RegQueryValueExW(held, L"Folder", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &bytes);
            text = buffer;
            return status;
        });
    };
    // The order matters: each change builds on the key the step before left, and the reads in
    // between keep that key held open.
    const struct {
        const char* step;
        std::function<void()> change;
        LSTATUS status;
        std::wstring text;
    } steps[] = {
        {"first read", [&] { key.setString(L"Folder", REG_SZ, L"one"); }, ERROR_SUCCESS, L"one"},
        {"value changed", [&] { key.setString(L"Folder", REG_SZ, L"two"); }, ERROR_SUCCESS, L"two"},
        {"value deleted", [&] { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, key.path().c_str(), L"Folder"); },
         ERROR_FILE_NOT_FOUND, L""},
        {"key made again with another value",
         [&] {
             key.recreate();
             key.setString(L"Folder", REG_SZ, L"three");
         },
         ERROR_SUCCESS, L"three"},
        {"key deleted", [&] { key.remove(); }, ERROR_FILE_NOT_FOUND, L""},
        {"key made after it was missing",
         [&] {
             key.recreate();
             key.setString(L"Folder", REG_SZ, L"four");
         },
         ERROR_SUCCESS, L"four"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.change();
        std::wstring text;
        EXPECT_EQ(step.status, read(text));
        EXPECT_EQ(step.text, text);
    }
}

// More keys than are held: the rest are opened for each read.
TEST(HeldMachineKeysTest, KeysBeyondTheHeldOnesAreReadToo) {
    Corvane::HeldMachineKeys keys;
    std::vector<std::unique_ptr<MachineTestKey>> made;
    // Two more keys than CAPACITY, so at least two of them cannot be among the held ones.
    for (std::size_t i = 0; i < Corvane::HeldMachineKeys::CAPACITY + 2; ++i) {
        made.push_back(std::make_unique<MachineTestKey>());
        made.back()->setDword(L"Number", static_cast<DWORD>(i));
    }
    // A second round reads every key again once the held slots are taken, so both held and unheld
    // keys are read more than once.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < made.size(); ++i) {
            DWORD value = 0xCAFE;
            DWORD bytes = sizeof value;
            EXPECT_EQ(ERROR_SUCCESS, keys.read(made[i]->path(), KEY_READ, [&](HKEY held) {
                return RegQueryValueExW(held, L"Number", nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                                        &bytes);
            }));
            // Each key holds its own index, so a read answered through another key's handle would
            // show here.
            EXPECT_EQ(i, value);
        }
    }
}

// A key deleted and made again while other threads read through it: each read answers from the
// key as it was or as it is (or that it is gone), never from a handle closed under it.
TEST(HeldMachineKeysTest, ThreadsReadWhileTheKeyIsMadeAgain) {
    Corvane::HeldMachineKeys keys;
    MachineTestKey key;
    key.setDword(L"Number", 7);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> readers;
    // Four readers loop until the main thread has finished all its rounds.
    for (int thread = 0; thread < 4; ++thread) {
        readers.emplace_back([&] {
            while (!done) {
                DWORD value = 0;
                DWORD bytes = sizeof value;
                const LSTATUS status = keys.read(key.path(), KEY_READ, [&](HKEY held) {
                    return RegQueryValueExW(held, L"Number", nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(&value), &bytes);
                });
                // A key deleted again while it was being read answers that it is gone.
                const bool expected = (status == ERROR_SUCCESS && value == 7) ||
                                      status == ERROR_FILE_NOT_FOUND || status == ERROR_KEY_DELETED;
                unexpected += expected ? 0 : 1;
                ++reads;
            }
        });
    }
    // Between recreate and setDword the key exists without the value, which is why
    // ERROR_FILE_NOT_FOUND also counts as expected.
    for (int round = 0; round < 200; ++round) {
        key.recreate();
        key.setDword(L"Number", 7);
    }
    done = true;
    for (auto& reader : readers) {
        reader.join();
    }
    // Shows that the readers really ran, without which a zero count of unexpected results would
    // prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(0, unexpected.load());
}

} // namespace
