/*
 * On first use, builds a 65,536-entry table of ICU's default simple case fold for each Basic
 * Multilingual Plane unit, and answers folding questions from it. Surrogates keep their own value,
 * and so does any unit whose fold would fall outside the plane, so each entry stays a single unit.
 * Code points above the plane go to ICU directly.
 */
#include "core/search/CaseFolding.h"

#include <array>
#include <memory>
#include <unicode/uchar.h>

namespace quillon::search {

namespace {

using FoldTable = std::array<char16_t, 0x10000>;

std::unique_ptr<const FoldTable> makeFoldTable() {
    auto table = std::make_unique<FoldTable>();
    for (char32_t c = 0; c < 0x10000; ++c) {
        const auto folded = static_cast<char32_t>(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT));
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        (*table)[c] = char16_t(surrogate || folded > 0xFFFF ? c : folded);
    }
    return table;
}

const FoldTable& foldTable() {
    // A function-local static is initialised once, even when first reached from several threads at
    // the same time.
    static const std::unique_ptr<const FoldTable> table = makeFoldTable();
    return *table;
}

} // namespace

const char16_t* foldedUnits() {
    return foldTable().data();
}

char16_t foldedUnit(char16_t unit) {
    return foldTable()[unit];
}

char32_t foldedCodePoint(char32_t c) {
    if (c < 0x10000) {
        return foldTable()[c];
    }
    return static_cast<char32_t>(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT));
}

} // namespace quillon::search
