// A fixture for the builtin_rows check: a switch whose default swallows every row not listed.
void Run(hsp::BuiltinCommand id)
{
    switch (id) {
    case hsp::BuiltinCommand::Wait:
        return;
    default:
        return;
    }
}

bool IsObjectCommand(hsp::BuiltinCommand id)
{
    return id >= hsp::BuiltinCommand::Button;
}
