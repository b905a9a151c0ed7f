#pragma once

/// Loads the HSP3 compiler library from the program folder and binds its functions; shows
/// "%s not found." when it is missing or incomplete. Called once at start-up, before the
/// script model is made and before the main window shows.
void CreateHspCompiler();

/// Releases the compiler library; called when the document is destroyed at exit.
void DestroyHspCompiler();
