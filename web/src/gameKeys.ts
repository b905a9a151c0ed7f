// The panel's keyboard as the runtime's virtual keys: a browser names each key by its place on
// the keyboard (KeyboardEvent.code); the runtime's table of VK names numbers them, as it does
// for the scripts' VK_ constants.

const namedKeys: Record<string, string> = {
    ArrowLeft: "LEFT",
    ArrowUp: "UP",
    ArrowRight: "RIGHT",
    ArrowDown: "DOWN",
    Space: "SPACE",
    Enter: "RETURN",
    NumpadEnter: "RETURN",
    Escape: "ESCAPE",
    Tab: "TAB",
    Backspace: "BACK",
    ShiftLeft: "SHIFT",
    ShiftRight: "SHIFT",
    ControlLeft: "CONTROL",
    ControlRight: "CONTROL",
    AltLeft: "MENU",
    AltRight: "MENU",
    Insert: "INSERT",
    Delete: "DELETE",
    Home: "HOME",
    End: "END",
    PageUp: "PRIOR",
    PageDown: "NEXT",
    Pause: "PAUSE",
    NumpadAdd: "ADD",
    NumpadSubtract: "SUBTRACT",
};

/// The VK name of a key's code ("KeyA" gives "A", "Digit1" "1", "Numpad4" "NUMPAD4", "F5"
/// "F5"), or null for a key the runtime has no name for.
export function virtualKeyName(code: string): string | null {
    if (code in namedKeys)
        return namedKeys[code];
    const letter = /^Key([A-Z])$/.exec(code);
    if (letter)
        return letter[1];
    const digit = /^(Digit|Numpad)([0-9])$/.exec(code);
    if (digit)
        return digit[1] === "Numpad" ? `NUMPAD${digit[2]}` : digit[2];
    if (/^F([1-9]|1[0-2])$/.test(code))
        return code;
    return null;
}
