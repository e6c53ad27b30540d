/*
 * Tests RegFileRegistry, which offers registry-style calls (OpenKey, CreateKey, ReadString,
 * ReadInteger, WriteString, WriteInteger) over registry-export text kept in a RegStorage.
 * MemoryStorage holds that text in memory, counts loads and updates, and can be set to fail them.
 * The cases show one object loading the text once for its reads, while writes and key creation go
 * through update() against the current text and store only when something changed. Errors come
 * back as Failure with a fixed message, and text that does not parse is never opened or
 * overwritten.
 */
#include "core/Failure.h"
#include "core/settings/RegFile.h"
#include "core/settings/RegFileRegistry.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using quillon::Failure;
using quillon::RegFile;
using quillon::RegFileRegistry;

// load() throws StorageError when reads fail; update() hands the current text to the change and
// stores what it returns.
class MemoryStorage : public quillon::RegStorage {
public:
    // No value means no file exists yet.
    std::optional<std::string> text;
    int writes = 0;
    // Counts load() and update() calls alike, so tests can tell how often the text was fetched.
    int reads = 0;
    bool failReads = false;
    bool failWrites = false;

    std::optional<std::string> load() override {
        if (failReads) {
            throw quillon::StorageError("cannot read");
        }
        ++reads;
        return text;
    }

    // With reads failing, update() returns false before the change is called at all.
    bool update(const Change& change) override {
        if (failReads) {
            return false;
        }
        ++reads;
        auto next = change(text);
        // A change that returns nothing has nothing to store; this counts as success and leaves
        // writes unchanged.
        if (!next) {
            return true;
        }
        // A refused write comes after the change ran, so text stays as it was.
        if (failWrites) {
            return false;
        }
        text = std::move(next);
        ++writes;
        return true;
    }
};

// With its leading backslash this path starts at the root whatever key is open; settingsPath is
// the same key in the form RegFile uses.
constexpr const char* settingsKey = "\\Software\\marrowkit\\quillon\\Settings";
constexpr const char* settingsPath = "Software\\marrowkit\\quillon\\Settings";

// Wraps value lines in a header, a blank line and the settings section, all with LF line ends.
std::string storeText(const std::string& valueLines) {
    return "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" +
           std::string(settingsPath) + "]\n" + valueLines;
}

// Records a test failure and returns an empty file when the stored text does not parse; no text
// counts as the empty string, which never parses.
RegFile parsed(const MemoryStorage& storage) {
    const auto file = RegFile::parse(storage.text.value_or(""));
    EXPECT_TRUE(file) << storage.text.value_or("<no file>");
    return file.value_or(RegFile{});
}

TEST(RegFileRegistryKeys, OpenKeyCreatesAMissingKeyOnlyWhenAllowed) {
    MemoryStorage storage;
    RegFileRegistry registry(storage);
    // Without permission to create, opening a missing key fails and no file is made.
    EXPECT_FALSE(registry.OpenKey(settingsKey, false));
    EXPECT_FALSE(storage.text);
    EXPECT_FALSE(registry.openKey());

    // Creating stores a file holding just the key, in a single write.
    EXPECT_TRUE(registry.OpenKey(settingsKey, true));
    EXPECT_TRUE(parsed(storage).hasKey(settingsPath));
    EXPECT_EQ(registry.openKey(), settingsPath);
    EXPECT_EQ(storage.writes, 1);

    RegFileRegistry again(storage);
    // Key paths match in any case, and a key already present costs no further write.
    EXPECT_TRUE(again.OpenKey("\\software\\MARROWKIT\\quillon\\settings", true));
    EXPECT_TRUE(again.OpenKey("\\SOFTWARE\\marrowkit\\Quillon\\Settings", false));
    EXPECT_EQ(storage.writes, 1);
}

TEST(RegFileRegistryKeys, RelativePathsStartFromTheOpenKeyOrTheRoot) {
    MemoryStorage storage;
    RegFileRegistry registry(storage);
    // With no key open, a relative path starts at the root.
    registry.CreateKey("Software");
    ASSERT_TRUE(registry.OpenKey("\\Software", false));
    registry.CreateKey("marrowkit");
    // Relative to the open Software key; the trailing backslash adds no empty part, as the two
    // keys below show.
    ASSERT_TRUE(registry.OpenKey("marrowkit\\", true));
    EXPECT_EQ(registry.openKey(), "Software\\marrowkit");
    EXPECT_FALSE(registry.OpenKey("Nowhere", false));
    EXPECT_EQ(registry.openKey(), "Software\\marrowkit") << "a failed open keeps the open key";

    const RegFile file = parsed(storage);
    EXPECT_TRUE(file.hasKey("Software"));
    EXPECT_TRUE(file.hasKey("Software\\marrowkit"));
    // Exactly two keys: neither open call added one of its own.
    EXPECT_EQ(file.keys().size(), 2u);
}

TEST(RegFileRegistryValues, WritesReplaceAnyOldValueAndReadBack) {
    MemoryStorage storage;
    storage.text = storeText("\"tasm\"=dword:00000001\n\"Keep\"=hex(7):41,00,00,00,00,00\n");
    RegFileRegistry registry(storage);
    ASSERT_TRUE(registry.OpenKey(settingsKey, true));
    // The key already exists, so opening it with create allowed stores nothing.
    EXPECT_EQ(storage.writes, 0);

    // "TASM" replaces the old dword "tasm" because names compare case-insensitively; the line
    // keeps its first name and becomes a string.
    registry.WriteString("TASM", "C:\\TOOLS\\TASM.EXE");
    // -5 is stored as its 32-bit two's complement, dword fffffffb, and ReadInteger gives -5 back.
    registry.WriteInteger("rg1", -5);
    registry.WriteString("empty", "");
    EXPECT_EQ(registry.ReadString("tasm"), "C:\\TOOLS\\TASM.EXE");
    EXPECT_EQ(registry.ReadInteger("RG1"), -5);
    EXPECT_EQ(registry.ReadString("empty"), "");

    // The old value's line is replaced where it stood, the new ones follow the key's last line.
    EXPECT_EQ(storage.text, storeText("\"tasm\"=\"C:\\\\TOOLS\\\\TASM.EXE\"\n"
                                      "\"Keep\"=hex(7):41,00,00,00,00,00\n"
                                      "\"rg1\"=dword:fffffffb\n"
                                      "\"empty\"=\"\"\n"));
    const int writes = storage.writes;
    // The change finds the same value already there, so nothing is stored.
    registry.WriteInteger("rg1", -5);
    EXPECT_EQ(storage.writes, writes) << "an unchanged value is not written again";
}

TEST(RegFileRegistryValues, ANewObjectSeesWhatAnotherWriterStoredMeanwhile) {
    MemoryStorage storage;
    RegFileRegistry reader(storage);
    RegFileRegistry writer(storage);
    ASSERT_TRUE(reader.OpenKey(settingsKey, true));
    ASSERT_TRUE(writer.OpenKey(settingsKey, false));

    // A missing value reads as "" without throwing.
    EXPECT_EQ(reader.ReadString("Font"), "");
    writer.WriteString("Font", "Arial");
    // One object serves one handler and reads the file once; the next handler sees the change.
    EXPECT_EQ(reader.ReadString("Font"), "");
    RegFileRegistry nextHandler(storage);
    ASSERT_TRUE(nextHandler.OpenKey(settingsKey, false));
    EXPECT_EQ(nextHandler.ReadString("Font"), "Arial");

    // A write reads the file afresh, so it keeps the other writer's values and sees them.
    reader.WriteInteger("Save normal text", 1);
    // After its own write this object holds the text that write read, so it now sees Arial.
    EXPECT_EQ(reader.ReadString("Font"), "Arial");
    writer.WriteString("Font", "Courier");
    RegFileRegistry last(storage);
    ASSERT_TRUE(last.OpenKey(settingsKey, false));
    EXPECT_EQ(last.ReadString("Font"), "Courier");
    EXPECT_EQ(last.ReadInteger("Save normal text"), 1);
}

TEST(RegFileRegistryValues, AHandlerReadsTheFileOnce) {
    MemoryStorage storage;
    std::string lines;
    for (const char* name : {"tasm", "tlink", "C", "Pascal", "BASIC", "Font"}) {
        lines += '"';
        lines += name;
        lines += "\"=\"";
        lines += name;
        lines += " value\"\n";
    }
    storage.text = storeText(lines + "\"Save normal text\"=dword:00000000\n");

    RegFileRegistry registry(storage);
    ASSERT_TRUE(registry.OpenKey(settingsKey, true));
    for (const char* name : {"tasm", "tlink", "C", "Pascal", "BASIC", "Font"}) {
        EXPECT_EQ(registry.ReadString(name), std::string(name) + " value");
    }
    EXPECT_EQ(registry.ReadInteger("Save normal text"), 0);
    // OpenKey and all seven reads came from one load of the text.
    EXPECT_EQ(storage.reads, 1);

    RegFileRegistry readOnly(storage);
    ASSERT_TRUE(readOnly.OpenKey(settingsKey, false));
    EXPECT_EQ(readOnly.ReadString("tasm"), "tasm value");
    EXPECT_EQ(readOnly.ReadString("moret"), "");
    // A second object loads once more; the missing "moret" reads as "".
    EXPECT_EQ(storage.reads, 2);
}

// One value line and what each read of "v" must give: the string, the number and the expected
// Failure messages, empty where the read must not throw.
struct ReadCase {
    const char* line;
    std::string text;
    std::int32_t number;
    const char* stringFailure;
    const char* integerFailure;
};

// gtest uses this to print a case by its line.
void PrintTo(const ReadCase& readCase, std::ostream* out) {
    *out << readCase.line;
}

class RegFileRegistryReads : public testing::TestWithParam<ReadCase> {};

TEST_P(RegFileRegistryReads, GiveTheDataOrTheMessageForItsType) {
    MemoryStorage storage;
    storage.text = storeText(GetParam().line);
    RegFileRegistry registry(storage);
    ASSERT_TRUE(registry.OpenKey(settingsKey, false)) << GetParam().line;

    // Returns the Failure message, or "" when the read did not throw.
    const auto failureOf = [](const std::function<void()>& read) -> std::string {
        try {
            read();
        } catch (const Failure& failure) {
            return failure.what();
        }
        return "";
    };
    std::string text;
    std::int32_t number = 0;
    EXPECT_EQ(failureOf([&] { text = registry.ReadString("v"); }), GetParam().stringFailure);
    EXPECT_EQ(failureOf([&] { number = registry.ReadInteger("v"); }), GetParam().integerFailure);
    // A read that throws leaves text and number at their starting "" and 0.
    EXPECT_EQ(text, GetParam().text);
    EXPECT_EQ(number, GetParam().number);
}

constexpr const char* invalidType = "Invalid data type for 'v'";
constexpr const char* cannotGet = "Failed to get data for 'v'";

// An integer read of more than four bytes gives cannotGet whatever the type, while four bytes or
// fewer of another type give invalidType: "a" takes four bytes as UTF-16 with its closing zero,
// "ab" six. Two bytes of hex(4) read as 0x102. String reads stop at the first zero unit, accept
// hex(2), give "" for empty data of any type, and give invalidType for dword and hex(7) data.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileRegistryReads,
    testing::Values(ReadCase{"\"other\"=\"x\"\n", "", 0, "", ""},
                    ReadCase{"\"v\"=\"\"\n", "", 0, "", invalidType},
                    ReadCase{"\"v\"=\"a\"\n", "a", 0, "", invalidType},
                    ReadCase{"\"v\"=\"ab\"\n", "ab", 0, "", cannotGet},
                    ReadCase{"\"v\"=hex(1):61,00,00,00,62,00,00,00\n", "a", 0, "", cannotGet},
                    ReadCase{"\"v\"=hex(2):25,00,41,00,25,00,00,00\n", "%A%", 0, "", cannotGet},
                    ReadCase{"\"v\"=dword:ffffffff\n", "", -1, invalidType, ""},
                    ReadCase{"\"v\"=hex(4):02,01\n", "", 0x102, invalidType, ""},
                    ReadCase{"\"v\"=hex(4):01,00,00,00,00\n", "", 0, invalidType, cannotGet},
                    ReadCase{"\"v\"=hex(b):01,00,00,00,00,00,00,00\n", "", 0, invalidType,
                             cannotGet},
                    ReadCase{"\"v\"=hex:01,02\n", "", 0, invalidType, invalidType},
                    ReadCase{"\"v\"=hex:\n", "", 0, "", invalidType},
                    ReadCase{"\"v\"=hex(0):\n", "", 0, "", invalidType},
                    ReadCase{"\"V\"=hex(7):41,00,00,00,00,00\n", "", 0, invalidType, cannotGet}));

// A label, an action that must throw, and the Failure message it must throw.
struct FailureCase {
    const char* what;
    std::function<void(MemoryStorage&, RegFileRegistry&)> act;
    const char* message;
};

void PrintTo(const FailureCase& failureCase, std::ostream* out) {
    *out << failureCase.what;
}

class RegFileRegistryFailures : public testing::TestWithParam<FailureCase> {};

// Each action starts on a store holding one tasm value, with no key open, and the text must be
// unchanged afterwards.
TEST_P(RegFileRegistryFailures, ThrowTheirMessageAndLeaveTheFileAlone) {
    MemoryStorage storage;
    storage.text = storeText("\"tasm\"=\"old\"\n");
    const auto before = storage.text;
    RegFileRegistry registry(storage);
    try {
        GetParam().act(storage, registry);
        // Reached only when the action threw nothing.
        ADD_FAILURE() << GetParam().what << ": nothing thrown";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.what(), std::string(GetParam().message)) << GetParam().what;
    }
    EXPECT_EQ(storage.text, before) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileRegistryFailures,
    testing::Values(
        FailureCase{"create, write refused",
                    [](MemoryStorage& s, RegFileRegistry& r) {
                        s.failWrites = true;
                        // The message repeats the path as given, leading backslash included.
                        r.CreateKey("\\Software\\New");
                    },
                    "Failed to create key \\Software\\New"},
        FailureCase{"create, storage unreadable",
                    [](MemoryStorage& s, RegFileRegistry& r) {
                        // Unreadable storage makes update() return false, which CreateKey reports
                        // like a refused write.
                        s.failReads = true;
                        r.CreateKey("New");
                    },
                    "Failed to create key New"},
        FailureCase{"create, path with an empty part",
                    [](MemoryStorage&, RegFileRegistry& r) { r.CreateKey("A\\\\B"); },
                    "Failed to create key A\\\\B"},
        FailureCase{"write string, no key open",
                    [](MemoryStorage&, RegFileRegistry& r) { r.WriteString("tasm", "x"); },
                    "Failed to set data for 'tasm'"},
        FailureCase{"write integer, no key open",
                    [](MemoryStorage&, RegFileRegistry& r) { r.WriteInteger("rg1", 1); },
                    "Failed to set data for 'rg1'"},
        FailureCase{"write string, write refused",
                    [](MemoryStorage& s, RegFileRegistry& r) {
                        // Writing needs an open key, so one is opened before the failure is
                        // switched on.
                        ASSERT_TRUE(r.OpenKey(settingsKey, true));
                        s.failWrites = true;
                        r.WriteString("Font", "Arial");
                    },
                    "Failed to set data for 'Font'"},
        FailureCase{"write integer, storage unreadable",
                    [](MemoryStorage& s, RegFileRegistry& r) {
                        ASSERT_TRUE(r.OpenKey(settingsKey, true));
                        s.failReads = true;
                        r.WriteInteger("Save normal text", 0);
                    },
                    "Failed to set data for 'Save normal text'"},
        FailureCase{"write, name the file cannot carry",
                    [](MemoryStorage&, RegFileRegistry& r) {
                        ASSERT_TRUE(r.OpenKey(settingsKey, true));
                        // A line break in a name cannot go into the file, and the message quotes
                        // the name with the break in it.
                        r.WriteString("two\nlines", "x");
                    },
                    "Failed to set data for 'two\nlines'"}));

TEST(RegFileRegistryUnparseable, NothingOpensNothingReadsAndTheFileIsNeverWritten) {
    MemoryStorage storage;
    // "dword:1" has one digit where eight are needed, so the whole text fails to parse.
    storage.text = storeText("\"tasm\"=\"kept\"\n\"broken\"=dword:1\n");
    const auto before = storage.text;
    RegFileRegistry registry(storage);

    // Even with create allowed, no key opens over text that does not parse.
    EXPECT_FALSE(registry.OpenKey(settingsKey, true));
    EXPECT_FALSE(registry.OpenKey(settingsKey, false));
    // Reads with no key open give "" and 0 rather than throwing.
    EXPECT_EQ(registry.ReadString("tasm"), "");
    EXPECT_EQ(registry.ReadInteger("tasm"), 0);
    EXPECT_THROW(registry.CreateKey(settingsKey), Failure);
    EXPECT_THROW(registry.WriteString("tasm", "x"), Failure);
    EXPECT_EQ(storage.text, before);
    EXPECT_EQ(storage.writes, 0);
}

TEST(RegFileRegistryUnparseable, AKeyOpenedBeforeTheTextBrokeIsNotWrittenEither) {
    MemoryStorage storage;
    RegFileRegistry registry(storage);
    ASSERT_TRUE(registry.OpenKey(settingsKey, true));
    // The text breaks after the key was opened; each write reads it afresh through update() and
    // finds it unparseable.
    storage.text = "Windows Registry Editor Version 5.00\nnot a value line\n";
    EXPECT_THROW(registry.WriteString("tasm", "x"), Failure);
    EXPECT_THROW(registry.WriteInteger("rg1", 1), Failure);
    EXPECT_EQ(registry.ReadString("tasm"), "");
    EXPECT_EQ(storage.text, "Windows Registry Editor Version 5.00\nnot a value line\n");
}

TEST(RegFileRegistryUnreadable, OpenKeyAndReadsDoNotThrow) {
    MemoryStorage storage;
    storage.text = storeText("\"tasm\"=\"x\"\n");
    RegFileRegistry before(storage);
    ASSERT_TRUE(before.OpenKey(settingsKey, false));
    // From here load() throws and update() returns false.
    storage.failReads = true;
    // What this object read before the failure stays its copy of the file.
    EXPECT_EQ(before.ReadString("tasm"), "x");
    // The write goes through update(), which now fails, so it throws Failure.
    EXPECT_THROW(before.WriteString("tasm", "y"), Failure);

    RegFileRegistry registry(storage);
    // A new object cannot load, yet OpenKey reports false instead of letting StorageError out.
    EXPECT_FALSE(registry.OpenKey(settingsKey, false));
    EXPECT_FALSE(registry.OpenKey(settingsKey, true));
    EXPECT_EQ(registry.ReadString("tasm"), "");
    EXPECT_EQ(registry.ReadInteger("tasm"), 0);
}

} // namespace
