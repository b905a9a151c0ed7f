#pragma once

#include "studio/ScriptText.h"

/// What changed in the script's text: from on, removed units went and inserted units came
/// (UTF-16 units, as ScriptText counts). byFace is true when a face reported the change it had
/// already made in its own editor; false when the core changed the text itself (a new
/// document, an opened file), and every editor has to take the whole text anew.
struct TextChange {
    TextPosition from = 0;
    TextPosition removed = 0;
    TextPosition inserted = 0;
    bool byFace = false;

    friend bool operator==(const TextChange&, const TextChange&) = default;
};

/// A face's ear on the studio core. Each call says only what changed; the listener reads the
/// new state from the core. Calls come after the core's state is whole again, never halfway
/// through a verb's work.
class StudioListener {
public:
    virtual ~StudioListener() = default;

    /// A step was recorded or the steps were replaced: the arrows and the step's lines moved.
    virtual void stepsChanged() {}
    /// The script's text changed.
    virtual void textChanged(const TextChange& /*change*/) {}
    /// The check of the script against the model answer found something else.
    virtual void checkChanged() {}
    /// The mistakes reported for the script, or the line marked for them, changed.
    virtual void errorsChanged() {}
    /// Another page is to be shown (or the same page, written anew).
    virtual void pageChanged() {}
    /// The document's name or whether it changed since it was saved changed.
    virtual void documentChanged() {}
};
