/*
 * Tests the settings read and store sequences against a registry kept as .reg text in memory.
 * MemoryStorage holds that text and can be made to refuse writes, RegFileRegistry works over it,
 * and RecordingRegistry wraps the registry and logs every call before passing it on. Each test
 * seeds the storage, either through storeValues or as raw text, and then runs one quillon settings
 * function through the recording registry. It then checks the exact call list, the Settings
 * fields, and what the storage holds when parsed back.
 */
#include "core/Failure.h"
#include "core/settings/RegFile.h"
#include "core/settings/RegFileRegistry.h"
#include "core/settings/Settings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quillon::Failure;
using quillon::RegFile;
using quillon::Registry;
using quillon::RegistryValue;
using quillon::Settings;

// Storage whose whole content is one optional string; an empty optional stands for nothing stored
// yet, and writesAllowed counts how many more changing writes succeed.
class MemoryStorage : public quillon::RegStorage {
public:
    std::optional<std::string> text;
    int writesAllowed = 1000;

    std::optional<std::string> load() override { return text; }

    // The change gets the current text and returns the next text, or nothing when it needs no
    // write; that case succeeds without using up writesAllowed. The count is post-decremented, so
    // with 2 the first two writes pass (2→1, 1→0) and the third sees 0 and fails, leaving the text
    // as it was.
    bool update(const Change& change) override {
        auto next = change(text);
        if (!next) {
            return true;
        }
        if (writesAllowed-- <= 0) {
            return false;
        }
        text = std::move(next);
        return true;
    }
};

// Passes every call on to a real registry and records it, so a test sees both the exact call
// sequence and the stored result.
class RecordingRegistry : public Registry {
public:
    // Holds only a reference, so the wrapped registry must outlive this object; the fixture meets
    // this by declaring store before registry.
    explicit RecordingRegistry(Registry& inner) : inner_(inner) {}

    // One entry per call, in call order: the method name, then its arguments, with name=value for
    // writes and " create" added to OpenKey when canCreate is set.
    std::vector<std::string> calls;

    void CreateKey(std::string_view path) override {
        calls.push_back("CreateKey " + std::string(path));
        inner_.CreateKey(path);
    }
    bool OpenKey(std::string_view path, bool canCreate) override {
        calls.push_back("OpenKey " + std::string(path) + (canCreate ? " create" : ""));
        return inner_.OpenKey(path, canCreate);
    }
    void WriteString(std::string_view name, std::string_view value) override {
        calls.push_back("WriteString " + std::string(name) + "=" + std::string(value));
        inner_.WriteString(name, value);
    }
    void WriteInteger(std::string_view name, std::int32_t value) override {
        calls.push_back("WriteInteger " + std::string(name) + "=" + std::to_string(value));
        inner_.WriteInteger(name, value);
    }
    std::string ReadString(std::string_view name) override {
        calls.push_back("ReadString " + std::string(name));
        return inner_.ReadString(name);
    }
    std::int32_t ReadInteger(std::string_view name) override {
        calls.push_back("ReadInteger " + std::string(name));
        return inner_.ReadInteger(name);
    }

private:
    Registry& inner_;
};

// The logged paths begin with a backslash, while settingsPath, used directly with RegFile, has
// none.
const std::string openSettings = "OpenKey \\Software\\marrowkit\\quillon\\Settings create";
const std::string createSettings = "CreateKey \\Software\\marrowkit\\quillon\\Settings";
constexpr const char* settingsPath = "Software\\marrowkit\\quillon\\Settings";

// Members are initialised in declaration order (storage, then store over it, then registry over
// store), and each refers to the one before it.
class SettingsSequences : public testing::Test {
protected:
    MemoryStorage storage;
    quillon::RegFileRegistry store{storage};
    RecordingRegistry registry{store};

    // Replaces the stored text with a file holding only the settings key and these values, written
    // past the recording registry so that the call log starts empty.
    void storeValues(const std::vector<std::pair<std::string, RegistryValue>>& values) {
        RegFile file;
        file.createKey(settingsPath);
        for (const auto& [name, value] : values) {
            file.setValue(settingsPath, name, value);
        }
        storage.text = file.serialize();
    }

    // Absent text is parsed as an empty string, and text that fails to parse gives an empty
    // RegFile, so lookups on it find nothing instead of throwing.
    RegFile stored() const { return RegFile::parse(storage.text.value_or("")).value_or(RegFile{}); }

    // The value is copied out because the parsed file is local and dies on return.
    std::optional<RegistryValue> storedValue(std::string_view name) const {
        const RegFile file = stored();
        const RegistryValue* value = file.value(settingsPath, name);
        return value ? std::optional(*value) : std::nullopt;
    }
};

// Start-up reads a fixed list of nine strings, then Font, then one integer. Names with no stored
// value (tlink, C, …) are still read and cause no failure, and App state, though stored, is never
// asked for.
TEST_F(SettingsSequences, ReadAtStartReadsEachFieldInOrder) {
    storeValues({{"tasm", RegistryValue::text("TASM.EXE")},
                 {"moreb", RegistryValue::text("/b")},
                 {"Font", RegistryValue::text("Courier")},
                 {"App state", RegistryValue::text("max")},
                 {"Save normal text", RegistryValue::number(1)}});
    Settings settings;
    quillon::readSettingsAtStart(registry, settings);

    EXPECT_EQ(registry.calls,
              (std::vector<std::string>{openSettings, "ReadString tasm", "ReadString tlink",
                                        "ReadString C", "ReadString Pascal", "ReadString BASIC",
                                        "ReadString moret", "ReadString morec", "ReadString morep",
                                        "ReadString moreb", "ReadString Font",
                                        "ReadInteger Save normal text"}));
    EXPECT_EQ(settings.tasm, "TASM.EXE");
    EXPECT_EQ(settings.moreb, "/b");
    EXPECT_EQ(settings.Font, "Courier");
    EXPECT_EQ(settings.SaveNormalText, 1);
    EXPECT_EQ(settings.AppState, "") << "App state is not read at start";
}

// With no stored text, OpenKey with create makes the key; every value then reads as empty or 0 and
// overwrites the stale ones set here.
TEST_F(SettingsSequences, FirstStartCreatesTheKeyAndReadsEmptyValues) {
    Settings settings;
    settings.tasm = "stale";
    settings.SaveNormalText = 7;
    quillon::readSettingsAtStart(registry, settings);

    EXPECT_TRUE(stored().hasKey(settingsPath));
    EXPECT_EQ(settings.tasm, "");
    EXPECT_EQ(settings.Font, "");
    EXPECT_EQ(settings.SaveNormalText, 0);
}

// tasm is stored as a number, so reading it as a string throws. No read follows it, and
// settings.tasm keeps its earlier value, so the fields are not assigned while the reads are still
// going on.
TEST_F(SettingsSequences, ATasmOfTheWrongTypeStopsTheReadsAtIt) {
    storeValues({{"tasm", RegistryValue::number(5)}, {"tlink", RegistryValue::text("TLINK")}});
    Settings settings;
    settings.tasm = "before";
    try {
        quillon::readSettingsAtStart(registry, settings);
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "Invalid data type for 'tasm'");
    }
    EXPECT_EQ(registry.calls, (std::vector<std::string>{openSettings, "ReadString tasm"}));
    EXPECT_EQ(settings.tasm, "before");
    EXPECT_EQ(settings.tlink, "");
}

// Each string field and rg1 are written after CreateKey and OpenKey; only the nine strings are
// read back into settings, never rg1, whose stored value is checked directly.
TEST_F(SettingsSequences, CompilerOptionsAreWrittenThenReadBack) {
    quillon::CompilerOptionFields fields{"tasm.exe", "tlink.exe", "/t",     "bcc.exe", "/c",
                                         "tpc.exe",  "/p",        "qb.exe", "/b",      2};
    Settings settings;
    quillon::storeCompilerOptions(registry, fields, settings);

    EXPECT_EQ(registry.calls, (std::vector<std::string>{createSettings,
                                                        openSettings,
                                                        "WriteString tasm=tasm.exe",
                                                        "WriteString tlink=tlink.exe",
                                                        "WriteString moret=/t",
                                                        "WriteString C=bcc.exe",
                                                        "WriteString morec=/c",
                                                        "WriteString Pascal=tpc.exe",
                                                        "WriteString morep=/p",
                                                        "WriteString BASIC=qb.exe",
                                                        "WriteString moreb=/b",
                                                        "WriteInteger rg1=2",
                                                        "ReadString tasm",
                                                        "ReadString tlink",
                                                        "ReadString C",
                                                        "ReadString Pascal",
                                                        "ReadString BASIC",
                                                        "ReadString moret",
                                                        "ReadString morec",
                                                        "ReadString morep",
                                                        "ReadString moreb"}));
    EXPECT_EQ(*storedValue("rg1"), RegistryValue::number(2));
    EXPECT_EQ(settings.tasm, "tasm.exe");
    EXPECT_EQ(settings.tlink, "tlink.exe");
    EXPECT_EQ(settings.C, "bcc.exe");
    EXPECT_EQ(settings.Pascal, "tpc.exe");
    EXPECT_EQ(settings.BASIC, "qb.exe");
    EXPECT_EQ(settings.moret, "/t");
    EXPECT_EQ(settings.morec, "/c");
    EXPECT_EQ(settings.morep, "/p");
    EXPECT_EQ(settings.moreb, "/b");
}

// The key already exists, so the expectations show that neither CreateKey nor OpenKey uses up a
// write; the two allowed writes go to tasm and tlink, and the third, moret, fails and throws. The
// read-back never runs, so settings.tasm stays empty.
TEST_F(SettingsSequences, AFailedWriteEndsTheSequenceKeepingEarlierWrites) {
    storeValues({});
    storage.writesAllowed = 2;
    quillon::CompilerOptionFields fields{"a", "b", "c", "d", "e", "f", "g", "h", "i", 1};
    Settings settings;
    try {
        quillon::storeCompilerOptions(registry, fields, settings);
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "Failed to set data for 'moret'");
    }
    EXPECT_EQ(registry.calls.back(), "WriteString moret=c");
    EXPECT_EQ(storedValue("tlink")->string, "b");
    EXPECT_FALSE(storedValue("moret"));
    EXPECT_EQ(settings.tasm, "");
}

// Whatever SaveNormalText holds (3 here), 0 is written, along with Font=Arial and App state=max;
// the read-back then sets the fields from the store, so SaveNormalText becomes 0.
TEST_F(SettingsSequences, GeneralOptionsAreWrittenThenReadBack) {
    Settings settings;
    settings.SaveNormalText = 3;
    quillon::storeGeneralOptions(registry, settings);

    EXPECT_EQ(registry.calls,
              (std::vector<std::string>{createSettings, openSettings,
                                        "WriteInteger Save normal text=0", "WriteString Font=Arial",
                                        "WriteString App state=max", "ReadString Font",
                                        "ReadString App state", "ReadInteger Save normal text"}));
    EXPECT_EQ(settings.Font, "Arial");
    EXPECT_EQ(settings.AppState, "max");
    EXPECT_EQ(settings.SaveNormalText, 0);
}

// Only opens the key, with no CreateKey, and writes the integer, replacing a value stored as text
// with a dword.
TEST_F(SettingsSequences, SaveModeChoiceOnlyWritesTheSaveMode) {
    storeValues({{"Save normal text", RegistryValue::text("not a number")}});
    quillon::storeSaveModeChoice(registry);

    EXPECT_EQ(registry.calls,
              (std::vector<std::string>{openSettings, "WriteInteger Save normal text=0"}));
    EXPECT_EQ(*storedValue("Save normal text"), RegistryValue::number(0));
}

// What another program, a person or an earlier version stored stays as it was stored when the
// general options are confirmed: a path in bytes that are not UTF-8, forms of its own, and a
// store in UTF-16LE as Windows' own export writes it.
TEST_F(SettingsSequences, ConfirmedOptionsChangeOnlyTheValuesTheyStore) {
    const std::string key = "[HKEY_CURRENT_USER\\Software\\marrowkit\\quillon\\Settings]";
    const std::string others = "\"tasm\"=\"/opt/caf\xE9/tasm\"\n"
                               "\"rg1\"=dword:0000000A\n"
                               "\"moreb\"=hex(1):2f,00,62,00,00,00\n";
    // The other values, including the byte \xE9 that is not UTF-8 and a hex(1) form, must come out
    // byte for byte; Font is replaced where it stands, and the two new values are appended at the
    // key's end in write order.
    storage.text = "Windows Registry Editor Version 5.00\n\n" + key + "\n" + others +
                   "\"Font\"=\"Courier\"\n\n";
    Settings settings;
    quillon::readSettingsAtStart(registry, settings);
    EXPECT_EQ(settings.tasm, "/opt/caf\xE9/tasm");
    quillon::storeGeneralOptions(registry, settings);
    EXPECT_EQ(storage.text, "Windows Registry Editor Version 5.00\n\n" + key + "\n" + others +
                                "\"Font\"=\"Arial\"\n\"Save normal text\"=dword:00000000\n"
                                "\"App state\"=\"max\"\n\n");

    // Writes FF FE and then each byte followed by a zero byte, which gives UTF-16LE only for ASCII
    // input.
    const auto utf16 = [](std::string_view ascii) {
        std::string bytes = "\xFF\xFE";
        for (const char c : ascii) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    };
    // The result keeps the encoding and the CRLF line ends. With no Font stored, all three written
    // values are appended in write order: Save normal text, then Font, then App state.
    storage.text = utf16("Windows Registry Editor Version 5.00\r\n\r\n" + key + "\r\n" +
                         "\"tasm\"=\"C:\\\\TASM.EXE\"\r\n\r\n");
    quillon::readSettingsAtStart(registry, settings);
    EXPECT_EQ(settings.tasm, "C:\\TASM.EXE");
    quillon::storeGeneralOptions(registry, settings);
    EXPECT_EQ(storage.text, utf16("Windows Registry Editor Version 5.00\r\n\r\n" + key + "\r\n" +
                                  "\"tasm\"=\"C:\\\\TASM.EXE\"\r\n"
                                  "\"Save normal text\"=dword:00000000\r\n"
                                  "\"Font\"=\"Arial\"\r\n\"App state\"=\"max\"\r\n\r\n"));
}

// A 40001-byte tasm path, with the other fields left at their defaults, must survive the write and
// the read-back without being cut short.
TEST_F(SettingsSequences, ALongPathIsStoredAndReadBackWhole) {
    const std::string path = "/" + std::string(40000, 'p');
    quillon::CompilerOptionFields fields;
    fields.tasm = path;
    Settings settings;
    quillon::storeCompilerOptions(registry, fields, settings);
    EXPECT_EQ(settings.tasm, path);
}

} // namespace
