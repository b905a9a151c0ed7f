#pragma once

#include <string>

/// The installed page "template.html" exactly as the file holds it (CP932, CR LF): the
/// template script in a red block, built from the snippet catalogue so that the page always
/// shows the code that a click in it copies. The program never writes this page; the
/// committed file is made from this text and a test keeps the two equal.
std::string ComposeTemplatePage();
