#pragma once
// The message table: captions, hints, menu texts and most messages of the program, taken
// by number. The English texts are built in; a language file replaces them line by line,
// line j of the file giving entry j.

#include <string>

namespace nodra {

// Entries are numbered from 0: 0 to 919. Entries 0 to 914 carry the English defaults
// (some of them empty); 915 to 919 are spare and empty.
inline constexpr int kLangMenuTextSize = 920;
inline constexpr int kLangMenuTextFirst = 0;
inline constexpr int kLangMenuTextLast = kLangMenuTextSize - 1;
inline constexpr int kLangMenuTextLastDefault = 914;

// The current text of an entry; an empty string for an index outside 0..919. The reference
// stays valid for the whole run and always shows the entry's current text, so a caption
// bound to it follows a change of language.
const std::string& LangMenuText(int index);

// Replaces the text of one entry; an index outside 0..919 is ignored.
void SetLangMenuText(int index, const std::string& text);

// Back to the built-in English texts: every entry takes its default, the spare ones and
// those without a default become empty.
void ResetLangMenuText();

}  // namespace nodra
