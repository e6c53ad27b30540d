// docs/ARCHITECTURE.md against the tree: the folders it names are the folders there are, every
// include points where its folder's row allows, no units include one another in a circle, and no
// source file is longer than the limit.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every path in these tests, including include targets, is taken relative to this root.
const fs::path root = QUILLON_SOURCE_DIR;
// Counted in newline characters, as the last test counts them.
constexpr int longestSourceFile = 700;

std::string readText(const fs::path& path) {
    // Opened in binary so line endings stay as they are on disk. A file that cannot be read gives
    // empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> backticked(const std::string& cell) {
    static const std::regex name("`([^`]+)`");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name);
         it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    return names;
}

std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    // Starts after the row's leading '|', and each '|' closes a cell. Text after the last '|' is
    // dropped, so "| `a` | x | `b` |" gives " `a` ", " x " and " `b` ".
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '|') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

// The rows of the table that follows `heading`: the first cell's folder and the third cell's.
std::map<std::string, std::vector<std::string>> tableAfter(const std::string& page,
                                                           const std::string& heading) {
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream lines(page.substr(page.find(heading)));
    std::string line;
    // Drops the rest of the heading's own line.
    std::getline(lines, line);
    bool inTable = false;
    while (std::getline(lines, line)) {
        // Lines before the table, such as blank lines and prose, are skipped, and the first
        // non-table line after it ends the table.
        if (line.rfind('|', 0) != 0) {
            if (inTable) {
                break;
            }
            continue;
        }
        inTable = true;
        const auto cells = cellsOf(line);
        const auto folder = backticked(cells.at(0));
        // The header and separator rows have no backticked name in the first cell, so they are
        // skipped. So is a first cell holding several names, and a later row for the same folder
        // replaces an earlier one.
        if (folder.size() == 1) {
            // A row with fewer than three cells may use nothing.
            rows[folder[0]] = cells.size() > 2 ? backticked(cells[2]) : std::vector<std::string>{};
        }
    }
    return rows;
}

struct Architecture {
    // Code folders carry the folders they may use. The other folders are only checked against the
    // tree.
    std::map<std::string, std::vector<std::string>> codeFolders;
    std::map<std::string, std::vector<std::string>> otherFolders;
};

const Architecture& architecture() {
    // The page is read and parsed once, on the first call.
    static const Architecture described = [] {
        const std::string page = readText(root / "docs/ARCHITECTURE.md");
        return Architecture{tableAfter(page, "## Folders of the code"),
                            tableAfter(page, "## Folders beside the code")};
    }();
    return described;
}

bool skipped(const fs::path& folder) {
    const std::string name = folder.filename().string();
    // Hidden folders are skipped at any depth, but build folders only at the root.
    return name.starts_with('.') || (folder.parent_path() == root && name.starts_with("build"));
}

// The folders of the tree down to two levels, as paths relative to the root.
std::set<std::string> treeFolders() {
    std::set<std::string> folders;
    // Recursion stops below depth 1, so "a" and "a/b" are listed but "a/b/c" is not. A skipped
    // folder is not entered at all, and files are passed over.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (!it->is_directory() || skipped(it->path())) {
            if (it->is_directory()) {
                it.disable_recursion_pending();
            }
            continue;
        }
        folders.insert(fs::relative(it->path(), root).generic_string());
        if (it.depth() >= 1) {
            it.disable_recursion_pending();
        }
    }
    return folders;
}

bool isSource(const fs::path& path) {
    return path.extension() == ".h" || path.extension() == ".cpp";
}

struct SourceFile {
    std::string path;   // relative to the root
    std::string folder; // relative to the root
    std::vector<std::string> includes;
};

std::vector<SourceFile> sourcesUnder(std::initializer_list<const char*> tops) {
    // Only quoted includes are collected, with blanks allowed around '#'. Angle-bracket includes
    // never count.
    static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
        std::vector<SourceFile>
            files;
    for (const char* top : tops) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !isSource(entry.path())) {
                continue;
            }
            SourceFile file;
            file.path = fs::relative(entry.path(), root).generic_string();
            // Example: "core/text/CodePage.h" lies in "core/text".
            file.folder = fs::path(file.path).parent_path().generic_string();
            std::istringstream lines(readText(entry.path()));
            std::string line;
            std::smatch found;
            while (std::getline(lines, line)) {
                if (std::regex_search(line, found, include)) {
                    file.includes.push_back(found[1]);
                }
            }
            files.push_back(std::move(file));
        }
    }
    // Directory order is unspecified, so sorting by path keeps the order of the failures the same
    // from run to run.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

bool allows(const std::vector<std::string>& mayUse, const std::string& folder) {
    return std::any_of(mayUse.begin(), mayUse.end(), [&](const std::string& allowed) {
        if (allowed.ends_with("/*")) {
            const std::string top = allowed.substr(0, allowed.size() - 2);
            return folder == top || folder.starts_with(top + "/");
        }
        return folder == allowed;
    });
}

std::string unitOf(const std::string& path) {
    // "core/text/CodePage.h" and "core/text/CodePage.cpp" both give "core/text/CodePage", so a
    // header and its source form one unit.
    return fs::path(path).replace_extension().generic_string();
}

// One circle of the graph, as the units along it, or none.
std::vector<std::string> findCircle(const std::map<std::string, std::set<std::string>>& edges) {
    // A depth-first search. A unit still onPath that is reached again closes a circle. Map lookups
    // of new units give unseen, since it is the first enumerator.
    enum class Mark { unseen, onPath, done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::vector<std::string> circle;
    // std::function lets the lambda call itself.
    std::function<bool(const std::string&)> visit = [&](const std::string& unit) {
        marks[unit] = Mark::onPath;
        path.push_back(unit);
        if (const auto out = edges.find(unit); out != edges.end()) {
            for (const auto& next : out->second) {
                if (marks[next] == Mark::onPath) {
                    // Example: with path a, b, c and an edge c → a, the circle is a, b, c, a. The
                    // search stops at the first circle, leaving path and marks as they are.
                    circle.assign(std::find(path.begin(), path.end(), next), path.end());
                    circle.push_back(next);
                    return true;
                }
                if (marks[next] == Mark::unseen && visit(next)) {
                    return true;
                }
            }
        }
        path.pop_back();
        marks[unit] = Mark::done;
        return false;
    };
    // Units that only appear as targets have no key here; they are visited from their sources, and
    // find handles their missing edges.
    for (const auto& [unit, out] : edges) {
        if (marks[unit] == Mark::unseen && visit(unit)) {
            break;
        }
    }
    return circle;
}

std::string joined(const std::vector<std::string>& names, const char* between) {
    std::string text;
    for (const auto& name : names) {
        // Example: {"a", "b", "a"} with " → " gives "a → b → a".
        text += (text.empty() ? "" : between) + name;
    }
    return text;
}

TEST(Architecture, thePageNamesEveryFolderOfTheTreeAndNoOther) {
    std::set<std::string> named;
    for (const auto& table : {architecture().codeFolders, architecture().otherFolders}) {
        for (const auto& [folder, mayUse] : table) {
            named.insert(folder);
        }
    }
    // With no rows parsed, this stops with one plain message instead of one failure for each
    // folder of the tree.
    ASSERT_GT(architecture().codeFolders.size(), 10u) << "the page's tables were not found";
    for (const auto& folder : named) {
        EXPECT_TRUE(fs::is_directory(root / folder))
            << "docs/ARCHITECTURE.md names " << folder << ", which is gone";
    }
    // Only the first two levels of the tree are compared, as treeFolders lists them.
    for (const auto& folder : treeFolders()) {
        EXPECT_TRUE(named.contains(folder)) << folder << " is not named in docs/ARCHITECTURE.md";
    }
}

TEST(Architecture, theFoldersUseOneAnotherInOneDirection) {
    std::map<std::string, std::set<std::string>> uses;
    // Each permission, wildcards included, is expanded against the listed code folders. A folder
    // allowing itself adds no edge.
    for (const auto& [folder, mayUse] : architecture().codeFolders) {
        for (const auto& [other, ignored] : architecture().codeFolders) {
            if (other != folder && allows(mayUse, other)) {
                uses[folder].insert(other);
            }
        }
    }
    const auto circle = findCircle(uses);
    EXPECT_TRUE(circle.empty()) << "the page lets folders use one another in a circle: "
                                << joined(circle, " → ");
}

TEST(Architecture, everyIncludePointsWhereItsFolderMayLook) {
    const auto& folders = architecture().codeFolders;
    for (const auto& file : sourcesUnder({"app", "forms", "platform", "core"})) {
        // ASSERT ends this test at the first file whose folder has no row.
        const auto row = folders.find(file.folder);
        ASSERT_NE(row, folders.end()) << file.folder << " has no row in docs/ARCHITECTURE.md";
        for (const auto& included : file.includes) {
            const std::string folder = fs::path(included).parent_path().generic_string();
            // Skipped: includes without a folder, includes of the file's own folder, and includes
            // that name no file under the root.
            if (folder.empty() || folder == file.folder || !fs::exists(root / included)) {
                continue; // generated files (ui_*.h, *.moc) and the folder's own
            }
            EXPECT_TRUE(allows(row->second, folder))
                << file.path << " includes " << included << ", but " << file.folder
                << " may not use " << folder;
        }
    }
}

TEST(Architecture, noUnitsOfCoreOrPlatformIncludeOneAnotherInACircle) {
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& file : sourcesUnder({"platform", "core"})) {
        const std::string unit = unitOf(file.path);
        // Makes each unit a node even when it includes nothing.
        edges[unit];
        for (const auto& included : file.includes) {
            const std::string other = unitOf(included);
            // Includes outside core and platform are left out, and so is a unit's own header.
            if (other != unit && (other.starts_with("core/") || other.starts_with("platform/"))) {
                edges[unit].insert(other);
            }
        }
    }
    const auto circle = findCircle(edges);
    EXPECT_TRUE(circle.empty()) << "units include one another in a circle: "
                                << joined(circle, " → ");
}

TEST(Architecture, noSourceFileIsLongerThanTheLimit) {
    for (const auto& file : sourcesUnder({"core", "platform", "forms"})) {
        const std::string text = readText(root / file.path);
        // A last line without a newline is not counted. Files under app are not measured.
        const auto lines = std::count(text.begin(), text.end(), '\n');
        EXPECT_LE(lines, longestSourceFile) << file.path;
    }
}

} // namespace
