/*
 * Reads and writes the program's settings values under settingsKeyPath through a Registry. The
 * table ties each value name to its type, the Settings field it is read into and, for compiler
 * options, the CompilerOptionFields field it is written from. Each store function creates or opens
 * the key, writes its values and then reads a fixed list back into Settings. The reads go through
 * settingsValue, so every name in the read lists must appear in the table.
 */
#include "core/settings/Settings.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace quillon {

namespace {

using enum SettingsValueType;

// rg1 has no Settings field and is never read back. Font and App state have no compiler field, so
// storeCompilerOptions skips them.
constexpr std::array<SettingsValue, 13> table{{
    {"tasm", string, &Settings::tasm, nullptr, &CompilerOptionFields::tasm},
    {"tlink", string, &Settings::tlink, nullptr, &CompilerOptionFields::tlink},
    {"moret", string, &Settings::moret, nullptr, &CompilerOptionFields::moret},
    {"C", string, &Settings::C, nullptr, &CompilerOptionFields::C},
    {"morec", string, &Settings::morec, nullptr, &CompilerOptionFields::morec},
    {"Pascal", string, &Settings::Pascal, nullptr, &CompilerOptionFields::Pascal},
    {"morep", string, &Settings::morep, nullptr, &CompilerOptionFields::morep},
    {"BASIC", string, &Settings::BASIC, nullptr, &CompilerOptionFields::BASIC},
    {"moreb", string, &Settings::moreb, nullptr, &CompilerOptionFields::moreb},
    {"rg1", integer},
    {"Save normal text", integer, nullptr, &Settings::SaveNormalText},
    {"Font", string, &Settings::Font},
    {"App state", string, &Settings::AppState},
}};

// App state and rg1 are not read at start, so those fields keep whatever values they held before.
constexpr std::array<std::string_view, 11> readAtStart{
    "tasm",  "tlink", "C",     "Pascal", "BASIC",           "moret",
    "morec", "morep", "moreb", "Font",   "Save normal text"};

constexpr std::array<std::string_view, 9> compilerReadBack{
    "tasm", "tlink", "C", "Pascal", "BASIC", "moret", "morec", "morep", "moreb"};

constexpr std::array<std::string_view, 3> generalReadBack{"Font", "App state", "Save normal text"};

// The field is assigned only after the read returns, so a read that throws leaves it unchanged.
void readInto(Registry& registry, std::string_view name, Settings& settings) {
    const SettingsValue& value = settingsValue(name);
    if (value.type == string) {
        settings.*value.text = registry.ReadString(name);
    } else {
        settings.*value.number = registry.ReadInteger(name);
    }
}

template <std::size_t Count>
void readAll(Registry& registry, const std::array<std::string_view, Count>& names,
             Settings& settings) {
    for (const std::string_view name : names) {
        readInto(registry, name, settings);
    }
}

// The result of OpenKey is ignored, so a failure shows up only when a later read or write throws.
void openSettingsKey(Registry& registry) {
    // A key that cannot be opened shows up in the reads and writes that follow.
    registry.OpenKey(settingsKeyPath, true);
}

} // namespace

std::span<const SettingsValue> settingsValues() {
    return table;
}

// A linear search of the thirteen entries; an unknown name throws std::out_of_range.
const SettingsValue& settingsValue(std::string_view name) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const SettingsValue& value) { return value.name == name; });
    if (found == table.end()) {
        throw std::out_of_range("no such settings value");
    }
    return *found;
}

void readSettingsAtStart(Registry& registry, Settings& settings) {
    openSettingsKey(registry);
    readAll(registry, readAtStart, settings);
}

void storeCompilerOptions(Registry& registry, const CompilerOptionFields& fields,
                          Settings& settings) {
    // CreateKey throws before anything is written when the key cannot be made.
    registry.CreateKey(settingsKeyPath);
    openSettingsKey(registry);
    // The compiler strings are written in table order, then rg1 from compilerChoice, and then the
    // nine strings are read back.
    for (const SettingsValue& value : table) {
        if (value.compilerText) {
            registry.WriteString(value.name, fields.*value.compilerText);
        }
    }
    registry.WriteInteger("rg1", fields.compilerChoice);
    readAll(registry, compilerReadBack, settings);
}

void storeGeneralOptions(Registry& registry, Settings& settings) {
    registry.CreateKey(settingsKeyPath);
    openSettingsKey(registry);
    // Fixed values are written here, not values from the caller.
    registry.WriteInteger("Save normal text", 0);
    registry.WriteString("Font", "Arial");
    registry.WriteString("App state", "max");
    readAll(registry, generalReadBack, settings);
}

// There is no CreateKey here; the key comes only from OpenKey with canCreate set.
void storeSaveModeChoice(Registry& registry) {
    openSettingsKey(registry);
    registry.WriteInteger("Save normal text", 0);
}

} // namespace quillon
