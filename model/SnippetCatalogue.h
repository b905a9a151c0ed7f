#pragma once

#include "model/StepKinds.h"

#include <cstdint>
#include <string>

/// The fixed HSP3 texts that the tutorial's steps bring, with "#c#" (the object's model)
/// and "#f#" (its frame counter) left as placeholders. Every line ends with CR LF.
namespace SnippetCatalogue {

/// Number of texts in the catalogue.
inline constexpr int kTextCount = StepKinds::kTextCount;

/// The text at a catalogue index (0 to kTextCount - 1).
const std::string& Text(int index);
/// A text of the catalogue; call with a text other than None.
const std::string& Text(StepKinds::Text text);
/// Number of lines of a text (its CR LF line ends); 0 for None.
int LineCount(StepKinds::Text text);

/// The filled-in snippet of an edit kind for an object; empty for kinds that bring no code.
std::string SnippetFor(std::int32_t kind, std::int32_t object);

} // namespace SnippetCatalogue
