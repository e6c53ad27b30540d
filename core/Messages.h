/*
 * Holds every text the program shows as a constexpr string_view, so using a message builds no
 * string. Patterns that hold a "%s" are filled with one argument by formatMessage, as
 * CommandWords.cpp does with unclosedQuote; the others are shown as they stand.
 */
#pragma once

#include <string_view>

// Every message the program can show, in one place.
namespace quillon::messages {

inline constexpr std::string_view applicationTitle = "Quillon";

// Each of these four takes one argument at its "%s", the name the failing step worked on.
inline constexpr std::string_view failedToCreateKey = "Failed to create key %s";
inline constexpr std::string_view failedToSetData = "Failed to set data for '%s'";
inline constexpr std::string_view invalidDataType = "Invalid data type for '%s'";
inline constexpr std::string_view failedToGetData = "Failed to get data for '%s'";

// The file name goes in place of "%s"; the two stream messages that follow take no argument.
inline constexpr std::string_view cannotOpenFile = "Cannot open file %s";
inline constexpr std::string_view cannotCreateFile = "Cannot create file %s";
inline constexpr std::string_view failedToSaveStream = "Failed to Save Stream";
inline constexpr std::string_view failedToLoadStream = "Failed to Load Stream";

// Fixed texts without "%s", so formatMessage would return them unchanged.
inline constexpr std::string_view cannotMakeVisibleWindowModal = "Cannot make a visible window modal";
inline constexpr std::string_view lineInsertionError = "RichEdit line insertion error";

// A compiler's stored options that cannot be cut into words.
inline constexpr std::string_view unclosedQuote =
    "A quote is not closed in the Aditional options: %s";

// The composer's prompts for a value.
inline constexpr std::string_view valuePromptCaption = "Value";
// Plain prompt texts with no "%s", passed on without formatting.
inline constexpr std::string_view pageTitlePrompt = "Please enter the title of the page";
inline constexpr std::string_view buttonValuePrompt = "Please enter the value of the button";
inline constexpr std::string_view radioButtonValuePrompt =
    "Please enter the value of the radiobutton";
inline constexpr std::string_view checkBoxValuePrompt = "Please enter the value of the checkbox";

// The composer's Help → About.
inline constexpr std::string_view composerAbout = "Small HTML editor";

// Questions without "%s", used as they stand.
inline constexpr std::string_view editOpenedHtmlQuestion =
    "You heve opened an HTML source file.Do you want to edit it with Tagloom?";
inline constexpr std::string_view composeNewHtmlQuestion =
    "You heve created an HTML source file.Do you want to compose it with Tagloom?";

} // namespace quillon::messages
