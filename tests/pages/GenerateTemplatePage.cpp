// morsilo-template-page: writes the installed template page from the snippet catalogue.
// Run it with assets/MorsiloStudioHTML/template.html whenever the template script changes.

#include "pages/TemplatePage.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: morsilo-template-page OUTPUT\n";
        return 2;
    }
    const std::string page = ComposeTemplatePage();
    if (page.empty()) {
        std::cerr << "morsilo-template-page: the template page has no CP932 form\n";
        return 1;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(page.data(), static_cast<std::streamsize>(page.size()));
    file.close();
    if (!file) {
        std::cerr << "morsilo-template-page: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
